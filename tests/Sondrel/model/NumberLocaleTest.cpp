/*
 * Checks that formatting through a prepared copy of a locale, or through words looked up
 * beforehand, writes the same text as the direct way. The first test compares numberLocale()
 * copies with their originals over many locales and counts. The second switches the default locale
 * and compares stored words with a lookup for each size.
 */
#include "Sondrel/model/NumberLocaleTest.h"

#include <cstdint>
#include <limits>
#include <vector>

#include <QLocale>
#include <QtTest>

#include "Sondrel/model/base/ByteCountFormat.h"
#include "Sondrel/model/base/ByteCountWords.h"
#include "Sondrel/model/base/NumberLocale.h"

using namespace Sondrel;

namespace {

// Takes the locale by value, so the option is set on a copy and the caller's locale keeps its
// grouping.
QLocale withoutGroupSeparators(QLocale locale) {
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

} // namespace

// Whatever the environment's locale is, and locales that group digits in other ways (Indian groups,
// no grouping of four digits, a narrow space), write with other digits or turn grouping off.
void NumberLocaleTest::writesSizesAndCountsAsTheLocaleItCopies() {
    const std::vector<QLocale> locales{
        QLocale::system(),
        QLocale(),
        QLocale::c(),
        QLocale(QLocale::English, QLocale::UnitedKingdom),
        QLocale(QLocale::German, QLocale::Germany),
        QLocale(QLocale::French, QLocale::France),
        QLocale(QLocale::Spanish, QLocale::Spain),
        QLocale(QLocale::Hindi, QLocale::India),
        QLocale(QLocale::Arabic, QLocale::Egypt),
        withoutGroupSeparators(QLocale(QLocale::English, QLocale::UnitedStates)),
    };
    std::vector<uint64_t> counts{0, 1, 2, 999, 1'000, 1'023, 1'024, 1'234, 12'345, 999'949'999, 1'050'000,
                                 1'234'567'890, std::numeric_limits<uint64_t>::max()};
    // Adds counts of growing length with uneven digits: 3, then 3 * 7 + 3 = 24, then 24 * 7 + 11 =
    // 179, and so on. The bound ends the loop before the multiplication by 7 can overflow.
    for (uint64_t count = 3; count < std::numeric_limits<uint64_t>::max() / 7; count = count * 7 + count % 13)
        counts.push_back(count);
    for (const QLocale& locale : locales) {
        const QLocale copy = numberLocale(locale);
        const ByteCountWords copied{QStringLiteral("1 byte"), QStringLiteral("%1 bytes"), copy};
        // Shares the words with the copied set and differs in the locale alone, so a mismatch can
        // come from nothing but the copied locale.
        const ByteCountWords original{copied.oneByte, copied.bytes, locale};
        for (const uint64_t count : counts) {
            for (const bool binary : {false, true})
                QCOMPARE(formatByteCount(count, binary, copied), formatByteCount(count, binary, original));
            // The remainder keeps the largest count within the signed type and leaves numbers of
            // up to five digits, enough to show whether four digits are grouped.
            QCOMPARE(copy.toString(qlonglong(count % 100'000)), locale.toString(qlonglong(count % 100'000)));
        }
    }
}

// Words looked up once write every size as looking them up for each does.
void NumberLocaleTest::wordsLookedUpOnceWriteAsTheDefault() {
    // A default-constructed QLocale takes the current default, which is put back at the end for
    // the tests that run later.
    const QLocale before;
    for (const QLocale& locale :
         {QLocale(QLocale::English, QLocale::UnitedKingdom), QLocale(QLocale::German, QLocale::Germany)}) {
        QLocale::setDefault(locale);
        // Taken after the switch, so that both sides of the comparison are made under the same
        // default locale.
        const ByteCountWords words = ByteCountWords::current();
        for (const uint64_t count : {uint64_t(0), uint64_t(1), uint64_t(2), uint64_t(999), uint64_t(1'023),
                                     uint64_t(1'050'000), uint64_t(1'234'567'890'123)})
            for (const bool binary : {false, true})
                QCOMPARE(formatByteCount(count, binary, words), formatByteCount(count, binary));
    }
    QLocale::setDefault(before);
}
