#pragma once

#include <QHash>
#include <QPixmap>
#include <QStyledItemDelegate>

namespace Sondrel {

// Draws one column of the tray's table on one line: an optional symbol (the model's SymbolRole), then
// the text elided as the column wants. Secondary content (the symbol, and cells whose SecondaryRole is
// set) is drawn in the highlighted-text colour at 85 % on a selected row, else in the cell's tint
// (TintRole, a named colour), else in "secondary"; other text keeps the row's text colour.
class RowSecondary : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit RowSecondary(Qt::TextElideMode elide, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The colour of secondary content in a row drawn with `palette`; `tint` names a colour of the theme.
    static QColor secondaryColor(const QPalette& palette, bool selected, const QString& tint);

    static constexpr int symbolSize = 16;
    static constexpr int symbolGap = 6;
    static constexpr int padding = 6;

private:
    QPixmap symbol(const QString& name, const QColor& color, double ratio) const;

    Qt::TextElideMode elide_;
    mutable QHash<QString, QPixmap> symbols_;
};

} // namespace Sondrel
