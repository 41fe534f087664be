/*
 * Paints and measures single-line table cells: the style draws the row's background, then the
 * delegate lays an optional symbol and the elided text over it. Painting takes its secondary
 * colours from one function and its symbol pixmaps from a cache that lives as long as the
 * delegate. Painting and measuring rely on the same padding, symbol size and gap, so a change to
 * one has to be made in the other.
 */
#include "Sondrel/tray/view/RowSecondary.h"

#include <QApplication>
#include <QPainter>

#include "Sondrel/shell/style/Icons.h"
#include "Sondrel/shell/style/Theme.h"
#include "Sondrel/tray/TrayTableModel.h"

namespace Sondrel {

RowSecondary::RowSecondary(Qt::TextElideMode elide, QObject* parent) : QStyledItemDelegate(parent), elide_(elide) {}

// Selection wins over the tint. A tint the theme cannot resolve gives an invalid colour and falls
// through to the plain secondary one.
QColor RowSecondary::secondaryColor(const QPalette& palette, bool selected, const QString& tint) {
    if (selected) {
        QColor color = palette.color(QPalette::Active, QPalette::HighlightedText);
        color.setAlphaF(0.85f);
        return color;
    }
    const Theme theme(palette);
    if (!tint.isEmpty()) {
        const QColor named = theme.named(tint.toStdString());
        if (named.isValid()) return named;
    }
    return theme.secondary();
}

QPixmap RowSecondary::symbol(const QString& name, const QColor& color, double ratio) const {
    // The key holds everything the pixmap is made from, alpha included: opaque red at ratio 2 ends
    // in "/ffff0000/2".
    const QString key = name + QLatin1Char('/') + QString::number(color.rgba(), 16) + QLatin1Char('/') + QString::number(ratio);
    auto found = symbols_.find(key);
    if (found == symbols_.end()) found = symbols_.insert(key, Icons::pixmap(name.toStdString(), symbolSize, color, ratio));
    return *found;
}

void RowSecondary::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem cell(option);
    initStyleOption(&cell, index);
    const QString text = cell.text;
    // Blanked after the text is saved, so that the style draws the background and selection alone;
    // otherwise the text would appear twice.
    cell.text.clear();
    cell.icon = QIcon();
    const QWidget* widget = option.widget;
    QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);

    const bool selected = cell.state.testFlag(QStyle::State_Selected);
    const QPalette::ColorGroup group = cell.state.testFlag(QStyle::State_Active) ? QPalette::Active : QPalette::Inactive;
    const QColor secondary = secondaryColor(cell.palette, selected, index.data(TrayTableModel::TintRole).toString());
    const QColor primary = cell.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);

    painter->save();
    QRect area = cell.rect.adjusted(padding, 0, -padding, 0);
    const QString symbolName = index.data(TrayTableModel::SymbolRole).toString();
    if (!symbolName.isEmpty()) {
        const double ratio = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;
        const QRect place(area.left(), area.top() + (area.height() - symbolSize) / 2, symbolSize, symbolSize);
        // The empty tint keeps the symbol in the plain secondary colour even where the cell's text
        // is tinted.
        painter->drawPixmap(place, symbol(symbolName, secondaryColor(cell.palette, selected, {}), ratio));
        // In a cell starting at 0 the symbol covers 6 to 21 and the text starts at 28; right() is
        // the last covered pixel, hence the 1.
        area.setLeft(place.right() + 1 + symbolGap);
    }
    painter->setFont(cell.font);
    painter->setPen(index.data(TrayTableModel::SecondaryRole).toBool() ? secondary : primary);
    const QString shown = QFontMetrics(cell.font).elidedText(text, elide_, area.width());
    painter->drawText(area, static_cast<int>(cell.displayAlignment) | Qt::TextSingleLine, shown);
    painter->restore();
}

QSize RowSecondary::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem cell(option);
    initStyleOption(&cell, index);
    const int height = std::max(QFontMetrics(cell.font).height(), symbolSize) + 8;
    // Measures the text unelided: 50 pixels of text beside a symbol ask for 50 + 12 + 22 = 84.
    const int width = QFontMetrics(cell.font).horizontalAdvance(cell.text) + 2 * padding +
                      (index.data(TrayTableModel::SymbolRole).toString().isEmpty() ? 0 : symbolSize + symbolGap);
    return {width, height};
}

} // namespace Sondrel
