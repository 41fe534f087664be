#pragma once

#include <cstdint>
#include <vector>

#include "Sondrel/insights/DuplicateGroupRow.h"
#include "Tarnwick/duplicates/DuplicateReport.h"

namespace Sondrel {

// What one duplicate search gives the screens: a row per group, in the report's order.
struct DuplicateDisplay {
    Tarnwick::DuplicateReport report;
    std::vector<DuplicateGroupRow> groups;   // identical content
    std::vector<DuplicateGroupRow> possible; // cloud-only files sharing name and size
    uint64_t total = 0;                      // what removing the extra identical copies frees
};

} // namespace Sondrel
