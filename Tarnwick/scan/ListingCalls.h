#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "Tarnwick/platform/BulkAttributeLayout.h"

namespace Tarnwick {

// The system operations the bulk lister goes through, held as values so tests can replace them.
// Each follows its system call's contract: -1 with errno set on failure.
struct ListingCalls {
    using Open = std::function<int32_t(const std::string& path, int32_t flags)>;
    // Fills `buffer` with packed records; returns how many, 0 at the end of the folder.
    using Bulk = std::function<int32_t(int32_t directory, const AttributeRequest& request, void* buffer,
                                       size_t bufferSize, uint64_t options)>;
    // The identifier shared by an item's clones, or nothing when it has no other clone.
    using FullCloneID = std::function<std::optional<uint64_t>(int32_t directory, const std::string& name)>;

    Open open;
    Bulk bulk;
    FullCloneID fullCloneID;

    // `open` on the path's exact bytes, the bulk read, and the clone identity of this system.
    static ListingCalls system();
};

} // namespace Tarnwick
