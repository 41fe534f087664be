#pragma once

#include <QStyledItemDelegate>

namespace Sondrel {

// Paints the clutter list's lines as slices of one card per section: the header (rule, badge, total,
// explanation) and the matched items (path cut at its head so its end shows, detail at the right).
class ClutterSectionsDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr double radius = 10;
    static constexpr int sidePadding = 12;
    static constexpr int sectionGap = 8;

    using QStyledItemDelegate::QStyledItemDelegate;

    // Room above the first line, where the list's summary stands and scrolls with the cards.
    void setLeadingSpace(int pixels) { leadingSpace_ = pixels; }
    int leadingSpace() const { return leadingSpace_; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QSize lineSize(const QStyleOptionViewItem& option, const QModelIndex& index) const;

    int leadingSpace_ = 0;
};

} // namespace Sondrel
