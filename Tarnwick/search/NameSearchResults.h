#pragma once

#include <cstdint>
#include <vector>

namespace Tarnwick {

// The matches of one name query, best first: the biggest by allocated size, equal sizes in path order.
struct NameSearchResults {
    std::vector<int32_t> folders;
    // Files, symbolic links and special items.
    std::vector<int32_t> files;

    bool operator==(const NameSearchResults&) const = default;
};

} // namespace Tarnwick
