#pragma once

#include <cstdint>

#include <QLocale>
#include <QString>

// The one way sizes are written, on every screen, table, tooltip, report and alert. Pure functions of
// their arguments and the default QLocale; safe on any thread. Callers pass the user's useBinaryUnits.
namespace Sondrel {

// "N bytes" ("1 byte") below one unit; above, the count in the largest unit (KB, MB, GB, TB, PB, EB of
// 1,000, or of 1,024 written KiB … EiB in binary mode) with no decimals for KB, one for MB and two from
// GB up, trailing zeros dropped, rounded half up; a value that would read 1,000 or more of a unit below
// EB is written in the next unit. Counts from 2^63 − 1 up all read as 2^63 − 1.
QString formatByteCount(uint64_t count, bool binaryUnits);
// The same in a locale the caller holds: making the default locale takes a shared lock, which long
// lists composed on several threads at once would queue on.
QString formatByteCount(uint64_t count, bool binaryUnits, const QLocale& locale);

// The exact count with the locale's digit grouping: "1,234,567 bytes", "1 bytes".
QString formatExactByteCount(uint64_t count);

} // namespace Sondrel
