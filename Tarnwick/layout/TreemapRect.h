#pragma once

#include <cstdint>

#include "Tarnwick/layout/LayoutRect.h"

namespace Tarnwick {

// One rectangle of a one-level layout: a node index, or whatever identifier the caller gave the item.
struct TreemapRect {
    int32_t id = 0;
    LayoutRect rect;

    bool operator==(const TreemapRect&) const = default;
};

} // namespace Tarnwick
