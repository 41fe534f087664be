/*
 * Checks the map that shows a scan's preview items as tiles: their layout, label texts, clicks,
 * screen reader elements, pulse and painted pixels. Small builders make the items, and the tests
 * set them on a map, then read its tiles or render it into an image. Some drawing tests compare a
 * changed map with a fresh one brought to the same state, others sample pixels against the theme's
 * colours. Motion is reduced where a changed and a fresh map must match, since a running pulse
 * could make them differ.
 */
#include "LivePreviewMapTest.h"

#include <functional>

#include <QAccessible>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QVariantAnimation>
#include <QtTest>

#include "Sondrel/model/base/ItemCategoryDisplay.h"
#include "Sondrel/scanning/view/LivePreviewMap.h"
#include "Sondrel/shell/style/Theme.h"

using namespace Sondrel;
using Tarnwick::TreePreview;

namespace {

// The path is built before the name is moved away; the other order would read a moved-from string.
// Items of the same name share a path, which lets a test finish a pending item by setting it
// again.
TreePreview::Item item(std::string name, uint64_t allocated, bool complete = true, bool bucket = false) {
    TreePreview::Item made;
    made.path = "/r/" + name;
    made.name = std::move(name);
    made.size = {allocated, allocated};
    made.isComplete = complete;
    made.isOtherBucket = bucket;
    return made;
}

// An ItemCategory as third argument picks this overload and a bool picks the one above.
TreePreview::Item item(std::string name, uint64_t allocated, Tarnwick::ItemCategory category, bool complete) {
    TreePreview::Item made = item(std::move(name), allocated, complete);
    made.category = category;
    return made;
}

QImage drawn(LivePreviewMap& map) {
    QImage image(map.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage starts with undefined pixels. Without the fill, two equal drawings could differ
    // wherever the map leaves a pixel unpainted or covers it only in part.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    map.render(&painter);
    return image;
}

// White at 0.3 over the tile lightens every channel.
bool isStripe(QRgb pixel, const QColor& tile) {
    // White at 0.3 raises a channel c by 0.3 * (255 - c), so 155 rises by 30. The three rises must
    // add up to more than 40, which leaves out faint blending at a stripe's edge.
    const int red = qRed(pixel) - tile.red(), green = qGreen(pixel) - tile.green(), blue = qBlue(pixel) - tile.blue();
    return red > 0 && green > 0 && blue > 0 && red + green + blue > 40;
}

} // namespace

void LivePreviewMapTest::initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }

// Puts the C locale in place, so the English one does not carry over to tests that run later in
// the same process.
void LivePreviewMapTest::cleanupTestCase() { QLocale::setDefault(QLocale::c()); }

void LivePreviewMapTest::tilesFollowTheItems() {
    // One item of each kind: finished, pending, empty, and a bucket that is complete but still
    // must not be clickable.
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
    // 400 * 200 = 80,000, so the tiles share out the whole area and nothing is kept back for the
    // empty item.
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
    // The line break in the name comes out as a backslash and an n, so a name cannot split its
    // label over two lines.
    QCOMPARE(map.accessibleLabel(tile), QString("name,\\nsecond, 4000 B"));
    QCOMPARE(LivePreviewMap::accessibleValue(tile), QString("still scanning"));
    QCOMPARE(map.sizeLine(tile, 1'000), QString("scanning\u2026 4000 B"));
    // Too narrow for "scanning… ": the size alone.
    QCOMPARE(map.sizeLine(tile, 20), QString("4000 B"));
    // Only the tile's flag changes while its item still says incomplete, so the texts checked next
    // follow isPending and not the item.
    tile.isPending = false;
    QCOMPARE(map.sizeLine(tile, 1'000), QString("4000 B"));
    QCOMPARE(LivePreviewMap::accessibleValue(tile), QString());
    // Strictly wider than 60 and taller than 34.
    QVERIFY(!(60.0 > LivePreviewMap::labelMinWidth));
    // With the check above, this puts the minimum width at 60 or more but below 61; of the minimum
    // height it shows only that it is below 35.
    QVERIFY(61.0 > LivePreviewMap::labelMinWidth && 35.0 > LivePreviewMap::labelMinHeight);
}

void LivePreviewMapTest::finishedTilesOpenAndOthersDoNot() {
    LivePreviewMap map;
    map.resize(400, 200);
    std::vector<std::string> opened;
    // Equal sizes give each item a tile of the same area, so a missing name in `opened` comes from
    // the item's state and not from a tile too small to hit.
    map.setItems({item("done", 2'000), item("pending", 2'000, false), item("Other (3 items)", 2'000, true, true)});
    map.setOnOpen([&](const TreePreview::Item& clicked) { opened.push_back(clicked.name); });
    for (const PreviewTile& tile : map.currentTiles())
        QTest::mouseClick(&map, Qt::LeftButton, {}, tile.rect.center().toPoint());
    QCOMPARE(opened, std::vector<std::string>{"done"});
    // An empty handler replaces the earlier one, so the clicks that follow are dropped and the
    // count stays at 1.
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
    // The interface is used after its tile is gone. It has to outlive the tile and report itself
    // invalid, because a caller that still holds the pointer would otherwise read freed memory.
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
    // The pending item is still set, so allowing motion again starts the pulse without another
    // setItems.
    map.setReduceMotion(false);
    QVERIFY(map.isPulsing());
}

// The map keeps what it drew between changes; whatever changes, it must draw what a map made in the
// new state draws.
void LivePreviewMapTest::aChangedMapDrawsAsANewOne() {
    using Tarnwick::ItemCategory;
    const std::vector<TreePreview::Item> before{item("Library", 5'000'000'000, ItemCategory::developer, true),
                                                item("Movies", 3'000'000'000, ItemCategory::videoAudio, false),
                                                item("Pictures", 1'000'000'000, ItemCategory::photosImages, true)};
    // Names, paths and order stay the same; one size and one completeness flag differ, so a map
    // that compared only paths would miss both changes.
    std::vector<TreePreview::Item> after = before;
    after[0].size = {6'000'000'000, 6'000'000'000};
    after[1].isComplete = true;
    QPalette dark = Theme::appearancePalette(true);
    const LivePreviewMap::Format kibibytes = [](uint64_t bytes) { return QString::number(bytes / 1024) + " KiB"; };
    struct Case {
        const char* change;
        std::function<void(LivePreviewMap&)> apply;
    };
    const std::vector<Case> cases{
        {"items", [&](LivePreviewMap& map) { map.setItems(after); }},
        {"size", [](LivePreviewMap& map) { map.resize(320, 260); }},
        {"format", [&](LivePreviewMap& map) { map.setFormat(kibibytes); }},
        {"palette", [&](LivePreviewMap& map) { map.setPalette(dark); }},
        {"font", [](LivePreviewMap& map) {
             QFont font = map.font();
             font.setFamily(QStringLiteral("DejaVu Serif"));
             map.setFont(font);
         }},
        {"nothing pending", [&](LivePreviewMap& map) {
             std::vector<TreePreview::Item> done = before;
             for (TreePreview::Item& each : done) each.isComplete = true;
             map.setItems(done);
         }},
    };
    for (const Case& each : cases) {
        LivePreviewMap changed;
        changed.setReduceMotion(true);
        changed.resize(420, 220);
        changed.setItems(before);
        // This drawing fills whatever the map keeps. Without it the change would meet a map that
        // had drawn nothing yet, and stale content could not show up.
        const QImage first = drawn(changed);
        each.apply(changed);
        LivePreviewMap fresh;
        fresh.setReduceMotion(true);
        fresh.resize(420, 220);
        fresh.setItems(before);
        // The fresh map takes the change before its first drawing, so it has nothing old to reuse.
        each.apply(fresh);
        const QImage again = drawn(changed);
        // The change has to be visible; otherwise the match with the fresh map below would prove
        // nothing.
        QVERIFY2(again != first, each.change);
        QVERIFY2(again == drawn(fresh), each.change);
    }
}

// Names cut short are kept with the widths they were cut for; whichever order the widths come in, the map
// draws each as a new map of that width does.
void LivePreviewMapTest::cutNamesDrawAsANewMapAtEveryWidth() {
    const std::vector<TreePreview::Item> items{item("A folder with a long name for its tile", 5'000),
                                               item("Another folder whose name will not fit", 3'000, false),
                                               item("Third", 2'000)};
    // Lives through every width and so carries its cut names from one to the next, while `fresh`
    // starts without any.
    LivePreviewMap kept;
    kept.setReduceMotion(true);
    kept.setItems(items);
    constexpr int steps = 41;
    for (int step = 0; step < steps; ++step) {
        // 41 is prime, so step * 17 % 41 takes each value from 0 to 40 once: 0, 17, 34, 10, 27 and
        // so on, which gives the widths 150, 252, 354, 210, 312, with 390 as the widest.
        const int width = 150 + (step * 17 % steps) * 6; // every width once, wider and narrower by turns
        kept.resize(width, 120);
        LivePreviewMap fresh;
        fresh.setReduceMotion(true);
        fresh.setItems(items);
        fresh.resize(width, 120);
        QVERIFY2(drawn(kept) == drawn(fresh), qPrintable(QString::number(width)));
    }
}

void LivePreviewMapTest::stripesStayInsidePendingTiles() {
    using Tarnwick::ItemCategory;
    LivePreviewMap map;
    map.setReduceMotion(true);
    map.resize(400, 200);
    // Both items have the same size and category, so their tiles differ only in being pending.
    map.setItems({item("done", 1'000, ItemCategory::apps, true), item("pending", 1'000, ItemCategory::apps, false)});
    const QImage image = drawn(map);
    const Theme theme(map.palette());
    const QColor tile = color(ItemCategory::apps, theme);
    for (const PreviewTile& laid : map.currentTiles()) {
        // Below the label: only the tile's colour, or its colour and the stripes when pending.
        const QRect body = laid.rect.adjusted(4, 50, -4, -4).toRect();
        int stripes = 0, plain = 0;
        for (int y = body.top(); y <= body.bottom(); ++y)
            for (int x = body.left(); x <= body.right(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                // A pixel that is neither, such as a blended edge too faint for isStripe, is
                // counted in neither total.
                if (isStripe(pixel, tile)) ++stripes;
                else if (QColor(pixel) == tile) ++plain;
            }
        // More than half of the body must keep the exact tile colour, in a pending tile too, so
        // the stripes cannot take over.
        QVERIFY(plain > body.width() * body.height() / 2);
        // A single stripe pixel in a finished tile fails here, and so does a pending tile without
        // any.
        QCOMPARE(stripes > 0, laid.isPending);
        // The corners outside the tile's rounding show the map's ground, never a stripe (the map's own
        // rounded corners aside).
        const QRectF area = laid.rect.adjusted(1.5, 1.5, -1.5, -1.5);
        for (const QPointF corner : {area.topLeft() + QPointF(0.5, 0.5), area.topRight() + QPointF(-0.5, 0.5),
                                     area.bottomLeft() + QPointF(0.5, -0.5), area.bottomRight() + QPointF(-0.5, -0.5)}) {
            // int() cuts the fraction, so a tile whose left edge is at 0 is sampled at 0 + 1.5 +
            // 0.5 = 2.
            const QPoint pixel(int(corner.x()), int(corner.y()));
            // Near means close to an edge both ways: on this map of 400 by 200, (2, 2) is left out
            // but (198, 2) is checked.
            const bool nearMapCorner = (pixel.x() < 10 || pixel.x() > map.width() - 10) &&
                                       (pixel.y() < 10 || pixel.y() > map.height() - 10);
            if (!nearMapCorner) QCOMPARE(QColor(image.pixel(pixel)), theme.field());
        }
    }
}

// A pending tile's fill, stripes and label fade together toward the ground; finished tiles stay put.
void LivePreviewMapTest::pendingTilesPulseAsAWhole() {
    using Tarnwick::ItemCategory;
    LivePreviewMap map;
    // Motion is not reduced in this test, because the pulse has to run for its animation to be
    // moved.
    map.resize(400, 200);
    map.setItems({item("done", 1'000, ItemCategory::apps, true), item("pending", 1'000, ItemCategory::apps, false)});
    QVERIFY(map.isPulsing());
    // The animation is looked up among the map's QObject children, so it has to keep the map, or a
    // child of it, as its parent.
    auto* pulse = map.findChild<QVariantAnimation*>();
    QVERIFY(pulse);
    // Moved by hand: no event loop runs here, so the animation stays where it is put.
    pulse->setCurrentTime(0);
    const QImage full = drawn(map);
    pulse->setCurrentTime(pulse->duration() / 2); // the low point
    const QImage dimmed = drawn(map);
    const QColor ground = Theme(map.palette()).field();
    for (const PreviewTile& laid : map.currentTiles()) {
        const QRect body = laid.rect.adjusted(4, 50, -4, -4).toRect();
        // Steps of 7 both ways sample the body: one of 192 by 146 takes 28 * 21 = 588 checks in
        // place of 28,032.
        for (int y = body.top(); y <= body.bottom(); y += 7)
            for (int x = body.left(); x <= body.right(); x += 7) {
                if (!laid.isPending) {
                    QCOMPARE(dimmed.pixel(x, y), full.pixel(x, y));
                    continue;
                }
                // Taking the full drawing's own pixel as the start covers fill and stripes alike,
                // without knowing which of them lies here.
                const QColor before(full.pixel(x, y));
                const QColor after(dimmed.pixel(x, y));
                const auto mixed = [&](int fullChannel, int groundChannel) {
                    // With an opacity of 0.6, for example, a channel of 200 over a ground of 100
                    // would fall to 120 + 40 = 160.
                    return LivePreviewMap::dimmedOpacity * fullChannel + (1 - LivePreviewMap::dimmedOpacity) * groundChannel;
                };
                // Channels are whole numbers in both drawings, so the blend can be off by
                // rounding; a difference of up to 2 is allowed.
                QVERIFY(std::abs(after.red() - mixed(before.red(), ground.red())) <= 2);
                QVERIFY(std::abs(after.green() - mixed(before.green(), ground.green())) <= 2);
                QVERIFY(std::abs(after.blue() - mixed(before.blue(), ground.blue())) <= 2);
            }
    }
}
