#include "Tarnwick/scan/ProgressEstimator.h"

#include <algorithm>

namespace Tarnwick {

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
            const double left = (1 - fraction) * seconds / fraction;
            result.remaining = std::chrono::duration_cast<ScanDuration>(std::chrono::duration<double>(left));
        }
    }
    result.filesPerSecond = seconds > 0 ? double(files) / seconds : 0;
    return result;
}

} // namespace Tarnwick
