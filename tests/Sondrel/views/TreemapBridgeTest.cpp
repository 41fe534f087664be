/*
 * Checks how a TreemapView takes over a whole TreemapState through apply. Each test builds a state
 * with stateOf, applies it to the view of a TreemapHarness, changes some fields and applies it
 * again. Layouts wait in the harness until finishAll runs them, so a test can look at the view
 * both while layouts are pending and after they land. Generation, pending, tileRenders and
 * tileCalls tell how much work an apply caused.
 */
#include "Sondrel/views/TreemapBridgeTest.h"

#include <QtTest>

#include "Sondrel/views/TreemapHarness.h"
#include "Sondrel/views/TreemapTrees.h"
#include "Tarnwick/layout/SquarifiedLayout.h"

using namespace TreemapTrees;
using Sondrel::ColorMode;
using Sondrel::TreemapState;
using Sondrel::TreemapView;
using ZoomEffect = TreemapView::ZoomEffect;

namespace {

// Each call builds a separate tree of the same shape; theSameGenerationIsIgnoredAndANewOneResets
// uses a second call as the rescan.
std::shared_ptr<const ScanTree> bridgeTree() {
    return treeOf({
        plainFolder("docs", {plainFile("a", 4000, 8192), plainFile("b", 3000, 4096), plainFile("c", 100, 40960)}),
        plainFolder("media", {plainFile("film", 9000, 9000)}),
        plainFile("notes", 2000, 4096),
    });
}

// The state carries the harness's own onTiles, so applying it keeps tileCalls counting. The copied
// callback still points at that harness, which must therefore outlive any view the state is
// applied to.
TreemapState stateOf(std::shared_ptr<const ScanTree> tree, TreemapHarness& harness) {
    TreemapState state;
    state.tree = std::move(tree);
    state.onTiles = harness.view.onTiles;
    return state;
}

} // namespace

// Highlight and duplicates are filled in so that the second apply also has to recognise these as
// equal, not just the tree and the root.
void TreemapBridgeTest::anUpdateThatChangesNothingDoesNothing() {
    TreemapHarness harness;
    TreemapState state = stateOf(bridgeTree(), harness);
    state.highlighted = nodeNamed(*state.tree, "notes");
    state.duplicates = {1, 2};
    harness.view.apply(state, true);
    harness.finishAll();
    // The baselines are taken after finishAll, because the first apply itself raises the counts
    // and leaves layouts pending.
    const uint64_t generation = harness.view.generation();
    const int renders = harness.view.tileRenders();
    const int calls = harness.tileCalls;

    harness.view.apply(state, true);
    QCOMPARE(harness.view.generation(), generation);
    QCOMPARE(harness.view.pending(), 0);
    QCOMPARE(harness.view.tileRenders(), renders);
    QCOMPARE(harness.tileCalls, calls);
    QCOMPARE(harness.view.highlighted(), state.highlighted);
}

// Two changes in one apply start two layouts, one for the size mode and one for the root. Both
// run, but the first is outdated when it lands, so it neither draws nor reports tiles.
void TreemapBridgeTest::sizeModeAndRootTogetherApplyOnlyTheSecond() {
    TreemapHarness harness;
    TreemapState state = stateOf(bridgeTree(), harness);
    harness.view.apply(state, true);
    harness.finishAll();
    const uint64_t generation = harness.view.generation();
    const int renders = harness.view.tileRenders();
    const int calls = harness.tileCalls;

    state.sizeMode = SizeMode::allocated;
    state.root = nodeNamed(*state.tree, "docs");
    harness.view.apply(state, false);
    // Two generations and two pending jobs show that both layouts were started; the counts after
    // finishAll go up by one each, which shows that one result was dropped.
    QCOMPARE(harness.view.generation(), generation + 2);
    QCOMPARE(harness.view.pending(), 2);
    harness.finishAll();
    QCOMPARE(harness.view.tileRenders(), renders + 1);
    QCOMPARE(harness.tileCalls, calls + 1);
    QCOMPARE(harness.view.rootID(), state.root);
    // The expected tiles come straight from the layout function over the harness's default 400 x
    // 300 area, so a result of the dropped layout, which had the old root, would differ.
    QCOMPARE(harness.view.tiles(), Tarnwick::SquarifiedLayout::tiles(*state.tree, state.root, SizeMode::allocated,
                                                                      {0, 0, 400, 300}, 20, 110, 64));
}

// Follows one view through a first tree, the same tree again and a rescanned one. The tree's
// generation decides whether apply sees a change.
void TreemapBridgeTest::theSameGenerationIsIgnoredAndANewOneResets() {
    TreemapHarness harness;
    TreemapState state = stateOf(bridgeTree(), harness);
    state.root = nodeNamed(*state.tree, "docs");
    harness.view.apply(state, false);
    // A new tree followed by a root: root 0 first, then the wanted one; only the second is drawn.
    QCOMPARE(harness.view.pending(), 2);
    harness.finishAll();
    // The harness sets its count back to 0 after construction, so this 1 is the layout of the
    // wanted root alone.
    QCOMPARE(harness.tileCalls, 1);
    QCOMPARE(harness.view.rootID(), state.root);
    const uint64_t generation = harness.view.generation();

    // The same tree (same generation) through another pointer is no change.
    state.tree = std::shared_ptr<const ScanTree>(state.tree, state.tree.get());
    harness.view.apply(state, false);
    QCOMPARE(harness.view.generation(), generation);

    // A rescanned tree resets the view: its root is laid out, then the wanted root again.
    TreemapState rescanned = state;
    rescanned.tree = bridgeTree();
    // Precondition of the rest: with equal generations the second tree would count as no change.
    QVERIFY(rescanned.tree->generation() != state.tree->generation());
    // The root number was looked up in the first tree and is reused here, which relies on
    // bridgeTree numbering its nodes the same way on each call.
    harness.view.apply(rescanned, false);
    QCOMPARE(harness.view.generation(), generation + 2);
    harness.finishAll();
    QCOMPARE(harness.view.tree()->generation(), rescanned.tree->generation());
    QCOMPARE(harness.view.rootID(), rescanned.root);
}

// The second argument of apply allows animation. Four applies in a row cover the first tree, a
// root change without permission, a zoom out and a zoom in; the effect is read after finishAll,
// once the new tiles are in.
void TreemapBridgeTest::rootChangesAnimateOnlyWhenAllowed() {
    TreemapHarness harness;
    TreemapState state = stateOf(bridgeTree(), harness);
    harness.view.apply(state, true);
    harness.finishAll();
    // Animation was allowed, but a first tree has no earlier picture to zoom from, so no effect is
    // chosen.
    QCOMPARE(harness.view.lastZoomEffect(), ZoomEffect::none);

    state.root = nodeNamed(*state.tree, "docs");
    harness.view.apply(state, false);
    harness.finishAll();
    QCOMPARE(harness.view.lastZoomEffect(), ZoomEffect::none);

    // Zooming out: the root has no tile to grow from, so it fades.
    state.root = 0;
    harness.view.apply(state, true);
    harness.finishAll();
    QCOMPARE(harness.view.lastZoomEffect(), ZoomEffect::fade);

    // The view shows the whole tree at this point, so "media" has a tile and the zoom can grow out
    // of it.
    state.root = nodeNamed(*state.tree, "media");
    harness.view.apply(state, true);
    harness.finishAll();
    QCOMPARE(harness.view.lastZoomEffect(), ZoomEffect::grow);
}

// A colour change needs no new layout: the present tiles are drawn again within apply, while a
// layout already under way stays pending and picks up the new mode when it lands.
void TreemapBridgeTest::colourModeChangeRecoloursAtOnce() {
    TreemapHarness harness;
    TreemapState state = stateOf(bridgeTree(), harness);
    harness.view.apply(state, true);
    harness.finishAll();
    const QImage byType = harness.view.tileImage();
    const int renders = harness.view.tileRenders();

    harness.resize(QSize(420, 300)); // a layout in flight
    state.colorMode = ColorMode::cloud;
    harness.view.apply(state, true);
    QCOMPARE(harness.view.tileRenders(), renders + 1);
    QVERIFY(harness.view.tileImage() != byType);
    // Still the one layout from the resize; the colour change has not added another.
    QCOMPARE(harness.view.pending(), 1);

    harness.finishAll();
    // The layout started before the change is drawn in the new mode, as a fresh view draws it.
    TreemapHarness fresh(QSize(420, 300));
    // The state still holds the first harness's onTiles, so tile reports of this view are counted
    // there. Neither count is read from here on.
    fresh.view.apply(state, true);
    fresh.finishAll();
    QVERIFY(harness.view.tileImage() == fresh.view.tileImage());
}

// Sets callbacks and plain values to something recognisable, applies once, then calls the view's
// callbacks directly. No pointer or key events are involved, so a failure points at the copying
// itself.
void TreemapBridgeTest::callbacksAndValuesAreCopied() {
    TreemapHarness harness;
    TreemapState state = stateOf(bridgeTree(), harness);
    std::vector<std::string> calls;
    state.onHover = [&](std::optional<int32_t>) { calls.push_back("hover"); };
    state.onZoom = [&](int32_t) { calls.push_back("zoom"); };
    state.onSelect = [&](int32_t) { calls.push_back("select"); };
    state.onQuickLook = [&] { calls.push_back("quickLook"); };
    state.useBinaryUnits = true;
    state.takesFocus = true;
    state.duplicates = {3};
    // A fixed moment instead of the current time, so the comparison at the end is exact.
    state.referenceDate = std::chrono::system_clock::time_point(std::chrono::seconds(1'000'000));
    harness.view.apply(state, true);
    harness.view.onHover({});
    harness.view.onZoom(1);
    harness.view.onSelect(1);
    harness.view.onQuickLook();
    QCOMPARE(calls, (std::vector<std::string>{"hover", "zoom", "select", "quickLook"}));
    QVERIFY(harness.view.useBinaryUnits());
    QVERIFY(harness.view.takesFocusWhenShown());
    QCOMPARE(harness.view.duplicates(), std::unordered_set<int32_t>{3});
    QCOMPARE(harness.view.referenceDate(), state.referenceDate);
}
