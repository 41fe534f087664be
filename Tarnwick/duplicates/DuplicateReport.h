#pragma once

#include <cstdint>
#include <vector>

#include "Tarnwick/duplicates/DuplicateGroup.h"
#include "Tarnwick/duplicates/PossibleDuplicateGroup.h"

namespace Tarnwick {

// The result of one finished duplicate search. Node ids belong to the tree of `generation` and
// must not be applied to any other tree.
struct DuplicateReport {
    uint64_t generation = 0;
    std::vector<DuplicateGroup> groups; // largest duplicateAllocated first, then first member's path
    std::vector<PossibleDuplicateGroup> possible; // largest size first, then first member's path
    int64_t skippedUnstable = 0;
    uint64_t bytesHashed = 0;

    bool operator==(const DuplicateReport&) const = default;
};

} // namespace Tarnwick
