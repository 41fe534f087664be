/*
 * Paints a fixed 86-point card filled with six category-coloured tiles. paintEvent() walks the
 * same constant table that tiles() hands out, so callers and the painting agree on the layout. The
 * theme is built from the palette at each paint, so the colours follow palette changes.
 */
#include "Sondrel/onboarding/view/AppMark.h"

#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPainterPath>

#include "Sondrel/model/base/ItemCategoryDisplay.h"
#include "Sondrel/shell/style/Theme.h"

namespace Sondrel {

namespace {

using Tarnwick::ItemCategory;

const std::array<AppMark::Tile, 6> markTiles{{
    {ItemCategory::developer, QRectF(0, 0, 50, 56)},
    {ItemCategory::videoAudio, QRectF(50, 0, 36, 32)},
    {ItemCategory::photosImages, QRectF(50, 32, 36, 24)},
    {ItemCategory::documents, QRectF(0, 56, 30, 30)},
    {ItemCategory::apps, QRectF(30, 56, 28, 30)},
    {ItemCategory::installersArchives, QRectF(58, 56, 28, 30)},
}};

} // namespace

const std::array<AppMark::Tile, 6>& AppMark::tiles() { return markTiles; }

// Neighbours end up 2 points apart: the first tile is drawn up to x = 49 and the one to its right
// begins at x = 51.
QRectF AppMark::drawnRect(const Tile& tile) { return tile.rect.adjusted(1, 1, -1, -1); }

AppMark::AppMark(QWidget* parent) : QWidget(parent) {
    setFixedSize(side, side);
    setAccessibleName({});
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(QColor(0, 0, 0, qRound(0.18 * 255)));
    shadow->setBlurRadius(12);
    shadow->setOffset(0, 8);
    setGraphicsEffect(shadow);
}

void AppMark::paintEvent(QPaintEvent*) {
    const Theme theme(palette());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(0, 0, side, side), cardRadius, cardRadius);
    // The clip rounds the card's fill and also cuts the outer tiles, whose own radius is 5 against
    // the card's 20.
    painter.setClipPath(card);
    painter.fillRect(QRectF(0, 0, side, side), theme.card());
    painter.setPen(Qt::NoPen);
    for (const Tile& tile : markTiles) {
        painter.setBrush(color(tile.category, theme));
        painter.drawRoundedRect(drawnRect(tile), tileRadius, tileRadius);
    }
}

} // namespace Sondrel
