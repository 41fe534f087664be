#pragma once

#include <cstdint>

#include <QString>

// The one way dates of scanned items are written, in tables, panels and tooltips.
namespace Sondrel {

// `secondsSince1970` in local time as the locale's abbreviated date (short month name, no weekday:
// "26 Oct 2026", "Oct 26, 2026"), followed by its short time when `withTime` is set. "—" for a moment
// the locale cannot write (out of the calendar's range).
QString formatDateTime(int64_t secondsSince1970, bool withTime);

} // namespace Sondrel
