#pragma once

#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "Sondrel/insights/DuplicateGroupRow.h"
#include "Tarnwick/duplicates/DuplicateReport.h"

namespace Sondrel {

// What one duplicate search gives the screens: a row per group, in the report's order.
struct DuplicateDisplay {
    Tarnwick::DuplicateReport report;
    // Identical content; never null. Shared with the model, which would copy tens of thousands of groups.
    SharedGroups groups = std::make_shared<const std::vector<DuplicateGroupRow>>();
    std::vector<DuplicateGroupRow> possible; // cloud-only files sharing name and size
    uint64_t total = 0;                      // what removing the extra identical copies frees
    // Made with the rows, where the search ended, so the GUI thread only stores them: every copy of
    // both lists, as the duplicates insight list, and the items that have an identical copy.
    SharedRows copies = std::make_shared<const std::vector<InsightRow>>();
    std::unordered_set<int32_t> identicalItems;
};

} // namespace Sondrel
