#pragma once

#include <cstdint>
#include <string_view>

#include <QLoggingCategory>

#include "Tarnwick/scan/ScanClock.h"

namespace Sondrel {

// The "timing" logging category: how long the passes took and how fast the duplicate search read. Its
// lines carry labels and counts only, never paths. Info level, shown on standard error by default.
const QLoggingCategory& timingCategory();

// Logs "<label>: <ms, one decimal> ms over <items> items" and returns the time from `start` (an instant
// of the continuous clock, SystemScanClock::now()) to now. Any thread.
Tarnwick::ScanDuration logPassTime(std::string_view label, Tarnwick::ScanDuration start, int64_t items);

// Logs "duplicates read: <bytes> bytes, <decimal GB per second, two decimals> GB/s"; the rate is 0 for a
// duration that is not above zero. Any thread.
void logDuplicateThroughput(uint64_t bytes, Tarnwick::ScanDuration elapsed);

} // namespace Sondrel
