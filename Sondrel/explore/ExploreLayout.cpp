/*
 * Turns layouts into text and back; reading compares with rawValue's own words, so both directions
 * agree.
 */
#include "Sondrel/explore/ExploreLayout.h"

namespace Sondrel {

std::string_view rawValue(ExploreLayout layout) {
    switch (layout) {
    case ExploreLayout::map: return "map";
    case ExploreLayout::split: return "split";
    case ExploreLayout::list: return "list";
    }
    // Reached only by a value outside the three enumerators.
    return {};
}

std::optional<ExploreLayout> exploreLayoutFromRaw(std::string_view raw) {
    for (const ExploreLayout layout : allExploreLayouts)
        if (rawValue(layout) == raw) return layout;
    return std::nullopt;
}

} // namespace Sondrel
