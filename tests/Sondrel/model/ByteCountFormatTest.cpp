/*
 * Checks the texts made for byte counts in decimal and binary units, and the name and colours
 * given to each item category. Expected texts stand in tables that checkRows compares with
 * formatByteCount row by row. Separators follow Qt's default locale, which is shared by the whole
 * process, so initTestCase fixes it to British English and a test that changes it has to put that
 * back for the tests after it.
 */
#include "Sondrel/model/ByteCountFormatTest.h"

#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include <QLocale>
#include <QtTest>

#include "Sondrel/model/base/ByteCountFormat.h"
#include "Sondrel/model/base/ItemCategoryDisplay.h"
#include "Sondrel/shell/style/Theme.h"

using namespace Sondrel;
using Tarnwick::ItemCategory;

namespace {

// 2^63 - 1, or 9,223,372,036,854,775,807, which the tables expect as 9.22 EB and 8 EiB.
constexpr uint64_t largestSigned = uint64_t(std::numeric_limits<int64_t>::max());
constexpr uint64_t largest = std::numeric_limits<uint64_t>::max();

struct Row {
    uint64_t count;
    const char* text;
};

// A failed QVERIFY2 returns from this helper, not from the test that called it: the rest of this
// table is left out, but a second table in the same test is still checked.
void checkRows(const std::vector<Row>& rows, bool binary) {
    for (const Row& row : rows) {
        const QString text = formatByteCount(row.count, binary);
        QVERIFY2(text == QString::fromUtf8(row.text),
                 qPrintable(QStringLiteral("%1 gave \"%2\", not \"%3\"").arg(row.count).arg(text, row.text)));
    }
}

} // namespace

void ByteCountFormatTest::initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }

// Sets the C locale outright; the default that was there before initTestCase is not remembered.
void ByteCountFormatTest::cleanupTestCase() { QLocale::setDefault(QLocale::c()); }

// Rows sit on both sides of each rounding step. The unit is settled after rounding: 999,499 bytes
// stays 999 KB, while 999,500 would round to 1,000 KB and so reads 1 MB. KB has no decimals, MB at
// most one, GB and above at most two, and closing zeros are dropped: 1,005,000,000 gives 1.01 GB,
// 1,500,000,000 gives 1.5 GB.
void ByteCountFormatTest::roundsAtEveryUnitBoundary() {
    checkRows(
        {
            {0, "0 bytes"},
            {1, "1 byte"},
            {2, "2 bytes"},
            {999, "999 bytes"},
            {1'000, "1 KB"},
            {1'499, "1 KB"},
            {1'500, "2 KB"},
            {999'499, "999 KB"},
            {999'500, "1 MB"},
            {1'000'000, "1 MB"},
            {1'049'999, "1 MB"},
            {1'050'000, "1.1 MB"},
            {999'949'999, "999.9 MB"},
            {999'950'000, "1 GB"},
            {1'004'999'999, "1 GB"},
            {1'005'000'000, "1.01 GB"},
            {1'234'567'890, "1.23 GB"},
            {1'500'000'000, "1.5 GB"},
            {999'994'999'999, "999.99 GB"},
            {999'995'000'000, "1 TB"},
            {1'000'000'000'000, "1 TB"},
            {999'995'000'000'000, "1 PB"},
            {1'000'000'000'000'000, "1 PB"},
            {999'995'000'000'000'000, "1 EB"},
            {1'000'000'000'000'000'000, "1 EB"},
            {largestSigned, "9.22 EB"},
        },
        false);
    // Units are 1,024 apart, yet from KiB up the next one takes over once the rounded number would
    // reach 1,000: 999 * 1024 + 512 bytes is 999.5 KiB, which rounds to 1,000, so it reads 1 MiB
    // although it is only about 0.98 MiB. Plain bytes are the exception and run up to 1,023.
    checkRows(
        {
            {0, "0 bytes"},
            {1, "1 byte"},
            {1'000, "1,000 bytes"},
            {1'023, "1,023 bytes"},
            {1'024, "1 KiB"},
            {1'535, "1 KiB"},
            {1'536, "2 KiB"},
            {999 * 1024, "999 KiB"},
            {999 * 1024 + 511, "999 KiB"},
            {999 * 1024 + 512, "1 MiB"},
            {1'023 * 1024, "1 MiB"},
            {1ull << 20, "1 MiB"},
            {(3ull << 20) / 2, "1.5 MiB"},
            {(1ull << 30) - 1, "1 GiB"},
            {1ull << 30, "1 GiB"},
            {5ull << 28, "1.25 GiB"},
            {1ull << 40, "1 TiB"},
            {1ull << 50, "1 PiB"},
            {1ull << 60, "1 EiB"},
            {largestSigned, "8 EiB"},
        },
        true);
}

// Converted to int64_t, largestSigned + 1 would turn negative; here it and the largest unsigned
// value must read like largestSigned.
void ByteCountFormatTest::countsAboveTheLargestSignedValueShareItsText() {
    for (bool binary : {false, true}) {
        QCOMPARE(formatByteCount(largest, binary), formatByteCount(largestSigned, binary));
        QCOMPARE(formatByteCount(largestSigned + 1, binary), formatByteCount(largestSigned, binary));
    }
}

void ByteCountFormatTest::binaryRewriteTouchesOnlyAUnitAtTheEnd() {
    QVERIFY(formatByteCount(3'000'000'000, true).endsWith(QStringLiteral("GiB")));
    QVERIFY(formatByteCount(3'000'000'000, false).endsWith(QStringLiteral(" GB")));
    QCOMPARE(formatByteCount(512, true), QStringLiteral("512 bytes"));
    // Steps through 1, 10, 73, 514 and so on, to meet many sizes in few rounds. The bound keeps
    // count * 7 + 3 within uint64_t.
    for (uint64_t count = 1; count < largestSigned / 7; count = count * 7 + 3)
        QVERIFY(!formatByteCount(count, false).contains(u'i'));
}

void ByteCountFormatTest::separatorsComeFromTheLocale() {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString decimal = formatByteCount(1'500'000, false);
    const QString bytes = formatByteCount(1'023, true);
    const QString exact = formatExactByteCount(1'234'567);
    // The locale is put back before the first comparison, because a failing QCOMPARE returns at
    // once and would leave German separators to the later tests.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    QCOMPARE(decimal, QStringLiteral("1,5 MB"));
    QCOMPARE(bytes, QStringLiteral("1.023 bytes"));
    QCOMPARE(exact, QStringLiteral("1.234.567 bytes"));
}

// The exact form has no singular, so 1 gives "1 bytes", and it covers the whole unsigned range
// instead of stopping at largestSigned.
void ByteCountFormatTest::exactCountsAreGroupedBytes() {
    QCOMPARE(formatExactByteCount(1'234'567), QStringLiteral("1,234,567 bytes"));
    QCOMPARE(formatExactByteCount(1), QStringLiteral("1 bytes"));
    QCOMPARE(formatExactByteCount(0), QStringLiteral("0 bytes"));
    QCOMPARE(formatExactByteCount(largest), QStringLiteral("18,446,744,073,709,551,615 bytes"));
}

void ByteCountFormatTest::categoriesHaveNamesAndColours() {
    // Indexed by the raw value of the category, so the rows must keep that order. A new category
    // needs a row here, as operator[] does not check the range.
    const std::vector<std::pair<const char*, const char*>> expected{
        {"Developer", "categoryDeveloper"},
        {"Apps", "categoryApps"},
        {"Video & audio", "categoryVideoAudio"},
        {"Photos & images", "categoryPhotosImages"},
        {"Documents", "categoryDocuments"},
        {"Installers & archives", "categoryInstallersArchives"},
        {"Other", "categoryOther"},
        {"System", "categorySystem"},
    };
    const Theme light{QPalette(Qt::white)};
    const Theme dark{QPalette(QColor(30, 30, 30))};
    QVERIFY(!light.dark() && dark.dark());
    std::set<QRgb> lightColours;
    for (ItemCategory category : Tarnwick::allItemCategories) {
        const auto& [name, colourName] = expected[Tarnwick::rawValue(category)];
        QCOMPARE(displayName(category), QString::fromUtf8(name));
        QCOMPARE(colorName(category), std::string_view(colourName));
        QVERIFY(color(category, light).isValid());
        QVERIFY(color(category, dark).isValid());
        QVERIFY(color(category, light) != color(category, dark));
        QCOMPARE(color(category, light), light.named(colourName));
        lightColours.insert(color(category, light).rgba());
    }
    // The set drops equal colours, so a size of 8 means that no two categories share a colour in
    // the light theme.
    QCOMPARE(lightColours.size(), std::size_t(8));
}
