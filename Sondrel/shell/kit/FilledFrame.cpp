/*
 * Paints a rounded, filled and outlined background, taking its colours from the current palette at
 * each paint.
 */
#include "Sondrel/shell/kit/FilledFrame.h"

#include <QPainter>
#include <QPainterPath>

#include "Sondrel/shell/style/Theme.h"

namespace Sondrel {

// Keeps the pointer and not a copy, so the colour name must outlive the frame, as a string literal
// does.
FilledFrame::FilledFrame(double radius, const char* fill, QWidget* parent) : QWidget(parent), radius_(radius), fill_(fill) {}

void FilledFrame::paintEvent(QPaintEvent*) {
    const Theme theme(palette());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // Half a pixel inwards, so the outline, centred on the path, is not cut off at the widget's
    // edge.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius_, radius_);
    painter.fillPath(shape, theme.named(fill_));
    painter.setPen(QPen(theme.separator(), 1));
    painter.drawPath(shape);
}

} // namespace Sondrel
