#pragma once

#include <cstdint>
#include <optional>

#include "Tarnwick/scan/ScanClock.h"

namespace Tarnwick {

// Turns running totals into an approximate fraction done, a time left and a rate. The fraction
// never goes down during a scan and never passes 0.99.
struct ProgressEstimator {
    struct Estimate {
        std::optional<double> fraction;
        std::optional<ScanDuration> remaining;
        double filesPerSecond = 0;
    };

    std::optional<uint64_t> volumeUsedBytes;
    double bestFraction = 0;

    explicit ProgressEstimator(std::optional<uint64_t> volumeUsedBytes = std::nullopt)
        : volumeUsedBytes(volumeUsedBytes) {}

    Estimate estimate(int64_t files, uint64_t bytes, ScanDuration elapsed);
};

} // namespace Tarnwick
