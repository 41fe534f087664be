#pragma once

#include <chrono>
#include <cstdint>

#include <QString>

// The one way dates are written in tables, tooltips and panels: the locale's abbreviated date (short
// month name), with or without its short time, from whole seconds. "—" for a date QLocale cannot write.
namespace Sondrel {

QString formatDateTime(int64_t secondsSince1970, bool withTime);
QString formatDateTime(std::chrono::system_clock::time_point date, bool withTime);

} // namespace Sondrel
