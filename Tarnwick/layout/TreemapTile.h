#pragma once

#include <cstdint>

#include "Tarnwick/layout/LayoutRect.h"

namespace Tarnwick {

// One tile of the two-level treemap: depth 0 for a child of the laid-out folder, 1 for a grandchild
// drawn inside its parent's header tile.
struct TreemapTile {
    int32_t id = 0;
    LayoutRect rect;
    int64_t depth = 0;
    // A folder drawn with a header strip and its own children inside.
    bool hasHeader = false;

    bool operator==(const TreemapTile&) const = default;
};

} // namespace Tarnwick
