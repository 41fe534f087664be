#pragma once

#include <cstdint>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Tarnwick/rules/ClutterMatch.h"
#include "Tarnwick/insights/ForgottenItem.h"
#include "Tarnwick/insights/SearchArea.h"
#include "Tarnwick/model/values/ItemCategory.h"
#include "Tarnwick/model/values/SizePair.h"

namespace Tarnwick {

// The insight lists of one finished scan tree. Node ids belong to the tree of `generation`.
struct InsightsReport {
    uint64_t generation = 0;
    // Set when the pass was cancelled: the lists are partial, and readers treat the report as none.
    bool cancelled = false;
    std::vector<ClutterMatch> clutter;
    std::vector<ForgottenItem> bigForgotten;
    std::vector<int32_t> largestFiles;
    std::unordered_set<int32_t> largestInSystem; // members of largestFiles in system folders
    std::vector<int32_t> oldInstallers;
    std::vector<int32_t> emptyFolders;
    std::vector<int32_t> zeroByteFiles;
    std::map<ItemCategory, SizePair> byCategory;
    // The optional areas a listed item needs before a list may show it; no entry means none.
    std::unordered_map<int32_t, SearchArea> needs;

    // A copy whose lists keep only what the include sets allow, in the same order.
    InsightsReport filtered(SearchArea forgotten, SearchArea emptyFolderAreas, SearchArea largest) const;

    bool operator==(const InsightsReport&) const = default;
};

} // namespace Tarnwick
