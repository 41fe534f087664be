/*
 * Computes text frames from tile sizes and measured text widths by plain arithmetic, without
 * touching a painter or font.
 */
#include "Sondrel/views/TileTextGeometry.h"

#include <algorithm>
#include <cmath>

namespace Sondrel {

namespace {

constexpr double headerInset = 7;
constexpr double headerTextTop = 3;
constexpr double headerTextHeight = 16;
constexpr double headerGap = 6;
constexpr double minTextWidth = 54;
constexpr double nameLineHeight = 15;
constexpr double sizeLineHeight = 14;

} // namespace

TileTextGeometry TileTextGeometry::header(double tileWidth, double nameWidth, double sizeWidth) {
    const double available = std::max(tileWidth - 2 * headerInset, 0.0);
    // Rounding up and adding one keeps a text that fits from being elided over a fraction of a
    // unit.
    const double sizeSpan = std::min(available, std::ceil(sizeWidth) + 1);
    // For a tile 100 wide, 86 are available. A size text of 40.2 takes 42, leaving 86 - 42 - 6 =
    // 38 for the name; the size then starts at 51 and ends at 93, the right inset.
    const double nameSpan = std::min(std::max(available - sizeSpan - headerGap, 0.0), std::ceil(nameWidth) + 1);
    // With no room for a name, the gap is dropped too and the size moves to the left inset.
    const double sizeX = nameSpan > 0 ? nameSpan + headerInset + headerGap : headerInset;
    return {QRectF(headerInset, headerTextTop, nameSpan, headerTextHeight),
            QRectF(sizeX, headerTextTop, sizeSpan, headerTextHeight)};
}

std::optional<TileTextGeometry> TileTextGeometry::plain(double tileWidth, double tileHeight, int64_t depth) {
    const bool top = depth == 0;
    if (!(tileWidth > minTextWidth) || !(tileHeight > (top ? 28.0 : 26.0))) return std::nullopt;
    const double x = top ? 7 : 5;
    const double y = top ? 5 : 3;
    const double width = std::max(tileWidth - 2 * x, 0.0);
    return TileTextGeometry{QRectF(x, y, width, nameLineHeight), QRectF(x, y + nameLineHeight, width, sizeLineHeight)};
}

} // namespace Sondrel
