/*
 * Traces the outline clockwise from the lower left, as one closed-looking loop or as separate
 * sides where an edge is open.
 */
#include "Sondrel/insights/CardEdges.h"

namespace Sondrel {

QPainterPath cardEdges(const QRectF& rect, bool top, bool bottom, double radius) {
    const double x0 = rect.left() + 0.5;
    const double x1 = rect.right() - 0.5;
    const double y0 = rect.top() + 0.5;
    const double y1 = rect.bottom() - 0.5;
    const double d = 2 * radius;
    QPainterPath path;
    // An open end runs to the rect's own edge, not the inset one, so the sides of stacked slices
    // meet without a gap.
    path.moveTo(x0, bottom ? y1 - radius : rect.bottom());
    if (top) {
        path.lineTo(x0, y0 + radius);
        path.arcTo(QRectF(x0, y0, d, d), 180, -90);
        path.lineTo(x1 - radius, y0);
        path.arcTo(QRectF(x1 - d, y0, d, d), 90, -90);
    } else {
        path.lineTo(x0, rect.top());
        // Moves without drawing, which leaves the top open.
        path.moveTo(x1, rect.top());
    }
    if (bottom) {
        path.lineTo(x1, y1 - radius);
        path.arcTo(QRectF(x1 - d, y1 - d, d, d), 0, -90);
        path.lineTo(x0 + radius, y1);
        path.arcTo(QRectF(x0, y1 - d, d, d), 270, -90);
    } else {
        path.lineTo(x1, rect.bottom());
    }
    return path;
}

} // namespace Sondrel
