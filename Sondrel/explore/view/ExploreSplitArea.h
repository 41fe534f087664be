#pragma once

#include <functional>

#include <QRect>
#include <QWidget>

#include "Sondrel/explore/ExploreLayout.h"

namespace Sondrel {

class ExploreSplitHandle;

// The Explore screen's layout area: the treemap (inset 10 px) alone, the folder table alone, or the
// treemap above the table with a handle between them. The treemap takes its share of the height less
// the handle; a drag on the handle asks for the pointer's share of the whole height.
class ExploreSplitArea final : public QWidget {
    Q_OBJECT

public:
    static constexpr int treemapInset = 10;

    struct Frames {
        double treemap = 0;
        double handle = 0;
        double table = 0;
        bool operator==(const Frames&) const = default;
    };
    // The heights in a split area `height` high with the treemap's share `split`.
    static Frames splitFrames(double height, double split);
    // The share a drag to `y` asks for in an area `height` high.
    static double dragShare(double y, double height);

    // Takes both views as children.
    ExploreSplitArea(QWidget* treemap, QWidget* table, QWidget* parent = nullptr);

    void setArrangement(ExploreLayout layout, double split);
    ExploreLayout layout() const { return layout_; }
    ExploreSplitHandle* handle() const { return handle_; }
    // The treemap's frame, before the inset.
    QRect treemapFrame() const { return treemapFrame_; }

    // The share a drag asks for; the owner stores it (clamped) and sets the arrangement again.
    std::function<void(double)> onSplitDrag;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    QWidget* treemap_;
    QWidget* table_;
    ExploreSplitHandle* handle_;
    ExploreLayout layout_ = ExploreLayout::split;
    double split_ = 0.6;
    QRect treemapFrame_;
};

} // namespace Sondrel
