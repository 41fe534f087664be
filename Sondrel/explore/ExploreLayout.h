#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace Sondrel {

// What the Explore screen shows: the treemap alone, the treemap above the folder table, or the table.
enum class ExploreLayout : uint8_t { map, split, list };

inline constexpr std::array<ExploreLayout, 3> allExploreLayouts{ExploreLayout::map, ExploreLayout::split,
                                                                ExploreLayout::list};

// "map", "split", "list": the form the layout is remembered in.
std::string_view rawValue(ExploreLayout layout);
// Exactly the three raw values.
std::optional<ExploreLayout> exploreLayoutFromRaw(std::string_view raw);

} // namespace Sondrel
