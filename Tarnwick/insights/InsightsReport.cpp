/*
 * Makes a narrowed copy of a report by testing listed nodes against the areas the caller includes.
 */
#include "Tarnwick/insights/InsightsReport.h"

#include <algorithm>

namespace Tarnwick {

namespace {

bool passes(const std::unordered_map<int32_t, SearchArea>& needs, int32_t node, SearchArea included) {
    const auto found = needs.find(node);
    // A node that needs both clutter and library passes only if `included` holds both.
    return found == needs.end() || found->second.isSubset(included);
}

std::vector<int32_t> passing(const std::vector<int32_t>& nodes, const std::unordered_map<int32_t, SearchArea>& needs,
                             SearchArea included) {
    std::vector<int32_t> kept;
    std::ranges::copy_if(nodes, std::back_inserter(kept), [&](int32_t node) { return passes(needs, node, included); });
    return kept;
}

} // namespace

InsightsReport InsightsReport::filtered(SearchArea forgotten, SearchArea emptyFolderAreas, SearchArea largest) const {
    InsightsReport report = *this;
    // Largest files go by largestInSystem instead of `needs`, because the walk records no needs
    // when it offers a file to that list.
    if (!largest.contains(SearchArea::library))
        std::erase_if(report.largestFiles, [&](int32_t node) { return largestInSystem.contains(node); });
    std::erase_if(report.bigForgotten,
                  [&](const ForgottenItem& item) { return !passes(needs, item.node, forgotten); });
    // Empty folders and zero-byte files share one include set.
    report.emptyFolders = passing(emptyFolders, needs, emptyFolderAreas);
    report.zeroByteFiles = passing(zeroByteFiles, needs, emptyFolderAreas);
    return report;
}

} // namespace Tarnwick
