#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Tarnwick {

// Cloud-only files that match by name and size only; never read, so never proven identical.
struct PossibleDuplicateGroup {
    std::vector<int32_t> members; // at least two, by full path in byte order
    std::string name;             // the shared name, exact bytes
    uint64_t size = 0;            // the shared logical size

    bool operator==(const PossibleDuplicateGroup&) const = default;
};

} // namespace Tarnwick
