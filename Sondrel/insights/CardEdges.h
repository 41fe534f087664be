#pragma once

#include <QPainterPath>
#include <QRectF>

namespace Sondrel {

// The outline of one horizontal slice of a card, inset half a pixel so that a 1-pixel stroke stays
// inside `rect`: with `top` the top edge and its rounded corners, with `bottom` the bottom edge and its
// corners, and always the two sides, so that a header and the rows under it read as one card.
QPainterPath cardEdges(const QRectF& rect, bool top, bool bottom, double radius);

} // namespace Sondrel
