#pragma once

#include <chrono>
#include <cstdint>

#include "Tarnwick/model/values/SizePair.h"
#include "Tarnwick/scan/ScanRoot.h"

namespace Tarnwick {

// What a listing shows of one saved scan without loading its tree; all of it from the metadata.
struct SavedScanSummary {
    ScanRoot root;
    std::chrono::system_clock::time_point scannedAt;
    bool completed = false;
    SizePair total;
    // Nodes in the saved tree, the root folder included.
    int64_t itemCount = 0;

    bool operator==(const SavedScanSummary&) const = default;
};

} // namespace Tarnwick
