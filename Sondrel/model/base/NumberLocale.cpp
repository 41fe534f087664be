/*
 * Swaps a locale for a copy built from its language, script and territory when the two write
 * numbers alike, and hands back the original when they do not. The comparison looks at the number
 * options and symbols first, then at the texts both produce for a fixed set of probe numbers.
 */
#include "Sondrel/model/base/NumberLocale.h"

#include <array>

namespace Sondrel {

namespace {

// Numbers whose texts show the digits, every grouping rule (the smallest grouped number, the first
// and the later group sizes), the signs and the decimal point.
constexpr std::array<qlonglong, 14> wholeProbes{0,      7,        12,        123,        1234,          12345,
                                                123456, 1234567, 12345678, 1234567890, -1234567, -12,
                                                1000,   9223372036854775807LL};
constexpr std::array<double, 6> fractionProbes{0.5, 1.25, 999.9, 1234.5, 12345.67, 1234567.89};

bool writesNumbersAlike(const QLocale& a, const QLocale& b) {
    if (a.numberOptions() != b.numberOptions() || a.zeroDigit() != b.zeroDigit() ||
        a.decimalPoint() != b.decimalPoint() || a.groupSeparator() != b.groupSeparator() ||
        a.negativeSign() != b.negativeSign())
        return false;
    for (const qlonglong value : wholeProbes) {
        if (a.toString(value) != b.toString(value)) return false;
        // Unsigned values go through an overload of their own, so it is probed too. Negative
        // probes are left out: -12 would turn into 18446744073709551604.
        if (value >= 0 && a.toString(qulonglong(value)) != b.toString(qulonglong(value))) return false;
    }
    // Fractions are written with one and two decimals, so grouping and decimal point are checked
    // in one text: 1234567.89 becomes 1234567.9 in the first round.
    for (const double value : fractionProbes)
        for (const int digits : {1, 2})
            if (a.toString(value, 'f', digits) != b.toString(value, 'f', digits)) return false;
    return true;
}

} // namespace

QLocale numberLocale(const QLocale& locale) {
    QLocale copy(locale.language(), locale.script(), locale.territory());
    // The constructor above is given no number options, and a copy whose options differ from the
    // original's would be rejected by the comparison.
    copy.setNumberOptions(locale.numberOptions());
    return writesNumbersAlike(copy, locale) ? copy : locale;
}

} // namespace Sondrel
