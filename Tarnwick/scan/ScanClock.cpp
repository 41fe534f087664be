/*
 * Measures time as the difference of two CLOCK_BOOTTIME readings, which include suspended time and
 * ignore changes to the wall clock.
 */
#include "Tarnwick/scan/ScanClock.h"

#include <time.h>

namespace Tarnwick {

SystemScanClock::SystemScanClock() : start_(now()) {}

ScanDuration SystemScanClock::elapsed() const { return now() - start_; }

ScanDuration SystemScanClock::now() {
    timespec spec{};
    clock_gettime(CLOCK_BOOTTIME, &spec);
    return std::chrono::seconds(spec.tv_sec) + std::chrono::nanoseconds(spec.tv_nsec);
}

} // namespace Tarnwick
