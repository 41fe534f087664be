#pragma once

#include <optional>

#include "Tarnwick/scan/ScanClock.h"

namespace Tarnwick {

// Lets a value through at most `perSecond` times a second of scan time.
struct ProgressThrottle {
    ScanDuration interval;
    std::optional<ScanDuration> last;

    // Any number below 1 counts as 1.
    explicit ProgressThrottle(int perSecond);

    // The first call always passes; a passing call moves `last` to `now`.
    bool shouldEmit(ScanDuration now);
};

} // namespace Tarnwick
