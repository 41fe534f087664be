#include "Tarnwick/scan/ProgressEstimator.h"

#include <algorithm>

namespace Tarnwick {

namespace {

// A tiny fraction early in a scan of a big volume gives a time left beyond what a duration can
// hold; it stays the longest duration instead of wrapping to a negative one.
ScanDuration saturatedDuration(double seconds) {
    const double ticks = seconds * double(ScanDuration::period::den) / double(ScanDuration::period::num);
    constexpr double firstTooLarge = 0x1p63; // every double below it converts exactly into 64 bits
    if (!(ticks < firstTooLarge)) return ScanDuration::max();
    return ScanDuration(ScanDuration::rep(ticks));
}

} // namespace

ProgressEstimator::Estimate ProgressEstimator::estimate(int64_t files, uint64_t bytes, ScanDuration elapsed) {
    Estimate result;
    const double seconds = secondsOf(elapsed);
    if (volumeUsedBytes && *volumeUsedBytes != 0) {
        const double ratio = std::min(double(bytes) / double(*volumeUsedBytes), 0.99);
        bestFraction = std::max(bestFraction, ratio);
        const double fraction = bestFraction;
        result.fraction = fraction;
        // Before 5 s the average speed says too little to extrapolate from.
        if (bytes < *volumeUsedBytes && elapsed >= std::chrono::seconds(5) && fraction > 0) {
            result.remaining = saturatedDuration((1 - fraction) * seconds / fraction);
        }
    }
    result.filesPerSecond = seconds > 0 ? double(files) / seconds : 0;
    return result;
}

} // namespace Tarnwick
