#pragma once

#include <chrono>

namespace Tarnwick {

// A signed span of scan time. The system clock ticks in nanoseconds, so that is the resolution.
using ScanDuration = std::chrono::nanoseconds;

// Seconds of a duration, whole and fractional, as a double.
constexpr double secondsOf(ScanDuration duration) {
    return std::chrono::duration<double>(duration).count();
}

// Where a session measures scan time from.
class ScanClock {
public:
    virtual ~ScanClock() = default;
    // Time since the clock's start.
    virtual ScanDuration elapsed() const = 0;
};

// The continuous clock of the system (it keeps counting while the machine sleeps).
class SystemScanClock final : public ScanClock {
public:
    SystemScanClock();
    ScanDuration elapsed() const override;

    // The continuous clock's current instant, as time since an arbitrary fixed origin.
    static ScanDuration now();

private:
    ScanDuration start_;
};

} // namespace Tarnwick
