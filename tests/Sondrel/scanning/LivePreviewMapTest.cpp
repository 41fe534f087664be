#include "LivePreviewMapTest.h"

#include <QAccessible>
#include <QLocale>
#include <QtTest>

#include "Sondrel/scanning/LivePreviewMap.h"

using namespace Sondrel;
using Tarnwick::TreePreview;

namespace {

TreePreview::Item item(std::string name, uint64_t allocated, bool complete = true, bool bucket = false) {
    TreePreview::Item made;
    made.path = "/r/" + name;
    made.name = std::move(name);
    made.size = {allocated, allocated};
    made.isComplete = complete;
    made.isOtherBucket = bucket;
    return made;
}

} // namespace

void LivePreviewMapTest::initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }

void LivePreviewMapTest::cleanupTestCase() { QLocale::setDefault(QLocale::c()); }

void LivePreviewMapTest::tilesFollowTheItems() {
    const std::vector<TreePreview::Item> items{
        item("big", 3'000), item("pending", 1'000, false), item("empty", 0),
        item("Other (5 items)", 500, true, true),
    };
    const auto tiles = LivePreviewMap::tiles(items, 400, 200);
    QCOMPARE(tiles.size(), std::size_t(3)); // the empty item gets no tile
    double area = 0;
    for (const PreviewTile& tile : tiles) {
        area += tile.rect.width() * tile.rect.height();
        QCOMPARE(tile.isPending, !tile.item.isComplete);
        QCOMPARE(tile.isClickable, tile.item.isComplete && !tile.item.isOtherBucket);
    }
    QVERIFY(std::abs(area - 80'000) < 1e-6);
    QCOMPARE(tiles.front().item.name, std::string("big"));
    QVERIFY(LivePreviewMap::tiles(items, 0, 200).empty());
    QVERIFY(LivePreviewMap::tiles(items, 400, 0).empty());
    QVERIFY(LivePreviewMap::tiles({}, 400, 200).empty());
}

void LivePreviewMapTest::labelsNeedRoom() {
    LivePreviewMap map;
    map.setFormat([](uint64_t bytes) { return QString::number(bytes) + " B"; });
    PreviewTile tile{item("name,\nsecond", 4'000, false), QRectF(0, 0, 61, 35), true, false};
    QCOMPARE(map.accessibleLabel(tile), QString("name,\\nsecond, 4000 B"));
    QCOMPARE(LivePreviewMap::accessibleValue(tile), QString("still scanning"));
    QCOMPARE(map.sizeLine(tile, 1'000), QString("scanning\u2026 4000 B"));
    // Too narrow for "scanning… ": the size alone.
    QCOMPARE(map.sizeLine(tile, 20), QString("4000 B"));
    tile.isPending = false;
    QCOMPARE(map.sizeLine(tile, 1'000), QString("4000 B"));
    QCOMPARE(LivePreviewMap::accessibleValue(tile), QString());
    // Strictly wider than 60 and taller than 34.
    QVERIFY(!(60.0 > LivePreviewMap::labelMinWidth));
    QVERIFY(61.0 > LivePreviewMap::labelMinWidth && 35.0 > LivePreviewMap::labelMinHeight);
}

void LivePreviewMapTest::finishedTilesOpenAndOthersDoNot() {
    LivePreviewMap map;
    map.resize(400, 200);
    std::vector<std::string> opened;
    map.setItems({item("done", 2'000), item("pending", 2'000, false), item("Other (3 items)", 2'000, true, true)});
    map.setOnOpen([&](const TreePreview::Item& clicked) { opened.push_back(clicked.name); });
    for (const PreviewTile& tile : map.currentTiles())
        QTest::mouseClick(&map, Qt::LeftButton, {}, tile.rect.center().toPoint());
    QCOMPARE(opened, std::vector<std::string>{"done"});
    map.setOnOpen({});
    for (const PreviewTile& tile : map.currentTiles())
        QTest::mouseClick(&map, Qt::LeftButton, {}, tile.rect.center().toPoint());
    QCOMPARE(opened.size(), std::size_t(1));
    // The gap between tiles opens nothing.
    QVERIFY(!map.tileAt(QPointF(-1, -1)));
}

void LivePreviewMapTest::tilesAreScreenReaderElements() {
    LivePreviewMap map;
    map.resize(400, 200);
    map.setItems({item("done", 3'000'000'000), item("pending", 1'000'000'000, false)});
    QAccessibleInterface* mapElement = QAccessible::queryAccessibleInterface(&map);
    QVERIFY(mapElement);
    QCOMPARE(mapElement->childCount(), 2);
    QAccessibleInterface* first = mapElement->child(0);
    QCOMPARE(first->text(QAccessible::Name), QString("done, 3 GB"));
    QCOMPARE(first->text(QAccessible::Value), QString());
    QCOMPARE(first->role(), QAccessible::Button);
    QCOMPARE(mapElement->child(1)->text(QAccessible::Value), QString("still scanning"));
    QCOMPARE(mapElement->indexOfChild(mapElement->child(1)), 1);
    QCOMPARE(mapElement->child(0), first); // the same element every time
    map.setItems({});
    QCOMPARE(mapElement->childCount(), 0);
    QVERIFY(!first->isValid());
}

void LivePreviewMapTest::thePulseRunsOnlyWhileSomethingIsPending() {
    LivePreviewMap map;
    map.setItems({item("pending", 10, false)});
    QVERIFY(map.isPulsing());
    map.setItems({item("pending", 10, true)}); // the same path, now finished
    QVERIFY(!map.isPulsing());
    map.setReduceMotion(true);
    map.setItems({item("pending", 10, false)});
    QVERIFY(!map.isPulsing());
    map.setReduceMotion(false);
    QVERIFY(map.isPulsing());
}
