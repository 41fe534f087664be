#pragma once

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "Tarnwick/duplicates/ContentDigest.h"

namespace Tarnwick {

// Files of one scan tree with identical content, the copy suggested to keep first.
struct DuplicateGroup {
    ContentDigest id;               // the SHA-256 of the shared content; unique within a report
    std::vector<int32_t> members;   // at least two, in keep order
    uint64_t sizePerCopy = 0;       // data length of every member
    uint64_t duplicateAllocated = 0; // what removing every member but the first would free
    bool hasSharedStorage = false;  // a member may share its blocks with other files
    std::unordered_set<int32_t> syncedMembers; // members inside a folder a sync service mirrors

    bool operator==(const DuplicateGroup&) const = default;
};

} // namespace Tarnwick
