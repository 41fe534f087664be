/*
 * Turns an age in seconds into a translated phrase: the age becomes a whole, non-negative count,
 * then the first bound it fits picks the unit.
 */
#include "Sondrel/model/base/AgoText.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include <QCoreApplication>
#include <QLocale>

namespace Sondrel {

namespace {

// Converting a double outside the 64-bit range is undefined, so clamp before the cast.
int64_t wholeSeconds(double seconds) {
    if (std::isnan(seconds) || seconds < 0)
        return 0;
    // 2^63 is exact as a double while the largest int64_t is not, so the comparison uses it.
    constexpr double twoToThe63 = 9223372036854775808.0;
    if (seconds >= twoToThe63)
        return std::numeric_limits<int64_t>::max();
    return static_cast<int64_t>(seconds);
}

QString counted(const char* key, int64_t count) {
    return QCoreApplication::translate("AgoText", key).replace(QLatin1String("%lld"), QLocale().toString(qlonglong(count)));
}

} // namespace

QString agoText(double seconds) {
    const int64_t s = wholeSeconds(seconds);
    if (s <= 59)
        return QCoreApplication::translate("AgoText", "just now");
    if (s <= 3'599)
        return counted("%lld min ago", s / 60);
    // Division drops the remainder: 7,199 seconds still reads as 1 hour.
    if (s <= 86'399)
        return counted("%lld hr ago", s / 3'600);
    if (s <= 172'799)
        return QCoreApplication::translate("AgoText", "1 day ago");
    return counted("%lld days ago", s / 86'400);
}

} // namespace Sondrel
