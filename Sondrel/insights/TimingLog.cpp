/*
 * Measures the time since a given instant and logs it as one line.
 */
#include "Sondrel/insights/TimingLog.h"

#include <cstdio>

#include <fmt/format.h>

namespace Sondrel {

Tarnwick::ScanDuration logPassTime(std::string_view label, Tarnwick::ScanDuration start, int64_t items) {
    const Tarnwick::ScanDuration elapsed = Tarnwick::SystemScanClock::now() - start;
    const double milliseconds = std::chrono::duration<double, std::milli>(elapsed).count();
    const std::string line = fmt::format("{}: {:.1f} ms over {} items\n", label, milliseconds, items);
    // One call writes the whole line, so that lines from several threads do not mix.
    std::fwrite(line.data(), 1, line.size(), stderr);
    return elapsed;
}

} // namespace Sondrel
