/*
 * Builds the menu entries from the presets and the current size.
 */
#include "Sondrel/insights/MinimumChoice.h"

#include <algorithm>

namespace Sondrel {

std::vector<MinimumChoice> MinimumChoice::choices(uint64_t current) {
    std::vector<MinimumChoice> list;
    for (uint64_t preset : presets) list.push_back({preset});
    // A current of 5'000'000 gives six entries, one of 10'000'000 only five.
    if (std::find(presets.begin(), presets.end(), current) == presets.end()) list.push_back({current});
    list.push_back({std::nullopt});
    return list;
}

} // namespace Sondrel
