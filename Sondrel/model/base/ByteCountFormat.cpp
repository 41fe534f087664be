#include "Sondrel/model/base/ByteCountFormat.h"
#include "Sondrel/model/base/ByteCountWords.h"

#include <array>
#include <limits>

#include <QCoreApplication>
#include <QLocale>

namespace Sondrel {

namespace {

constexpr std::array<const char*, 7> unitTexts{"bytes", "KB", "MB", "GB", "TB", "PB", "EB"};
// The same units written in binary mode: a unit letter and "B" become the letter, "i" and "B".
constexpr std::array<const char*, 7> binaryUnitTexts{"bytes", "KiB", "MiB", "GiB", "TiB", "PiB", "EiB"};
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

// `word` gives the translated "1 byte" (true) or "%1 bytes" (false).
template <class Word>
QString formatIn(uint64_t count, bool binaryUnits, const QLocale& locale, const Word& word) {
    constexpr uint64_t largestSigned = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    if (count > largestSigned) count = largestSigned;
    const uint64_t base = binaryUnits ? 1024 : 1000;
    if (count < base) {
        if (count == 1) return word(true);
        return word(false).arg(locale.toString(static_cast<qulonglong>(count)));
    }
    const Rounded rounded = roundToUnit(count, base);
    const auto unit = QLatin1String((binaryUnits ? binaryUnitTexts : unitTexts)[static_cast<size_t>(rounded.unit)]);
    // Appended in place: whole lists of sizes are formatted at once, and each temporary was an allocation.
    QString text = number(locale, rounded);
    text.reserve(text.size() + 1 + unit.size());
    text.append(u' ').append(unit);
    return text;
}

} // namespace

QString formatByteCount(uint64_t count, bool binaryUnits) {
    return formatIn(count, binaryUnits, QLocale(), [](bool one) { return translated(one ? "1 byte" : "%1 bytes"); });
}

QString formatByteCount(uint64_t count, bool binaryUnits, const QLocale& locale) {
    return formatIn(count, binaryUnits, locale, [](bool one) { return translated(one ? "1 byte" : "%1 bytes"); });
}

QString formatByteCount(uint64_t count, bool binaryUnits, const ByteCountWords& words) {
    return formatIn(count, binaryUnits, words.locale,
                    [&words](bool one) -> const QString& { return one ? words.oneByte : words.bytes; });
}

QString formatExactByteCount(uint64_t count) {
    return translated("%1 bytes").arg(QLocale().toString(static_cast<qulonglong>(count)));
}

} // namespace Sondrel
