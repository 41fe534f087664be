#pragma once

#include <optional>

#include <QRectF>
#include <QStyledItemDelegate>

namespace Sondrel {

// The "% of parent" cell: a share bar and the whole percentage beside it.
class FolderPercentCell final : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // What a bar over `track` shows for a fraction: nothing without one; otherwise the track, and the
    // filled part (the fraction clamped to 0…1) when it has any width.
    struct Bar {
        bool track = false;
        std::optional<QRectF> fill;
    };
    static Bar bar(std::optional<double> fraction, const QRectF& track);
    // The bar's track within a cell.
    static QRectF trackRect(const QRect& cell);

    static constexpr int labelWidth = 38;
};

} // namespace Sondrel
