/*
 * Renders a vector outline as an icon at whatever size Qt asks for. Both pixmap calls end in
 * paint(), which scales the outline to the target and fills it with a colour read from the
 * application palette during that call. The engine keeps only the name and the outline, so a
 * palette change needs no reset here.
 */
#include "Sondrel/shell/style/DrawnSymbolIconEngine.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

#include "Sondrel/shell/style/DrawnSymbol.h"

namespace Sondrel {

namespace {

QColor colourFor(QIcon::Mode mode) {
    const QPalette palette = QGuiApplication::palette();
    switch (mode) {
    case QIcon::Disabled: return palette.color(QPalette::Disabled, QPalette::WindowText);
    case QIcon::Active:
    case QIcon::Selected: return palette.color(QPalette::Active, QPalette::HighlightedText);
    case QIcon::Normal: break;
    }
    return palette.color(QPalette::Active, QPalette::WindowText);
}

} // namespace

DrawnSymbolIconEngine::DrawnSymbolIconEngine(std::string symbol, QPainterPath outline)
    : symbol_(std::move(symbol)), outline_(std::move(outline)) {}

void DrawnSymbolIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) {
    // Square and centred in the rectangle, as a theme icon is.
    const double side = std::min(rect.width(), rect.height());
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // A 24 × 16 rectangle gives a side of 16 and an offset of 4 across and 0 down.
    painter->translate(rect.x() + (rect.width() - side) / 2.0, rect.y() + (rect.height() - side) / 2.0);
    painter->scale(side / DrawnSymbol::grid, side / DrawnSymbol::grid);
    painter->fillPath(outline_, colourFor(mode));
    painter->restore();
}

QPixmap DrawnSymbolIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) {
    return scaledPixmap(size, mode, state, 1.0);
}

QPixmap DrawnSymbolIconEngine::scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) {
    // Size 16 at scale 1.5 gives 24 device pixels.
    const QSize pixels(int(std::lround(size.width() * scale)), int(std::lround(size.height() * scale)));
    QPixmap drawn(pixels);
    drawn.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixmap is changed again and returned.
        QPainter painter(&drawn);
        paint(&painter, QRect(QPoint(0, 0), pixels), mode, state);
    }
    // Set only after painting: paint() was given a rectangle in device pixels, and a ratio set
    // earlier would scale the drawing a second time.
    drawn.setDevicePixelRatio(scale);
    return drawn;
}

QIconEngine* DrawnSymbolIconEngine::clone() const { return new DrawnSymbolIconEngine(symbol_, outline_); }

QString DrawnSymbolIconEngine::key() const { return QStringLiteral("DrawnSymbolIconEngine"); }

QString DrawnSymbolIconEngine::iconName() { return QString::fromStdString(symbol_); }

} // namespace Sondrel
