/*
 * Paints a rounded tile with a symbol centred on it, asking for tint and symbol colour at each
 * paint so that both follow the current palette.
 */
#include "Sondrel/shell/kit/SymbolTile.h"

#include <QPainter>

#include "Sondrel/shell/style/Icons.h"
#include "Sondrel/shell/style/Theme.h"

namespace Sondrel {

SymbolTile::SymbolTile(std::string symbol, PickColour tint, int size, QWidget* parent)
    : QWidget(parent), symbol_(std::move(symbol)), tint_(std::move(tint)), size_(size) {
    setFixedSize(size, size);
    setAccessibleName({});
}

void SymbolTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The tint must hold a function, since calling an empty std::function throws.
    painter.setBrush(tint_(palette()));
    const double radius = 0.28 * size_;
    painter.drawRoundedRect(QRectF(0, 0, size_, size_), radius, radius);
    // A tile of 32 gets a symbol of 16 placed at 8, 8.
    const int symbolSize = size_ / 2;
    const QPixmap symbol = Icons::pixmap(symbol_, symbolSize, Theme(palette()).label(), devicePixelRatioF());
    painter.drawPixmap(QPoint((size_ - symbolSize) / 2, (size_ - symbolSize) / 2), symbol);
}

} // namespace Sondrel
