/*
 * Checks which colour class a tile gets by age, cloud share or type, and that the classes have
 * distinct slots and can be painted in light and dark. classOfANode runs once for each row of its
 * data function; it finds a node of the shared colourTree by name and compares the class
 * TileColor::of gives it with the expected one. The other tests need no tree and work on TileColor
 * and Theme alone.
 */
#include "Sondrel/views/TileColorTest.h"

#include <set>

#include <QtTest>

#include "Sondrel/model/base/ItemCategoryDisplay.h"
#include "Sondrel/views/TileColor.h"
#include "Sondrel/views/TreemapTrees.h"

using namespace TreemapTrees;
using Sondrel::ColorMode;
using Sondrel::Theme;
using Sondrel::TileColor;

namespace {

constexpr int64_t day = 86400;
// A fixed point in time, in seconds since the epoch, so the ages in the tree do not depend on the
// day the tests run.
constexpr int64_t reference = 1'800'000'000;

std::chrono::system_clock::time_point referenceDate() {
    return std::chrono::system_clock::time_point(std::chrono::seconds(reference));
}

const std::shared_ptr<const ScanTree>& colourTree() {
    // Built on first use and shared by all data rows. 69 * day / 10 is 596,160 seconds or 6.9
    // days; multiplying first keeps the tenth in whole-number arithmetic.
    static const auto tree = treeOf({
        plainFile("recent", 10, 0, reference - 69 * day / 10),
        plainFile("week", 10, 0, reference - 7 * day),
        plainFile("month", 10, 0, reference - 30 * day),
        plainFile("halfYear", 10, 0, reference - 182 * day),
        plainFile("almostYear", 10, 0, reference - 364 * day),
        plainFile("year", 10, 0, reference - 365 * day),
        plainFile("future", 10, 0, reference + 3 * day),
        plainFile("before1970", 10, 0, -100 * day),
        plainFolder("half49", {plainFile("a", 100, 49)}),
        plainFolder("half50", {plainFile("b", 100, 50)}),
        plainFolder("empty", {}),
        flagged(plainFolder("package", {plainFile("c", 100, 49)}), NodeFlags::package),
        withResidency(plainFile("remote", 100, 1), Residency::cloudOnly),
        flagged(withResidency(plainFile("unsure", 100, 1), Residency::unknown), NodeFlags::cloudOnly),
        flagged(plainFile("unlisted", 100), NodeFlags::contentsUnknown),
        plainFile("local", 100),
    });
    return tree;
}

} // namespace

// Lets QtTest keep a TileColor in a data column and fetch it again. The macro has to stand outside
// every namespace.
Q_DECLARE_METATYPE(TileColor)

void TileColorTest::classOfANode_data() {
    // The column names must match the variable names in the QFETCH lines, which look them up by
    // text.
    QTest::addColumn<QString>("node");
    QTest::addColumn<ColorMode>("mode");
    QTest::addColumn<TileColor>("expected");

    // 6.9 days is bucket 0 and 7 days bucket 1; 364 days is bucket 3 and 365 days bucket 4. An age
    // exactly on such a limit therefore counts as the older bucket.
    QTest::newRow("6.9 days") << "recent" << ColorMode::age << TileColor::age(0);
    QTest::newRow("7 days") << "week" << ColorMode::age << TileColor::age(1);
    QTest::newRow("30 days") << "month" << ColorMode::age << TileColor::age(2);
    QTest::newRow("182 days") << "halfYear" << ColorMode::age << TileColor::age(3);
    QTest::newRow("364 days") << "almostYear" << ColorMode::age << TileColor::age(3);
    QTest::newRow("365 days") << "year" << ColorMode::age << TileColor::age(4);
    // The age is negative here, and it must land in the newest bucket instead of out of range.
    QTest::newRow("after the reference date") << "future" << ColorMode::age << TileColor::age(0);
    QTest::newRow("before 1970") << "before1970" << ColorMode::age << TileColor::age(4);
    // With 49 of 100 bytes here the folder counts as in the cloud; with 50 it counts as local, so
    // exactly half is enough.
    QTest::newRow("100 bytes, 49 here") << "half49" << ColorMode::cloud << TileColor::cloudOnly();
    QTest::newRow("100 bytes, 50 here") << "half50" << ColorMode::cloud << TileColor::onThisMac();
    // Nothing can be divided by 0 bytes, so an empty folder has its own answer and counts as
    // local.
    QTest::newRow("folder of 0 bytes") << "empty" << ColorMode::cloud << TileColor::onThisMac();
    QTest::newRow("package as a folder") << "package" << ColorMode::cloud << TileColor::cloudOnly();
    QTest::newRow("cloud-only file") << "remote" << ColorMode::cloud << TileColor::cloudOnly();
    // This node has the cloudOnly flag as well as an unknown residency, and unknown has to win.
    QTest::newRow("unknown before cloud-only") << "unsure" << ColorMode::cloud << TileColor::unknown();
    QTest::newRow("contents unknown") << "unlisted" << ColorMode::cloud << TileColor::unknown();
    QTest::newRow("local file") << "local" << ColorMode::cloud << TileColor::onThisMac();
    QTest::newRow("type") << "local" << ColorMode::type << TileColor::category(ItemCategory::documents);
}

void TileColorTest::classOfANode() {
    QFETCH(QString, node);
    QFETCH(ColorMode, mode);
    QFETCH(TileColor, expected);
    const ScanTree& tree = *colourTree();
    const int32_t id = nodeNamed(tree, node.toStdString());
    QVERIFY(id > 0);
    const TileColor actual = TileColor::of(id, tree, mode, referenceDate());
    // Kind and value are compared apart, so a failure shows which of the two differs.
    QCOMPARE(int(actual.kind), int(expected.kind));
    QCOMPARE(actual.value, expected.value);
}

void TileColorTest::everyClassHasItsOwnSlotAndABrushInBothAppearances() {
    std::vector<TileColor> all{TileColor::cloudOnly(), TileColor::onThisMac(), TileColor::unknown()};
    for (ItemCategory category : allItemCategories) all.push_back(TileColor::category(category));
    for (int bucket = 0; bucket < 5; ++bucket) all.push_back(TileColor::age(bucket));
    std::set<size_t> slotNumbers;
    for (const TileColor& color : all) slotNumbers.insert(color.slot());
    // Equal sizes mean no two classes share a slot. With the highest slot at slotCount - 1, a
    // table of slotCount entries has room for them all.
    QCOMPARE(slotNumbers.size(), all.size());
    QCOMPARE(*slotNumbers.rbegin(), TileColor::slotCount - 1);

    for (const Theme& theme : {Theme(QPalette(Qt::white)), Theme(QPalette(Qt::black))}) {
        std::set<QRgb> solid;
        for (const TileColor& color : all) {
            const QBrush brush = TileColor::brush(color, theme, 2);
            // Unknown is painted with a texture and has a test of its own. Leaving it out here is
            // why one fewer solid colour is expected below.
            if (color == TileColor::unknown()) continue;
            QCOMPARE(brush.style(), Qt::SolidPattern);
            QVERIFY(brush.color().isValid());
            solid.insert(brush.color().rgb());
        }
        // A set drops equal colours, so two classes that look alike in this appearance would make
        // the count too small.
        QCOMPARE(solid.size(), all.size() - 1);
    }
    // Buckets beyond the oldest are the oldest.
    QCOMPARE(TileColor::age(9), TileColor::age(4));
}

void TileColorTest::unknownIsHatchedWithCloudStripes() {
    const Theme theme(QPalette(Qt::white));
    const QBrush brush = TileColor::brush(TileColor::unknown(), theme, 2);
    QCOMPARE(brush.style(), Qt::TexturePattern);
    const QImage texture = brush.textureImage();
    // At a pixel ratio of 2 the 16 pixels are 8 points, the distance from one stripe to the next,
    // so the texture repeats without a seam.
    QCOMPARE(texture.size(), QSize(16, 16));
    QCOMPARE(texture.devicePixelRatio(), 2.0);
    // Stripes run along x + y = 0, 8, 16 (rising to the right, y down), with the ground between them.
    const QRgb ground = theme.named("tileUnknown").rgb();
    // The stripe positions are in points of two pixels. Pixel (4, 4) adds up to 8 pixels or 4
    // points, midway between the stripes at 0 and 8; (12, 12) is midway between 8 and 16. The
    // three pixels below add up to 14 or 16, so they lie on the stripe at 8 points.
    QCOMPARE(texture.pixelColor(4, 4).rgb(), ground);
    QCOMPARE(texture.pixelColor(12, 12).rgb(), ground);
    QVERIFY(texture.pixelColor(7, 7).rgb() != ground);
    QVERIFY(texture.pixelColor(1, 15).rgb() != ground);
    QVERIFY(texture.pixelColor(15, 1).rgb() != ground);
}

void TileColorTest::everyNamedColourOfTheTreemapExistsInBothAppearances() {
    std::vector<std::string> names{"tileText", "tileHeader", "tileCloud", "tileLocal", "tileUnknown",
                                   "age0",     "age1",       "age2",      "age3",      "age4"};
    for (ItemCategory category : allItemCategories) names.emplace_back(Sondrel::colorName(category));
    const Theme light(QPalette(Qt::white));
    const Theme dark(QPalette(Qt::black));
    // Makes sure the two palettes really give two appearances; otherwise the loop would check the
    // same one twice.
    QVERIFY(!light.dark() && dark.dark());
    for (const std::string& name : names) {
        QVERIFY2(light.named(name).isValid(), name.c_str());
        QVERIFY2(dark.named(name).isValid(), name.c_str());
    }
}
