/*
 * Lets the base header fill in the option, then sets only the arrow's direction from the current
 * sort order.
 */
#include "Sondrel/explore/view/SortHeaderView.h"

#include <QStyleOptionHeader>

namespace Sondrel {

SortHeaderView::SortHeaderView(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

void SortHeaderView::initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const {
    QHeaderView::initStyleOptionForIndex(option, logicalIndex);
    // Sections without an arrow must not gain one.
    if (option->sortIndicator == QStyleOptionHeader::None) return;
    option->sortIndicator =
        sortIndicatorOrder() == Qt::AscendingOrder ? QStyleOptionHeader::SortUp : QStyleOptionHeader::SortDown;
}

} // namespace Sondrel
