#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Tarnwick/model/values/SizePair.h"
#include "Tarnwick/model/TreePreview.h"
#include "Tarnwick/scan/ScanClock.h"

namespace Tarnwick {

// One picture of a running scan, as its progress stream publishes it. Never changed once published.
struct ScanProgress {
    int64_t files = 0;
    int64_t folders = 0;
    SizePair bytes;
    int64_t unreadable = 0;
    // The folder whose listing was merged last; empty before the first.
    std::string currentPath;
    double filesPerSecond = 0;
    std::optional<double> approximateFraction;
    std::optional<ScanDuration> estimatedRemaining;
    TreePreview preview;
    std::vector<TreePreview::Item> biggestFinds;
    bool isPaused = false;

    // Field by field; a rate that is not a number equals nothing.
    bool operator==(const ScanProgress&) const = default;
};

} // namespace Tarnwick
