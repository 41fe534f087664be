/*
 * Checks when a treemap view asks for a layout, which result it installs and what image it draws.
 * A new tree, size or zoom target queues work on one executor, and the result passes through a
 * second one for the GUI thread before the tiles change. Most tests step both queues by hand
 * through a harness, so they can look at the view between the two stages. The tests with a real
 * thread pool wait for the layout's future while events are handled.
 */
#include "Sondrel/views/TreemapViewTest.h"

#include <limits>
#include <set>

#include <QtTest>

#include "Sondrel/model/base/GuiExecutor.h"
#include "Sondrel/model/base/ThreadPoolExecutor.h"
#include "Sondrel/views/TreemapHarness.h"
#include "Sondrel/views/TreemapTrees.h"
#include "Tarnwick/layout/SquarifiedLayout.h"
#include "Tarnwick/support/samples/SampleTrees.h"

using namespace TreemapTrees;
using Sondrel::TreemapView;

namespace {

// Computes the tiles without the view, as the yardstick for what it installs. The numbers after
// the rectangle have to match those the view uses, or the comparisons fail.
std::vector<TreemapTile> expectedTiles(const ScanTree& tree, int32_t root, QSize size,
                                       SizeMode mode = SizeMode::logical) {
    return Tarnwick::SquarifiedLayout::tiles(tree, root, mode, {0, 0, double(size.width()), double(size.height())}, 20,
                                             110, 64);
}

// Tells which layout is installed by its width: 400 before a resize to 600, 600 after it. Without
// tiles the result is 0.
double rightEdge(const TreemapView& view) {
    double edge = 0;
    for (const auto& tile : view.tiles()) edge = std::max(edge, tile.rect.maxX());
    return edge;
}

// How many different colours an image holds, up to `limit`.
int colourCount(const QImage& image, int limit = 16) {
    std::set<QRgb> colours;
    // Looks at every third pixel in both directions, so a colour found only between the samples is
    // not counted.
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3) {
            colours.insert(image.pixel(x, y));
            if (int(colours.size()) >= limit) return limit;
        }
    return int(colours.size());
}

} // namespace

void TreemapViewTest::waitForLayoutCompletesWithTheNewestTiles() {
    TreemapHarness harness;
    // With nothing requested there is nothing to wait for, so the future is finished at once.
    QVERIFY(harness.view.waitForLayout().isFinished());
    const auto tree = folderOfFiles(12, 6);
    harness.view.setTree(tree);
    QCOMPARE(harness.view.rootID(), 0);
    QCOMPARE(harness.view.pending(), 1);
    QFuture<void> done = harness.view.waitForLayout();
    QVERIFY(!done.isFinished());

    // Runs the computation alone; its result now waits in the GUI queue.
    harness.layouts.runNext();
    QVERIFY(harness.view.tiles().empty()); // computed, not yet back on the GUI thread
    QVERIFY(!done.isFinished());
    harness.gui.runAll();

    QVERIFY(done.isFinished());
    QCOMPARE(harness.view.pending(), 0);
    const auto expected = expectedTiles(*tree, 0, QSize(400, 300));
    QCOMPARE(harness.view.tiles(), expected);
    QCOMPARE(harness.tileCalls, 1);
    std::unordered_set<int32_t> ids;
    for (const auto& tile : expected) ids.insert(tile.id);
    QCOMPARE(harness.lastTileIDs, ids);
    QVERIFY(std::any_of(expected.begin(), expected.end(), [](const TreemapTile& t) { return t.depth == 1; }));
    QCOMPARE(harness.view.layoutsComputedOnMain(), 1); // the manual executor ran it here
    // The image has two pixels per point in each direction, so a view of 400 by 300 gives 800 by
    // 600.
    QCOMPARE(harness.view.tileImage().size(), QSize(800, 600));
}

void TreemapViewTest::ofTwoResizesOnlyTheNewestIsApplied() {
    // Layouts may finish in either order, so both are tried: the late result must not replace the
    // newer one, and the early one must not appear for a moment.
    for (const bool newestFirst : {false, true}) {
        TreemapHarness harness;
        harness.view.setTree(folderOfFiles(20));
        harness.finishAll();
        QCOMPARE(rightEdge(harness.view), 400.0);
        const int callsBefore = harness.tileCalls;

        harness.resize(QSize(500, 300));
        harness.resize(QSize(600, 300));
        QCOMPARE(harness.view.pending(), 2);
        QFuture<void> done = harness.view.waitForLayout();
        // Index 0 is the request for width 500 and index 1 the one for 600.
        harness.layouts.runAt(newestFirst ? 1 : 0);
        harness.gui.runAll();
        // One request is still open, so the wait goes on even when the newest result is already in
        // place.
        QVERIFY(!done.isFinished());
        QCOMPARE(harness.view.pending(), 1);
        // If the older layout ran first, its result was dropped and the edge is still at 400; if
        // the newest ran first, it is already at 600.
        QCOMPARE(rightEdge(harness.view), newestFirst ? 600.0 : 400.0);

        harness.finishAll();
        QVERIFY(done.isFinished());
        QCOMPARE(rightEdge(harness.view), 600.0);
        // Two resizes give one notice of new tiles, because the dropped layout reports nothing.
        QCOMPARE(harness.tileCalls, callsBefore + 1);
        QCOMPARE(harness.view.tileImage().width(), 1200);
        // Counts computed layouts, whether installed or not: one for the tree and two for the
        // resizes.
        QCOMPARE(harness.view.layoutsComputedOnMain(), 3);
    }
}

void TreemapViewTest::aClearDropsTheLayoutInFlight() {
    TreemapHarness harness;
    harness.view.setTree(folderOfFiles(5));
    QFuture<void> done = harness.view.waitForLayout();
    harness.view.setTree(nullptr);
    QCOMPARE(harness.view.rootID(), std::nullopt);
    QCOMPARE(harness.view.pending(), 1); // the request in flight still counts
    harness.finishAll();
    QVERIFY(done.isFinished());
    QVERIFY(harness.view.tiles().empty());
    QVERIFY(harness.view.tree() == nullptr);
    QCOMPARE(harness.view.rootID(), std::nullopt);
    // A single colour means that no tile is left in the image.
    QCOMPARE(colourCount(harness.view.tileImage()), 1);
}

void TreemapViewTest::boundsThatShrinkToNothingAndComeBackLayOutAgain() {
    TreemapHarness harness;
    const auto tree = folderOfFiles(8);
    harness.view.setTree(tree);
    harness.finishAll();
    QVERIFY(!harness.view.tiles().empty());

    // A layout in flight while the bounds go to nothing is dropped with them.
    harness.resize(QSize(410, 300));
    harness.resize(QSize(0, 0));
    // The tiles go at once, before either queue has run.
    QVERIFY(harness.view.tiles().empty());
    harness.finishAll();
    QVERIFY(harness.view.tiles().empty());
    // The tree is kept without any bounds, so the view can lay it out again when it regains a
    // size.
    QVERIFY(harness.view.tree() == tree);

    // This is the size of the dropped request. It must count as new, or the view would stay empty.
    harness.resize(QSize(410, 300));
    QCOMPARE(harness.view.pending(), 1);
    harness.finishAll();
    QCOMPARE(harness.view.tiles(), expectedTiles(*tree, 0, QSize(410, 300)));
}

void TreemapViewTest::zeroWidthBoundsStartNoLayout() {
    // One side of zero is enough to leave no area, so both are tried.
    for (const QSize size : {QSize(0, 300), QSize(400, 0)}) {
        TreemapHarness harness(size);
        harness.view.setTree(folderOfFiles(5));
        QCOMPARE(harness.view.pending(), 0);
        QCOMPARE(harness.layouts.count(), 0u);
        QVERIFY(harness.view.waitForLayout().isFinished());
        QVERIFY(harness.view.tiles().empty());
        // The root is set even though no layout starts.
        QCOMPARE(harness.view.rootID(), 0);
    }
}

// Takes one view through a large layout to a small one and another straight to the small one.
// Tiles and pixels must agree, so anything left over from the larger layout would show up as a
// difference.
void TreemapViewTest::aSmallerLayoutLeavesNoTraceOfALargerOne() {
    const auto tree = treeOf({
        plainFolder("many", [] {
            std::vector<Entry> files;
            for (int i = 0; i < 300; ++i) files.push_back(plainFile("f" + std::to_string(i), 100 + uint64_t(i)));
            return files;
        }()),
        plainFolder("one", {plainFile("only", 10)}),
    });
    const int32_t one = nodeNamed(*tree, "one");

    TreemapHarness used;
    used.view.setTree(tree);
    used.finishAll();
    used.view.zoomTo(nodeNamed(*tree, "many"), false);
    used.finishAll();
    // Makes sure the layout before was really large: more than 250 of the 300 files have a tile.
    QVERIFY(used.view.tiles().size() > 250);
    used.view.zoomTo(one, false);
    used.finishAll();

    TreemapHarness fresh;
    fresh.view.setTree(tree);
    fresh.finishAll();
    fresh.view.zoomTo(one, false);
    fresh.finishAll();

    QCOMPARE(used.view.tiles().size(), 1u);
    QCOMPARE(used.lastTileIDs, std::unordered_set<int32_t>{nodeNamed(*tree, "one/only")});
    QCOMPARE(used.view.tiles(), fresh.view.tiles());
    QVERIFY(used.view.tileImage() == fresh.view.tileImage());
}

void TreemapViewTest::appearanceChangeRecoloursWithoutALayout() {
    TreemapHarness harness;
    harness.view.setTree(folderOfFiles(6));
    harness.finishAll();
    const QImage light = harness.view.tileImage();
    const uint64_t generation = harness.view.generation();
    const int renders = harness.view.tileRenders();

    // This constructor derives the other colours from the one given; the text colour is then set
    // explicitly.
    QPalette dark(QColor(0x20, 0x20, 0x22));
    dark.setColor(QPalette::WindowText, QColor(0xEE, 0xEE, 0xEE));
    harness.view.setPalette(dark);
    // The generation and the empty queue show that the old layout is reused, and the render count
    // shows that it is drawn just once more.
    QCOMPARE(harness.view.generation(), generation);
    QCOMPARE(harness.layouts.count(), 0u);
    QCOMPARE(harness.view.tileRenders(), renders + 1);
    QVERIFY(harness.view.tileImage() != light);
    QCOMPARE(harness.view.tileImage().pixelColor(0, 0), dark.color(QPalette::Window));
}

void TreemapViewTest::layoutsRunOffTheGuiThread() {
    // Both executors are declared before the view, so they are destroyed after it.
    Sondrel::ThreadPoolExecutor pool(Sondrel::ThreadPoolExecutor::Priority::userInitiated, 2);
    Sondrel::GuiExecutor gui;
    TreemapView view(pool, gui);
    view.resize(600, 400);
    const auto tree = folderOfFiles(200, 40);
    view.setTree(tree);
    QFuture<void> done = view.waitForLayout();
    // Handles events while it waits, which lets work posted to the GUI thread run. Blocking this
    // thread instead would hold that work up.
    QTRY_VERIFY(done.isFinished());
    QCOMPARE(view.layoutsComputedOffMain(), 1);
    QCOMPARE(view.layoutsComputedOnMain(), 0);
    QCOMPARE(view.tiles(), expectedTiles(*tree, 0, QSize(600, 400)));
    // The image drawn in the background is the one installed: nothing was drawn again here.
    QCOMPARE(view.tileRenders(), 1);
    QCOMPARE(view.tileImage().size(), QSize(1200, 800));
}

void TreemapViewTest::exportWithoutAWindowDrawsAtTwiceThePixels() {
    Sondrel::ThreadPoolExecutor pool(Sondrel::ThreadPoolExecutor::Priority::userInitiated);
    Sondrel::GuiExecutor gui;
    TreemapView view(pool, gui);
    view.setGeometry(0, 0, 1200, 760);
    view.setUseBinaryUnits(false);
    view.setReferenceDate(Tarnwick::SampleTrees::sampleDate());
    view.setColorMode(Sondrel::ColorMode::type);
    view.setSizeMode(SizeMode::allocated);
    view.setTree(Tarnwick::SampleTrees::sampleResult().tree);
    view.zoomTo(0, false);
    QFuture<void> done = view.waitForLayout();
    QTRY_VERIFY(done.isFinished());
    QVERIFY(!view.isVisible());
    QVERIFY(!view.tiles().empty());

    // 1200 by 760 points at a ratio of 2 make 2400 by 1520 pixels, so the widget exactly covers
    // the image.
    QImage image(2400, 1520, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    // A black ground makes a part that was not painted stand out: the last pixel is compared with
    // the window colour below.
    image.fill(Qt::black);
    // QWidget::render also draws a widget that is not shown, so no window is needed.
    view.render(&image);
    QCOMPARE(view.tileImage().devicePixelRatio(), 2.0);
    QVERIFY(colourCount(image) >= 8);
    QCOMPARE(image.pixelColor(2399, 1519).rgb(), view.palette().color(QPalette::Window).rgb());
}

void TreemapViewTest::oddNamesAndSizesAreDrawn() {
    // A quarter of the range leaves room for the sums. The root holds huge, a half and a third of
    // it, about 1.83 times huge, which still fits in 64 bits.
    constexpr uint64_t huge = std::numeric_limits<uint64_t>::max() / 4;
    const auto tree = treeOf({
        plainFile(std::string("bad\xff\xfe name\n\ttab"), huge),
        plainFile(std::string(5000, 'x'), huge / 2),
        plainFile("zero", 0),
        plainFolder("empty", {}),
        plainFolder("wide", {plainFile("inner\x1b", huge / 3)}),
    });
    // A one-point strip, an ordinary window and a view smaller than any label drive the same names
    // through very different tile shapes.
    for (const QSize size : {QSize(1, 100000), QSize(700, 500), QSize(3, 3)}) {
        TreemapHarness harness(size);
        harness.view.setTree(tree);
        harness.finishAll();
        // A file of zero bytes has no area to fill and must get no tile at any size.
        for (const auto& tile : harness.view.tiles()) QVERIFY(tile.id != nodeNamed(*tree, "zero"));
    }
    // A file or an empty folder as the root has no tiles.
    for (const char* root : {"zero", "empty"}) {
        TreemapHarness harness;
        harness.view.setTree(tree);
        harness.view.zoomTo(nodeNamed(*tree, root), false);
        harness.finishAll();
        QVERIFY(harness.view.tiles().empty());
    }
}
