#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Sondrel {

// What the check after a move to the Bin found.
struct CleanupResult {
    uint64_t freedBytes = 0;
    std::vector<std::string> stillPresent;

    bool operator==(const CleanupResult&) const = default;
};

} // namespace Sondrel
