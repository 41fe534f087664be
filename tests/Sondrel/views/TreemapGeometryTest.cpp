/*
 * Checks where the treemap puts texts, the highlight ring and the hover fill. The text tests are
 * table-driven and call TileTextGeometry directly with sizes, without a view. The ring and hover
 * tests lay out ringTree in a 400 x 300 harness view and compare the overlays with the tiles the
 * layout really produced, so they do not depend on exact tile positions.
 */
#include "Sondrel/views/TreemapGeometryTest.h"

#include <QtTest>

#include "Sondrel/views/TileTextGeometry.h"
#include "Sondrel/views/TreemapHarness.h"
#include "Sondrel/views/TreemapTrees.h"

using namespace TreemapTrees;
using Sondrel::TileTextGeometry;
using Sondrel::TreemapView;

// The rows share one rule: 7 is kept free at each side, a text takes its width rounded up plus 1,
// and 6 separates name and size. The size gets its room first and the name what is left, never
// less than 0.
void TreemapGeometryTest::headerNameGivesWayToTheSize_data() {
    QTest::addColumn<double>("tileWidth");
    QTest::addColumn<double>("nameWidth");
    QTest::addColumn<double>("sizeWidth");
    QTest::addColumn<QRectF>("name");
    QTest::addColumn<QRectF>("size");

    // 120 - 14 leaves 106. The size takes 50 + 1 = 51 and the gap 6, so the name is cut from 201
    // to 49 and the size starts at 7 + 49 + 6 = 62.
    QTest::newRow("name cut") << 120.0 << 200.0 << 50.0 << QRectF(7, 3, 49, 16) << QRectF(62, 3, 51, 16);
    // 80.2 is rounded up to 81, plus 1 gives 82. The size follows the name at 7 + 82 + 6 = 95 and
    // is not pushed to the right edge.
    QTest::newRow("both fit") << 300.0 << 80.2 << 40.0 << QRectF(7, 3, 82, 16) << QRectF(95, 3, 41, 16);
    // 60 - 14 = 46 holds the 41 of the size but not the gap as well. The name gets width 0 and the
    // size moves to the left edge.
    QTest::newRow("size only") << 60.0 << 80.0 << 40.0 << QRectF(7, 3, 0, 16) << QRectF(7, 3, 41, 16);
    // Only 30 - 14 = 16 remains, so the size itself is cut.
    QTest::newRow("size cut") << 30.0 << 80.0 << 40.0 << QRectF(7, 3, 0, 16) << QRectF(7, 3, 16, 16);
    // 10 - 14 is negative; the widths stop at 0.
    QTest::newRow("no room") << 10.0 << 80.0 << 40.0 << QRectF(7, 3, 0, 16) << QRectF(7, 3, 0, 16);
}

void TreemapGeometryTest::headerNameGivesWayToTheSize() {
    QFETCH(double, tileWidth);
    QFETCH(double, nameWidth);
    QFETCH(double, sizeWidth);
    QFETCH(QRectF, name);
    QFETCH(QRectF, size);
    const TileTextGeometry frames = TileTextGeometry::header(tileWidth, nameWidth, sizeWidth);
    QCOMPARE(frames.name, name);
    QCOMPARE(frames.size, size);
}

// The rows sit on both sides of each limit. Width 55 shows texts and 54 does not, even at height
// 200; the least height is 29 at depth 0 and 27 at depth 1. Texts are inset by 7 at depth 0 (55 -
// 14 = 41) and by 5 deeper down (55 - 10 = 45).
void TreemapGeometryTest::plainTileTextsNeedRoom_data() {
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    QTest::addColumn<int>("depth");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QRectF>("name");
    QTest::addColumn<QRectF>("size");

    QTest::newRow("55 x 29, depth 0") << 55.0 << 29.0 << 0 << true << QRectF(7, 5, 41, 15) << QRectF(7, 20, 41, 14);
    QTest::newRow("55 x 28, depth 0") << 55.0 << 28.0 << 0 << false << QRectF() << QRectF();
    QTest::newRow("55 x 27, depth 1") << 55.0 << 27.0 << 1 << true << QRectF(5, 3, 45, 15) << QRectF(5, 18, 45, 14);
    QTest::newRow("55 x 26, depth 1") << 55.0 << 26.0 << 1 << false << QRectF() << QRectF();
    QTest::newRow("54 wide, depth 0") << 54.0 << 200.0 << 0 << false << QRectF() << QRectF();
    QTest::newRow("54 wide, depth 1") << 54.0 << 200.0 << 1 << false << QRectF() << QRectF();
}

void TreemapGeometryTest::plainTileTextsNeedRoom() {
    QFETCH(double, width);
    QFETCH(double, height);
    QFETCH(int, depth);
    QFETCH(bool, shown);
    QFETCH(QRectF, name);
    QFETCH(QRectF, size);
    const auto frames = TileTextGeometry::plain(width, height, depth);
    QCOMPARE(frames.has_value(), shown);
    // Rows without texts end here; there are no frames to compare.
    if (!frames) return;
    QCOMPARE(frames->name, name);
    QCOMPARE(frames->size, size);
}

namespace {

// "a" fills most of the view and is shown with its contents; "b" is too small for a header.
std::shared_ptr<const ScanTree> ringTree() {
    // "crumb" is 1 of 52001 bytes, roughly 2 of the view's 120000 square pixels, hence it gets no
    // tile of its own.
    return treeOf({
        plainFolder("a", {plainFile("big", 50000), plainFile("crumb", 1)}),
        plainFolder("b", {plainFile("inside", 2000)}),
    });
}

// The reference points into the view's tile list, so use it before a new layout or tree replaces
// that list. A missing tile ends the program through qFatal, as no reference could be returned.
const Tarnwick::TreemapTile& tileOf(const TreemapView& view, int32_t node) {
    for (const auto& tile : view.tiles())
        if (tile.id == node) return tile;
    qFatal("no tile for node %d", node);
}

} // namespace

void TreemapGeometryTest::ringMarksTheNearestAncestorWithATile() {
    TreemapHarness harness(QSize(400, 300));
    const auto tree = ringTree();
    harness.view.setTree(tree);
    harness.finishAll();
    const ScanTree& t = *tree;
    const int32_t a = nodeNamed(t, "a"), b = nodeNamed(t, "b");
    const int32_t big = nodeNamed(t, "a/big"), crumb = nodeNamed(t, "a/crumb"), inside = nodeNamed(t, "b/inside");
    // The cases below rest on these two: "a" shows its contents and "b" does not, so "inside" has
    // to be ringed at "b".
    QVERIFY(tileOf(harness.view, a).hasHeader);
    QVERIFY(!tileOf(harness.view, b).hasHeader);

    struct Case {
        std::optional<int32_t> highlighted;
        std::optional<int32_t> ringedTile; // none: the ring is hidden
    };
    // A tile of its own (inner, radius 5); a crumb too small for a tile and a file of a folder without
    // header, at their folders (radius 7); the root itself and nothing: no ring.
    for (const Case& c : {Case{big, big}, Case{crumb, a}, Case{inside, b}, Case{b, b}, Case{0, std::nullopt},
                          Case{std::nullopt, std::nullopt}}) {
        // One view serves all cases in turn, so each case also shows that the ring of the one
        // before is replaced or removed.
        harness.view.setHighlighted(c.highlighted);
        const auto ring = harness.view.highlightRing();
        QCOMPARE(ring.has_value(), c.ringedTile.has_value());
        if (!ring) continue;
        const auto& tile = tileOf(harness.view, *c.ringedTile);
        // The ring lies 1 inside the tile on each side, so its width and height are smaller by 2.
        QCOMPARE(ring->rect, QRectF(tile.rect.x + 1, tile.rect.y + 1, tile.rect.width - 2, tile.rect.height - 2));
        QCOMPARE(ring->radius, tile.depth == 0 ? 7.0 : 5.0);
    }

    // Zoomed into "a", a node of its sibling lies outside the root.
    harness.view.zoomTo(a, false);
    // The tiles and the root of the zoomed view are in place only after this.
    harness.finishAll();
    harness.view.setHighlighted(inside);
    QVERIFY(!harness.view.highlightRing());
    harness.view.setHighlighted(big);
    QVERIFY(harness.view.highlightRing());
    // A new tree clears the highlight.
    harness.view.setTree(ringTree());
    // No finishAll comes before this: setTree clears the highlight at once, without waiting for
    // the new layout.
    QCOMPARE(harness.view.highlighted(), std::nullopt);
    QVERIFY(!harness.view.highlightRing());
}

void TreemapGeometryTest::hoverFillsTheTileUnderThePointer() {
    TreemapHarness harness(QSize(400, 300));
    const auto tree = ringTree();
    harness.view.setTree(tree);
    harness.finishAll();
    const int32_t big = nodeNamed(*tree, "a/big");
    const auto& tile = tileOf(harness.view, big);
    // A copy of the tile's rectangle, used both to aim the pointer and to check the overlay.
    const QRectF rect(tile.rect.x, tile.rect.y, tile.rect.width, tile.rect.height);
    const int rendersBefore = harness.view.tileRenders();

    harness.view.hover(rect.center());
    QCOMPARE(harness.view.hoveredID(), big);
    QVERIFY(harness.view.hoverOverlay());
    // Like the ring, the fill lies 1 inside the tile. Its radius is 6, while the ring of the same
    // inner tile has 5.
    QCOMPARE(harness.view.hoverOverlay()->rect, rect.adjusted(1, 1, -1, -1));
    QCOMPARE(harness.view.hoverOverlay()->radius, 6.0);
    // A point outside the view hits no tile, which removes the overlay.
    harness.view.hover(QPointF(-1, -1));
    QVERIFY(!harness.view.hoverOverlay());
    // Overlays never draw the tiles again.
    QCOMPARE(harness.view.tileRenders(), rendersBefore);
}
