/*
 * Divides its rectangle between a treemap, a handle and a table. Resizes and new arrangements both
 * end in place(), which sets visibility and geometry from layout_ and split_. A drag changes
 * nothing here directly: it goes out through onSplitDrag, and the new share comes back through
 * setArrangement().
 */
#include "Sondrel/explore/view/ExploreSplitArea.h"

#include <algorithm>
#include <cmath>

#include "Sondrel/explore/view/ExploreSplitHandle.h"

namespace Sondrel {

// With a height of 508 and a split of 0.6, the 8 of the handle come off first, so the treemap gets
// 300 and the table 200. The max calls keep an area lower than the handle from giving negative
// heights.
ExploreSplitArea::Frames ExploreSplitArea::splitFrames(double height, double split) {
    const double handle = ExploreSplitHandle::handleHeight;
    const double treemap = std::max(0.0, (height - handle) * split);
    return {treemap, handle, std::max(0.0, height - treemap - handle)};
}

// The divisor is at least 1, so an area without height does not divide by zero. The result is not
// limited: a drag to -20 in a height of 400 gives -0.05.
double ExploreSplitArea::dragShare(double y, double height) { return y / std::max(1.0, height); }

ExploreSplitArea::ExploreSplitArea(QWidget* treemap, QWidget* table, QWidget* parent)
    : QWidget(parent), treemap_(treemap), table_(table), handle_(new ExploreSplitHandle(this)) {
    treemap_->setParent(this);
    table_->setParent(this);
    handle_->onDrag = [this](double y) {
        if (onSplitDrag) onSplitDrag(dragShare(y, height()));
    };
    place();
}

void ExploreSplitArea::setArrangement(ExploreLayout layout, double split) {
    if (layout == layout_ && split == split_) return;
    // A drag does not outlive the split it was changing.
    if (layout != ExploreLayout::split) handle_->endDrag();
    layout_ = layout;
    split_ = split;
    place();
}

void ExploreSplitArea::resizeEvent(QResizeEvent*) { place(); }

void ExploreSplitArea::place() {
    const int width = this->width();
    const int height = this->height();
    const bool showsMap = layout_ != ExploreLayout::list;
    const bool showsTable = layout_ != ExploreLayout::map;
    treemap_->setVisible(showsMap);
    table_->setVisible(showsTable);
    handle_->setVisible(showsMap && showsTable);
    switch (layout_) {
    case ExploreLayout::map: treemapFrame_ = QRect(0, 0, width, height); break;
    case ExploreLayout::list:
        treemapFrame_ = {};
        table_->setGeometry(0, 0, width, height);
        break;
    case ExploreLayout::split: {
        const Frames frames = splitFrames(height, split_);
        // Only the treemap's height is rounded and the table takes what is left, so no gap or
        // overlap appears. At height 401 and split 0.6, 235.8 becomes 236, the table starts at 244
        // and is 157 high.
        const int treemap = int(std::lround(frames.treemap));
        treemapFrame_ = QRect(0, 0, width, treemap);
        handle_->setGeometry(0, treemap, width, ExploreSplitHandle::handleHeight);
        const int tableTop = treemap + ExploreSplitHandle::handleHeight;
        table_->setGeometry(0, tableTop, width, std::max(0, height - tableTop));
        break;
    }
    }
    if (showsMap) {
        const QRect inside = treemapFrame_.adjusted(treemapInset, treemapInset, -treemapInset, -treemapInset);
        // A frame of 20 px or less in either direction has nothing left inside the inset, so the
        // treemap gets an empty rectangle at the frame's corner.
        treemap_->setGeometry(inside.isValid() ? inside : QRect(treemapFrame_.topLeft(), QSize(0, 0)));
    }
}

} // namespace Sondrel
