#include "Sondrel/shell/style/DrawnSymbol.h"

#include <cmath>
#include <initializer_list>
#include <numbers>
#include <utility>

#include <QPainterPathStroker>
#include <QPolygonF>
#include <QTransform>

namespace Sondrel {

namespace {

// Lines of the drawings are as thick as the strokes of the theme's symbolic icons at 16 pixels.
constexpr double line = 1.5;

QPainterPath stroked(const QPainterPath& path, double width, Qt::PenCapStyle cap = Qt::FlatCap) {
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(cap);
    stroker.setJoinStyle(Qt::RoundJoin);
    return stroker.createStroke(path).simplified();
}

QPainterPath polygon(std::initializer_list<QPointF> points) {
    QPainterPath path;
    path.addPolygon(QPolygonF(QList<QPointF>(points)));
    path.closeSubpath();
    return path;
}

QPainterPath hourglass() {
    QPainterPath shape;
    shape.addRoundedRect(QRectF(3, 1, 10, 1.75), 0.5, 0.5);
    shape.addRoundedRect(QRectF(3, 13.25, 10, 1.75), 0.5, 0.5);
    QPainterPath sides;
    sides.moveTo(4.6, 2.5);
    sides.lineTo(4.6, 4.3);
    sides.lineTo(7.1, 8);
    sides.lineTo(4.6, 11.7);
    sides.lineTo(4.6, 13.5);
    sides.moveTo(11.4, 2.5);
    sides.lineTo(11.4, 4.3);
    sides.lineTo(8.9, 8);
    sides.lineTo(11.4, 11.7);
    sides.lineTo(11.4, 13.5);
    shape = shape.united(stroked(sides, line * 0.9));
    // Sand: a little left above, most of it run through.
    shape = shape.united(polygon({{6.3, 5.3}, {9.7, 5.3}, {8, 7.3}}));
    return shape.united(polygon({{5.6, 12.8}, {10.4, 12.8}, {8, 9.9}}));
}

QPainterPath cloudStruckThrough() {
    // One outline round three puffs and a flat base, made as a union so that no seam shows inside.
    QPainterPath body;
    for (const auto& [centre, radius] : {std::pair{QPointF(5, 10.25), 2.6}, std::pair{QPointF(8.9, 7.9), 3.7},
                                         std::pair{QPointF(12, 10.25), 2.6}}) {
        QPainterPath puff;
        puff.addEllipse(centre, radius, radius);
        body = body.united(puff);
    }
    QPainterPath base;
    base.addRect(QRectF(5, 9, 7, 3.85));
    body = body.united(base);
    QPainterPath slash;
    slash.moveTo(2.25, 2.25);
    slash.lineTo(13.75, 13.75);
    // The outline stops short of the stroke that crosses it, so the stroke reads as lying on top.
    const QPainterPath outline = stroked(body, line).subtracted(stroked(slash, line * 2.6));
    return outline.united(stroked(slash, line, Qt::RoundCap));
}

// One arrow along the upper half of the circle, turning clockwise, its head at the right.
QPainterPath halfCircleArrow() {
    const QPointF centre(8, 8);
    const double radius = 5.1;
    const QRectF circle(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    const double startDegrees = 200;
    const double endDegrees = 52;
    QPainterPath arc;
    arc.arcMoveTo(circle, startDegrees);
    arc.arcTo(circle, startDegrees, endDegrees - startDegrees);
    const double end = endDegrees * std::numbers::pi / 180;
    const QPointF at(centre.x() + radius * std::cos(end), centre.y() - radius * std::sin(end));
    const QPointF ahead(std::sin(end), std::cos(end));   // clockwise along the circle, on screen
    const QPointF outward(std::cos(end), -std::sin(end)); // away from the centre
    const double half = 2.4;
    const QPainterPath head = polygon({at + ahead * 2.6, at + outward * half - ahead * 0.4, at - outward * half - ahead * 0.4});
    return stroked(arc, line).united(head);
}

QPainterPath circularArrows() {
    const QPainterPath upper = halfCircleArrow();
    QTransform halfTurn;
    halfTurn.translate(8, 8);
    halfTurn.rotate(180);
    halfTurn.translate(-8, -8);
    return upper.united(halfTurn.map(upper));
}

QPainterPath minusInCircle() {
    QPainterPath ring;
    ring.addEllipse(QPointF(8, 8), 6.25, 6.25);
    QPainterPath bar;
    bar.addRect(QRectF(4.75, 7.25, 6.5, 1.5));
    return stroked(ring, line).united(bar);
}

} // namespace

std::optional<QPainterPath> DrawnSymbol::outline(std::string_view symbol) {
    if (symbol == "hourglass") return hourglass();
    if (symbol == "icloud.slash") return cloudStruckThrough();
    if (symbol == "arrow.triangle.2.circlepath") return circularArrows();
    if (symbol == "minus.circle") return minusInCircle();
    return std::nullopt;
}

} // namespace Sondrel
