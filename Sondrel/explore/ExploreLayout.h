#pragma once

#include <cstdint>

namespace Sondrel {

// How the Explore screen shows its folder: the map, the map beside the list, or the list.
enum class ExploreLayout : uint8_t { map, split, list };

} // namespace Sondrel
