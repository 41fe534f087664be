/*
 * Works out a column width from the header title and the rows now in the viewport. It walks down
 * from the top visible row, asks each cell's delegate for its content width through ColumnFitting,
 * and keeps the greatest.
 */
#include "Sondrel/explore/view/ColumnFitting.h"

#include <algorithm>
#include <cmath>

#include <QHeaderView>
#include <QStyle>
#include <QTreeView>

namespace Sondrel {

int fitColumnWidth(QTreeView& view, int column, int minimum, int maximum) {
    QHeaderView& header = *view.header();
    const int current = header.sectionSize(column);
    if (column < 0 || column >= header.count() || !view.model()) return current;
    const int columnLeft = header.sectionViewportPosition(column);
    // The header's natural width: its title between the style's margins.
    const QString title = view.model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    const int margin = header.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
    int best = int(std::ceil(QFontMetricsF(header.font()).horizontalAdvance(title))) + 2 * margin + 12;
    bool anyRow = false;
    const int viewportHeight = view.viewport()->height();
    // Starts at the row under the viewport's top edge and stops at the first one below its bottom
    // edge, so the cost depends on the rows on screen and not on the size of the model.
    for (QModelIndex row = view.indexAt(QPoint(0, 0)); row.isValid(); row = view.indexBelow(row)) {
        const QModelIndex cell = row.siblingAtColumn(column);
        const QRect rect = view.visualRect(cell);
        if (rect.top() >= viewportHeight) break;
        const auto* fitting = dynamic_cast<const ColumnFitting*>(view.itemDelegateForIndex(cell));
        if (!fitting) continue;
        QStyleOptionViewItem option;
        option.initFrom(view.viewport());
        option.rect = rect;
        option.font = view.font();
        const std::optional<int> width = fitting->fittingWidth(option, cell);
        if (!width) continue;
        anyRow = true;
        // The cell's offset from the column's left edge is its indentation. A cell at 140 in a
        // column that starts at 100, with content 80 wide, needs 120.
        best = std::max(best, rect.left() - columnLeft + *width);
    }
    if (!anyRow) return current;
    // std::clamp requires ordered bounds, so a maximum below the minimum is raised to it.
    return std::clamp(best, minimum, std::max(minimum, maximum));
}

} // namespace Sondrel
