#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "Tarnwick/model/ScanTree.h"
#include "Tarnwick/scan/ScanClock.h"
#include "Tarnwick/scan/ScanIssue.h"
#include "Tarnwick/scan/ScanRoot.h"

namespace Tarnwick {

// The outcome of one scan or rescan. Copying a result shares its tree, which never changes.
struct ScanResult {
    ScanRoot root;
    std::shared_ptr<const ScanTree> tree;
    // In the order the engine met them; after a rescan, the earlier ones outside the folder first.
    std::vector<ScanIssue> issues;
    // False when the walk was cancelled or cut short.
    bool completed = false;
    // When the walk ended (wall clock).
    std::chrono::system_clock::time_point scannedAt;
    // From the session's start to its finish, on the session's clock.
    ScanDuration duration{};
    std::optional<uint64_t> volumeUsedBytes;
};

} // namespace Tarnwick
