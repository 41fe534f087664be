/*
 * Checks the texts and rows that the Photos screen and its summary build from a library estimate.
 * Each test fills an estimate by hand and compares the exact strings, so the results depend on the
 * default locale set before the first test. The boolean passed along with the estimate switches
 * sizes from decimal to binary units.
 */
#include "Sondrel/overview/PhotosScreenModelTest.h"

#include <cstdint>
#include <limits>
#include <vector>

#include <QLocale>
#include <QtTest>

#include "Sondrel/overview/PhotosEstimate.h"
#include "Sondrel/overview/PhotosScreenModel.h"

using namespace Sondrel;
using Ellesmoor::PhotosAssetType;
using Row = PhotosScreenModel::Row;

// The expected texts need this locale's digit grouping, as in "2,500 items", whatever the machine
// is set to.
void PhotosScreenModelTest::initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }

void PhotosScreenModelTest::cleanupTestCase() { QLocale::setDefault(QLocale::c()); }

void PhotosScreenModelTest::anEmptyLibraryReadsZeroItems() {
    const PhotosScreenModel model{{}, false};
    QCOMPARE(model.itemCountText(), QString("0 items"));
    QVERIFY(!model.unknownSizeText());
    QVERIFY(model.kindRows().empty() && model.yearRows().empty() && model.albumRows().empty());
    // The extra parentheses keep the preprocessor from splitting the macro argument at the commas
    // inside the braces.
    QVERIFY((PhotosEstimate::from({}, true) == PhotosEstimate{0, "0 items"}));
}

void PhotosScreenModelTest::unknownSizesJoinTheSummary() {
    Ellesmoor::PhotosLibraryEstimate estimate;
    estimate.assetCount = 1;
    estimate.unknownSizeCount = 1;
    estimate.knownBytes = 42;
    QVERIFY((PhotosEstimate::from(estimate, false) == PhotosEstimate{42, "1 item, 1 item, size unknown"}));
    estimate.assetCount = 2'500;
    // More unknown sizes than items: the two counts are written independently, and neither is
    // capped by the other.
    estimate.unknownSizeCount = 3'000;
    QCOMPARE(PhotosEstimate::from(estimate, false).detail, QString("2,500 items, 3,000 items, size unknown"));
}

void PhotosScreenModelTest::kindsKeepTheirOrder() {
    Ellesmoor::PhotosLibraryEstimate estimate;
    estimate.byType = {{PhotosAssetType::video, 3'000'000'000}};
    QVERIFY((PhotosScreenModel{estimate, false}.kindRows() == std::vector<Row>{{"Videos", "≈ 3 GB"}}));
    // 3'000'000'000 / 2^30 is about 2.79, hence GiB here against 3 GB above.
    QCOMPARE((PhotosScreenModel{estimate, true}.kindRows().front().value), QString("≈ 2.79 GiB"));

    // The input is out of order on purpose. Rows come out in a fixed order of kinds, not by size,
    // and the kind with zero bytes gets no row.
    estimate.byType = {{PhotosAssetType::other, 1}, {PhotosAssetType::livePhoto, 0}, {PhotosAssetType::photo, 5},
                       {PhotosAssetType::video, 9'000}};
    const std::vector<Row> rows = PhotosScreenModel{estimate, false}.kindRows();
    QVERIFY((rows == std::vector<Row>{{"Photos", "≈ 5 bytes"}, {"Videos", "≈ 9 KB"}, {"Other", "≈ 1 byte"}}));
    // The largest unsigned value would be about 18.4 EB; the text stops at 9.22 EB, the largest
    // signed 64-bit value.
    estimate.byType = {{PhotosAssetType::photo, std::numeric_limits<uint64_t>::max()}};
    QCOMPARE((PhotosScreenModel{estimate, false}.kindRows().front().value), QString("≈ 9.22 EB"));
}

void PhotosScreenModelTest::yearsNewestFirstInPlainDigits() {
    Ellesmoor::PhotosLibraryEstimate estimate;
    // Sorted by year, not by size. Unlike a kind, a year with zero bytes keeps its row, and 2024
    // is written without a grouping comma.
    estimate.byYear = {{2019, 1'000}, {2024, 0}, {2021, 2'000}};
    QVERIFY((PhotosScreenModel{estimate, false}.yearRows() ==
             std::vector<Row>{{"2024", "≈ 0 bytes"}, {"2021", "≈ 2 KB"}, {"2019", "≈ 1 KB"}}));
}

void PhotosScreenModelTest::albumsCutAtTenAndNameTheUntitled() {
    Ellesmoor::PhotosLibraryEstimate estimate;
    for (int i = 0; i < 12; ++i)
        estimate.albums.push_back({std::to_string(i), "Album " + std::to_string(i), uint64_t(12 - i) * 1'000, 1});
    // Two untitled albums in a row show that they stay separate rows and are not merged under the
    // shared name.
    estimate.albums[1].title = "";
    estimate.albums[2].title = "";
    estimate.albums[3].title = "bad\xFF\n";
    const std::vector<Row> rows = PhotosScreenModel{estimate, false}.albumRows();
    QCOMPARE(rows.size(), size_t(10));
    QVERIFY((rows[0] == Row{"Album 0", "≈ 12 KB"}));
    QVERIFY((rows[1] == Row{"Untitled album", "≈ 11 KB"}));
    QVERIFY((rows[2] == Row{"Untitled album", "≈ 10 KB"}));
    // The invalid UTF-8 byte turns into the replacement character, and the line break into a
    // visible backslash and n, so a title cannot break its row.
    QCOMPARE(rows[3].title, QString("bad") + QChar(0xFFFD) + "\\n");
    // Twelve albums went in, largest first; index 9 is the last one kept, and albums 10 and 11 are
    // cut.
    QCOMPARE(rows[9].title, QString("Album 9"));
}
