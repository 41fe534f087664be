/*
 * Spaces passing calls by a fixed interval counted from the last one that passed: 20 a second
 * gives 50 ms.
 */
#include "Tarnwick/scan/ProgressThrottle.h"

#include <algorithm>

namespace Tarnwick {

ProgressThrottle::ProgressThrottle(int perSecond)
    : interval(std::chrono::duration_cast<ScanDuration>(std::chrono::seconds(1)) / std::max(perSecond, 1)) {}

bool ProgressThrottle::shouldEmit(ScanDuration now) {
    if (last && now - *last < interval) return false;
    last = now;
    return true;
}

} // namespace Tarnwick
