/*
 * Draws the dividing line and turns left-button presses and moves into drag reports. A press
 * stores its position, moves past the threshold call onDrag, and a release or endDrag() clears
 * both fields.
 */
#include "Sondrel/explore/view/ExploreSplitHandle.h"

#include <cmath>

#include <QMouseEvent>
#include <QPainter>

#include "Sondrel/shell/style/Theme.h"

namespace Sondrel {

ExploreSplitHandle::ExploreSplitHandle(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("exploreSplitHandle"));
    setFixedHeight(handleHeight);
    setCursor(Qt::SizeVerCursor);
    setAccessibleName(QString());
}

void ExploreSplitHandle::endDrag() {
    pressedAt_.reset();
    dragging_ = false;
}

void ExploreSplitHandle::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(QRectF(0, std::floor(height() / 2.0), width(), 1), Theme(palette()).separator());
}

void ExploreSplitHandle::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    // Stored in the parent's coordinates because the handle itself moves during a drag, which
    // would shift positions measured within it.
    pressedAt_ = mapToParent(event->position()).y();
    dragging_ = false;
    event->accept();
}

void ExploreSplitHandle::mouseMoveEvent(QMouseEvent* event) {
    // After endDrag() this is empty, so moves with the button still held are ignored until the
    // next press.
    if (!pressedAt_) return QWidget::mouseMoveEvent(event);
    const double y = mapToParent(event->position()).y();
    // The threshold counts only until the drag starts. After a press at 300, 309 is ignored and
    // 310 is reported; from then on a move back to 301 is reported too.
    if (!dragging_ && std::abs(y - *pressedAt_) < dragThreshold) return;
    dragging_ = true;
    if (onDrag) onDrag(y);
    event->accept();
}

void ExploreSplitHandle::mouseReleaseEvent(QMouseEvent* event) {
    endDrag();
    event->accept();
}

} // namespace Sondrel
