/*
 * Formats timing figures into single lines and sends them through one logging category. Both
 * public functions end in the same writer, which drops the line when the category's info level is
 * off; the elapsed time is returned either way.
 */
#include "Sondrel/model/base/TimingLog.h"

#include <string>

#include <fmt/format.h>

namespace Sondrel {

namespace {

void writeTiming(const std::string& line) {
    const QLoggingCategory& category = timingCategory();
    // The line goes in as an argument, so a percent sign in a label is printed as it stands.
    if (category.isInfoEnabled()) QMessageLogger(nullptr, 0, nullptr, category.categoryName()).info("%s", line.c_str());
}

} // namespace

const QLoggingCategory& timingCategory() {
    static const QLoggingCategory category("timing", QtInfoMsg);
    return category;
}

Tarnwick::ScanDuration logPassTime(std::string_view label, Tarnwick::ScanDuration start, int64_t items) {
    const Tarnwick::ScanDuration elapsed = Tarnwick::SystemScanClock::now() - start;
    const double milliseconds = std::chrono::duration<double, std::milli>(elapsed).count();
    // fmt writes numbers the C way, whatever the user's locale.
    writeTiming(fmt::format("{}: {:.1f} ms over {} items", label, milliseconds, items));
    return elapsed;
}

void logDuplicateThroughput(uint64_t bytes, Tarnwick::ScanDuration elapsed) {
    const double seconds = Tarnwick::secondsOf(elapsed);
    // For example, 3,000,000,000 bytes in 2 seconds give 1.50.
    const double rate = seconds > 0 ? double(bytes) / 1e9 / seconds : 0.0;
    writeTiming(fmt::format("duplicates read: {} bytes, {:.2f} GB/s", bytes, rate));
}

} // namespace Sondrel
