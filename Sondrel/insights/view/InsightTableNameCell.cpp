/*
 * Draws the first column of an insight table by handing each cell to one of two member delegates,
 * picked by the model's headerRole: title lines go to the text cell, other lines to the name cell.
 */
#include "Sondrel/insights/view/InsightTableNameCell.h"

#include "Sondrel/insights/view/InsightTableModel.h"
#include "Sondrel/shell/style/Typography.h"

namespace Sondrel {

InsightTableNameCell::InsightTableNameCell(QObject* parent)
    : QStyledItemDelegate(parent), name_(this), header_(false, this) {
    name_.setShowsIcon(false);
}

bool InsightTableNameCell::isHeader(const QModelIndex& index) {
    return index.data(InsightTableModel::headerRole).toBool();
}

// The option carries font and metrics separately, so both change together; otherwise the title
// would be measured in the old font.
QStyleOptionViewItem InsightTableNameCell::headerOption(const QStyleOptionViewItem& option) {
    QStyleOptionViewItem header = option;
    header.font = Typography::body();
    header.fontMetrics = QFontMetrics(header.font);
    return header;
}

void InsightTableNameCell::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    if (isHeader(index))
        header_.paint(painter, headerOption(option), index);
    else
        name_.paint(painter, option, index);
}

// Title lines take the name cell's height too, as the table gives all lines one height.
QSize InsightTableNameCell::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    return name_.sizeHint(option, index);
}

std::optional<int> InsightTableNameCell::fittingWidth(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // A title line spans every column: it says nothing about the name column's width.
    if (isHeader(index)) return std::nullopt;
    return name_.fittingWidth(option, index);
}

} // namespace Sondrel
