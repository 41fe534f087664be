/*
 * Draws one line of text over the style's item background, and measures the width a column needs
 * to show that text whole. Painting and measuring both take the display role and the option's own
 * font, so they agree on how wide a text is.
 */
#include "Sondrel/explore/view/FolderTextCell.h"
#include "Sondrel/explore/FolderRowMetrics.h"

#include <cmath>

#include <QApplication>
#include <QPainter>

#include "Sondrel/shell/style/Theme.h"

namespace Sondrel {

FolderTextCell::FolderTextCell(bool numeric, QObject* parent) : QStyledItemDelegate(parent), numeric_(numeric) {}

void FolderTextCell::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem panel = option;
    initStyleOption(&panel, index);
    // Otherwise the style would draw the text too, under the one drawn below.
    panel.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &panel, painter, widget);

    const QString text = index.data(Qt::DisplayRole).toString();
    const QRect area = option.rect.adjusted(leading, 0, -trailing, 0);
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    QColor colour = numeric_ ? option.palette.color(QPalette::Text) : Theme(option.palette).secondary();
    // Selection overrides both colours, since the text then lies on the highlight.
    if (selected) colour = option.palette.color(QPalette::HighlightedText);
    painter->save();
    painter->setFont(option.font);
    painter->setPen(colour);
    const QString shown = option.fontMetrics.elidedText(text, Qt::ElideRight, area.width());
    painter->drawText(area, Qt::AlignVCenter | (numeric_ ? Qt::AlignRight : Qt::AlignLeft), shown);
    painter->restore();
}

std::optional<int> FolderTextCell::fittingWidth(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QString text = index.data(Qt::DisplayRole).toString();
    // The 6 is leading plus trailing, and rounding up keeps the last glyph from being cut. A text
    // 41.3 wide gives 42 + 6 = 48, which leaves paint an area of 42.
    return int(std::ceil(QFontMetricsF(option.font).horizontalAdvance(text))) + 6;
}

QSize FolderTextCell::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // The base class decides the width, but the height is fixed, whatever the font or the content.
    return {QStyledItemDelegate::sizeHint(option, index).width(), rowHeight};
}

} // namespace Sondrel
