#pragma once

#include <cstdint>
#include <string_view>

#include "Tarnwick/scan/ScanClock.h"

namespace Sondrel {

// Writes "<label>: <ms, one decimal> ms over <items> items" to standard error and returns the time
// from `start` (an instant of the continuous clock, SystemScanClock::now()) to now. Any thread.
Tarnwick::ScanDuration logPassTime(std::string_view label, Tarnwick::ScanDuration start, int64_t items);

} // namespace Sondrel
