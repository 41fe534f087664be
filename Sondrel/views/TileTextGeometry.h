#pragma once

#include <cstdint>
#include <optional>

#include <QRectF>

namespace Sondrel {

// Where a treemap tile writes its name and size, in the tile's own coordinates (origin at its top
// left corner, y growing downwards). Pure functions.
struct TileTextGeometry {
    QRectF name;
    QRectF size;

    static constexpr double headerHeight = 20;

    // A folder tile with a header strip: the size text stands right after the name, and the name gives
    // way first when the tile is narrow. `nameWidth` and `sizeWidth` are the measured text widths.
    static TileTextGeometry header(double tileWidth, double nameWidth, double sizeWidth);
    // A tile without a header: two lines at its top left, or none when the tile is 54 wide or less, or
    // not taller than 28 (depth 0) or 26 (depth 1).
    static std::optional<TileTextGeometry> plain(double tileWidth, double tileHeight, int64_t depth);
};

} // namespace Sondrel
