#pragma once

#include <functional>
#include <optional>

#include <QWidget>

namespace Sondrel {

// The strip between treemap and folder table: a centred 1 px line, the vertical-resize cursor, and a
// drag that reports the pointer's height in its parent's coordinates once it has moved 10 px.
class ExploreSplitHandle final : public QWidget {
    Q_OBJECT

public:
    static constexpr int handleHeight = 8;
    static constexpr int dragThreshold = 10;

    explicit ExploreSplitHandle(QWidget* parent = nullptr);

    // The pointer's vertical position in the parent's coordinates, on every move of a drag.
    std::function<void(double)> onDrag;
    bool isDragging() const { return dragging_; }
    // Ends a drag without reporting more, as when the area it divides goes away.
    void endDrag();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::optional<double> pressedAt_;
    bool dragging_ = false;
};

} // namespace Sondrel
