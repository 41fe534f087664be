/*
 * Picks the category holding the most bytes in one pass over the totals.
 */
#include "Tarnwick/model/CategoryTotals.h"

namespace Tarnwick {

std::optional<ItemCategory> CategoryTotals::dominantCategory() const {
    std::optional<size_t> best;
    for (size_t i = 0; i < 8; ++i) {
        if (allocated[i] == 0 && logical[i] == 0) continue;
        // Strict comparisons keep the earlier index on a full tie: 2 stays ahead of 5.
        if (!best || allocated[i] > allocated[*best] ||
            (allocated[i] == allocated[*best] && logical[i] > logical[*best]))
            best = i;
    }
    if (!best) return std::nullopt;
    return static_cast<ItemCategory>(*best);
}

} // namespace Tarnwick
