#pragma once

#include <cstdint>

namespace Sondrel {

// What a key asks of the treemap: select the neighbouring tile in a direction, or open the selection.
enum class TreemapMove : uint8_t { left, right, up, down, open };

} // namespace Sondrel
