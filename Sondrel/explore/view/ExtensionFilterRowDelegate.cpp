/*
 * Paints a row of the filter list: the size text at the right edge, and to its left the name over
 * the path, both shortened with an ellipsis when they are too long. The texts come from the index
 * through the display, path and size roles, while the name's font and the palette come from the
 * view's style option. The size is measured first, because the width it leaves decides where the
 * two text lines are cut. sizeHint and paint build on the same line heights and padding, so a
 * change to one has to be matched in the other.
 */
#include "Sondrel/explore/view/ExtensionFilterRowDelegate.h"

#include <algorithm>

#include <QApplication>
#include <QPainter>

#include "Sondrel/explore/view/ExtensionFilterListModel.h"
#include "Sondrel/shell/style/Theme.h"
#include "Sondrel/shell/style/Typography.h"

namespace Sondrel {

namespace {

constexpr int horizontalPadding = 10;
constexpr int verticalPadding = 5;
constexpr int lineSpacing = 1;
constexpr int sizeGap = 12;

} // namespace

ExtensionFilterRowDelegate::ExtensionFilterRowDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

QFont ExtensionFilterRowDelegate::pathFont() { return Typography::caption(); }

QFont ExtensionFilterRowDelegate::sizeFont() { return Typography::figures(); }

QSize ExtensionFilterRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    const int height = QFontMetrics(option.font).height() + lineSpacing + QFontMetrics(pathFont()).height();
    return {200, height + 2 * verticalPadding};
}

void ExtensionFilterRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) const {
    const Theme theme(option.palette);
    painter->save();
    if (option.state & (QStyle::State_Selected | QStyle::State_MouseOver)) painter->fillRect(option.rect, theme.rowHover());

    const QRect area = option.rect.adjusted(horizontalPadding, verticalPadding, -horizontalPadding, -verticalPadding);
    const QString size = index.data(ExtensionFilterListModel::sizeRole).toString();
    const QFont sizeFace = sizeFont();
    const int sizeWidth = QFontMetrics(sizeFace).horizontalAdvance(size);
    painter->setFont(sizeFace);
    painter->setPen(theme.secondary());
    painter->drawText(area, Qt::AlignRight | Qt::AlignVCenter, size);

    // In a row 300 wide the area is 280, and a size text 50 wide leaves 280 - 50 - 12 = 218. A
    // very narrow row gives 0 instead of a negative width.
    const int textWidth = std::max(0, area.width() - sizeWidth - sizeGap);
    const QFontMetrics nameMetrics(option.font);
    const QFont pathFace = pathFont();
    const QFontMetrics pathMetrics(pathFace);
    const int block = nameMetrics.height() + lineSpacing + pathMetrics.height();
    // Centres the two lines as one block, which matters when the row is taller than the hint.
    const int top = area.top() + (area.height() - block) / 2;

    painter->setFont(option.font);
    painter->setPen(theme.label());
    const QString name = nameMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, textWidth);
    painter->drawText(QRect(area.left(), top, textWidth, nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter, name);

    painter->setFont(pathFace);
    painter->setPen(theme.secondary());
    const QString path =
        pathMetrics.elidedText(index.data(ExtensionFilterListModel::pathRole).toString(), Qt::ElideLeft, textWidth);
    painter->drawText(QRect(area.left(), top + nameMetrics.height() + lineSpacing, textWidth, pathMetrics.height()),
                      Qt::AlignLeft | Qt::AlignVCenter, path);
    painter->restore();
}

} // namespace Sondrel
