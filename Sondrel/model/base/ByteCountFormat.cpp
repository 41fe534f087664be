#include "Sondrel/model/base/ByteCountFormat.h"

#include <array>
#include <limits>

#include <QCoreApplication>
#include <QLocale>

namespace Sondrel {

namespace {

constexpr std::array<const char*, 7> unitTexts{"bytes", "KB", "MB", "GB", "TB", "PB", "EB"};
constexpr int exabyteUnit = 6;
constexpr std::array<uint64_t, 3> powersOfTen{1, 10, 100};

constexpr int fractionDigits(int unit) { return unit <= 1 ? 0 : (unit == 2 ? 1 : 2); }

// The count in one unit, as a whole number of hundredths, tenths or units.
struct Rounded {
    uint64_t scaled = 0;
    int unit = 0;
    int digits = 0;
};

// `count` is at least one unit (`base`). 128-bit products keep every step exact.
Rounded roundToUnit(uint64_t count, uint64_t base) {
    using Wide = unsigned __int128;
    int unit = 1;
    Wide divisor = base;
    while (unit < exabyteUnit && count / divisor >= base) {
        divisor *= base;
        ++unit;
    }
    for (;;) {
        const int digits = fractionDigits(unit);
        const Wide scale = powersOfTen[static_cast<size_t>(digits)];
        const Wide scaled = (Wide(count) * scale + divisor / 2) / divisor;
        if (unit < exabyteUnit && scaled >= 1000 * scale) {
            divisor *= base;
            ++unit;
            continue;
        }
        return {static_cast<uint64_t>(scaled), unit, digits};
    }
}

QString number(const QLocale& locale, Rounded rounded) {
    while (rounded.digits > 0 && rounded.scaled % 10 == 0) {
        rounded.scaled /= 10;
        --rounded.digits;
    }
    if (rounded.digits == 0) return locale.toString(static_cast<qulonglong>(rounded.scaled));
    const double value = double(rounded.scaled) / double(powersOfTen[static_cast<size_t>(rounded.digits)]);
    return locale.toString(value, 'f', rounded.digits);
}

QString translated(const char* text) { return QCoreApplication::translate("Sondrel::ByteCountFormat", text); }

// The binary rewrite: a unit letter and "B" that end the text become the letter, "i" and "B"
// ("GB" → "GiB"); the same as replacing "([KMGTPE])B$" with "$1iB", without a regular expression.
void markBinaryUnit(QString& text) {
    const qsizetype size = text.size();
    if (size < 2 || text[size - 1] != u'B') return;
    if (!QStringView(u"KMGTPE").contains(text[size - 2])) return;
    text.insert(size - 1, u'i');
}

} // namespace

QString formatByteCount(uint64_t count, bool binaryUnits) { return formatByteCount(count, binaryUnits, QLocale()); }

QString formatByteCount(uint64_t count, bool binaryUnits, const QLocale& locale) {
    constexpr uint64_t largestSigned = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    if (count > largestSigned) count = largestSigned;
    const uint64_t base = binaryUnits ? 1024 : 1000;
    if (count < base) {
        if (count == 1) return translated("1 byte");
        return translated("%1 bytes").arg(locale.toString(static_cast<qulonglong>(count)));
    }
    const Rounded rounded = roundToUnit(count, base);
    QString text = number(locale, rounded) + u' ' + QLatin1String(unitTexts[static_cast<size_t>(rounded.unit)]);
    if (binaryUnits) markBinaryUnit(text);
    return text;
}

QString formatExactByteCount(uint64_t count) {
    return translated("%1 bytes").arg(QLocale().toString(static_cast<qulonglong>(count)));
}

} // namespace Sondrel
