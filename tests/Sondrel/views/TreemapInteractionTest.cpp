/*
 * Checks what the treemap does with pointer, keys, focus, zooming, accessibility and frame time
 * recording. Most tests use PointerHarness, which puts hand-made tiles into a shown view, so that
 * fixed points hit known nodes, and records the callbacks in lists. The zoom and accessibility
 * tests use tiles from real layouts instead and have to run the waiting jobs before they look at
 * the result. The view reports clicks and keys through callbacks; the tests set the highlight
 * themselves.
 */
#include "Sondrel/views/TreemapInteractionTest.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QtTest>

#include "Sondrel/scanning/view/FrameTimeRecorder.h"
#include "Sondrel/views/TreemapHarness.h"
#include "Sondrel/views/view/TreemapTileAccessible.h"
#include "Sondrel/views/view/TreemapTooltip.h"
#include "Sondrel/views/TreemapTrees.h"

using namespace TreemapTrees;
using Sondrel::TreemapMove;
using Sondrel::TreemapView;

namespace {

// A plain folder with two files, a package and a file.
std::shared_ptr<const ScanTree> pointerTree() {
    // The package is built as a folder with contents but flagged, so the tests can tell that it is
    // treated like a file: it is selected, not zoomed into.
    return treeOf({
        plainFolder("folder", {plainFile("inner", 100), plainFile("other", 50)}),
        flagged(plainFolder("Tool.app", {plainFile("bin", 40)}), NodeFlags::package),
        plainFile("file", 30),
    });
}

struct Ids {
    int32_t folder, inner, other, tool, file;
};

// The values are matched to the fields of Ids by position, so both must keep the same order.
Ids idsOf(const ScanTree& tree) {
    return {nodeNamed(tree, "folder"), nodeNamed(tree, "folder/inner"), nodeNamed(tree, "folder/other"),
            nodeNamed(tree, "Tool.app"), nodeNamed(tree, "file")};
}

// The defaults give a top-level tile without a header, the usual case in the tests here.
TreemapTile tile(int32_t id, double x, double y, double w, double h, int64_t depth = 0, bool header = false) {
    return {id, {x, y, w, h}, depth, header};
}

// Hand-made tiles in an 800 x 600 view: the folder with a header and its inner tile, then the package and
// the file in a row; the right part of the view has no tile.
std::vector<TreemapTile> handTiles(const Ids& ids) {
    // The folder covers x 0 to 200, the package 200 to 250 and the file 250 to 300. The inner tile
    // ends at y 122, which leaves folder margin below it. "other" has no tile. The tests' points,
    // such as (260, 50) for the file, depend on these numbers.
    return {tile(ids.folder, 0, 0, 200, 200, 0, true), tile(ids.inner, 4, 22, 100, 100, 1),
            tile(ids.tool, 200, 0, 50, 100), tile(ids.file, 250, 0, 50, 100)};
}

// A shown view (the pointer and keys need a window) holding the hand-made tiles.
struct PointerHarness : TreemapHarness {
    // Declared before ids, because members are initialised in this order and idsOf reads the tree.
    std::shared_ptr<const ScanTree> tree = pointerTree();
    Ids ids = idsOf(*tree);
    std::vector<std::optional<int32_t>> hovers;
    std::vector<int32_t> zooms, selections;
    int quickLooks = 0;

    PointerHarness() : TreemapHarness(QSize(800, 600)) {
        view.setTree(tree);
        finishAll();
        // Comes after finishAll: a layout still waiting would replace the hand-made tiles when it
        // landed.
        view.applyTiles(handTiles(ids), tree, 0);
        view.onHover = [this](std::optional<int32_t> node) { hovers.push_back(node); };
        view.onZoom = [this](int32_t node) { zooms.push_back(node); };
        view.onSelect = [this](int32_t node) { selections.push_back(node); };
        view.onQuickLook = [this] { ++quickLooks; };
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
    }
};

// Delivers the key straight to the widget and returns when it has been handled. Through accepted
// the caller learns whether the widget used the key or let it pass.
void sendKey(QWidget& widget, int key, Qt::KeyboardModifiers modifiers, bool* accepted = nullptr) {
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(&widget, &event);
    if (accepted != nullptr) *accepted = event.isAccepted();
}

} // namespace

void TreemapInteractionTest::hitTestPrefersTheDeeperTileThenTheFirst() {
    PointerHarness h;
    // Turns a missing tile into nullopt, so hits and misses are compared the same way.
    const auto idAt = [&](QPointF p) -> std::optional<int32_t> {
        const TreemapTile* t = h.view.tileAt(p);
        return t != nullptr ? std::optional<int32_t>(t->id) : std::nullopt;
    };
    QCOMPARE(idAt({50, 50}), h.ids.inner);   // inner tile over its folder
    QCOMPARE(idAt({50, 10}), h.ids.folder);  // the header
    QCOMPARE(idAt({150, 150}), h.ids.folder); // the margin below the inner tile
    // x 200 is the folder's right edge and the package's left edge. As the maximum edge lies
    // outside, a shared edge belongs to one tile.
    QCOMPARE(idAt({200, 0}), h.ids.tool);    // minimum edges inside...
    QCOMPARE(idAt({250, 50}), h.ids.file);   // ...maximum edges outside
    QCOMPARE(idAt({350, 50}), std::nullopt);
    // Of two tiles of equal depth the first in order.
    h.view.applyTiles({tile(h.ids.tool, 0, 0, 100, 100), tile(h.ids.file, 50, 50, 100, 100)}, h.tree, 0);
    // The point lies in both tiles, 0 to 100 and 50 to 150, so the order in the list decides.
    QCOMPARE(idAt({75, 75}), h.ids.tool);
}

void TreemapInteractionTest::hoverTellsEachChangeOnceAndTheTooltipFollows() {
    PointerHarness h;
    // Both points lie in the folder's margin below the inner tile, so the second move stays on the
    // same node and must not be reported again.
    QTest::mouseMove(&h.view, QPoint(20, 140));
    QTest::mouseMove(&h.view, QPoint(30, 150));
    QCOMPARE(h.hovers, (std::vector<std::optional<int32_t>>{h.ids.folder}));
    QVERIFY(h.view.tooltip() != nullptr && h.view.tooltip()->isVisible());
    // The tooltip follows the second move, at 14 right of and 16 below the pointer: 30 + 14 = 44
    // and 150 + 16 = 166.
    QCOMPARE(h.view.tooltip()->pos(), QPoint(44, 166));
    // Moving within one tile shifts the tooltip but leaves its content as it was.
    QCOMPARE(h.view.tooltip()->contentChanges(), 1);
    QVERIFY(h.view.hoverOverlay());

    QTest::mouseMove(&h.view, QPoint(50, 50));
    QCOMPARE(h.hovers.size(), 2u);
    QCOMPARE(h.hovers.back(), h.ids.inner);
    QCOMPARE(h.view.tooltip()->contentChanges(), 2);

    // The leave event is sent by hand. It counts as a change to no node: one more report, and both
    // tooltip and overlay go away.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&h.view, &leave);
    QCOMPARE(h.hovers.size(), 3u);
    QCOMPARE(h.hovers.back(), std::nullopt);
    QVERIFY(!h.view.tooltip()->isVisible());
    QVERIFY(!h.view.hoverOverlay());
}

// The rows are for an 800 x 600 view. The tooltip normally starts 14 right of and 16 below the
// pointer; an axis without room flips to the other side, 8 away from the pointer, and never starts
// below 0. The axes are decided separately.
void TreemapInteractionTest::tooltipPlacement_data() {
    QTest::addColumn<QPointF>("pointer");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("origin");
    QTest::newRow("below right") << QPointF(100, 100) << QSize(200, 100) << QPoint(114, 116);
    // 700 + 14 + 200 = 914 is past 800, so x becomes 700 - 200 - 8 = 492.
    QTest::newRow("right edge") << QPointF(700, 100) << QSize(200, 100) << QPoint(492, 116);
    // 550 + 16 + 100 = 666 is past 600, so y becomes 550 - 100 - 8 = 442.
    QTest::newRow("bottom edge") << QPointF(100, 550) << QSize(200, 100) << QPoint(114, 442);
    QTest::newRow("both edges") << QPointF(700, 550) << QSize(200, 100) << QPoint(492, 442);
    // Flipping would give 100 - 900 - 8, which is negative, so the origin is held at 0; the same
    // goes for y.
    QTest::newRow("larger than the view") << QPointF(100, 100) << QSize(900, 700) << QPoint(0, 0);
}

void TreemapInteractionTest::tooltipPlacement() {
    QFETCH(QPointF, pointer);
    QFETCH(QSize, size);
    QFETCH(QPoint, origin);
    QCOMPARE(TreemapView::tooltipOrigin(pointer, size, QSize(800, 600)), origin);
}

void TreemapInteractionTest::clicksZoomFoldersAndSelectTheRest() {
    PointerHarness h;
    // The folder's margin below the inner tile. A plain folder is zoomed into and not selected.
    QTest::mouseClick(&h.view, Qt::LeftButton, {}, QPoint(150, 150));
    QCOMPARE(h.zooms, std::vector<int32_t>{h.ids.folder});
    QTest::mouseClick(&h.view, Qt::LeftButton, {}, QPoint(220, 50));
    QTest::mouseClick(&h.view, Qt::LeftButton, {}, QPoint(260, 50));
    // The inner file is selected, although its folder lies under the same point.
    QTest::mouseClick(&h.view, Qt::LeftButton, {}, QPoint(50, 50));
    QCOMPARE(h.selections, (std::vector<int32_t>{h.ids.tool, h.ids.file, h.ids.inner}));
    // No tile is here, so neither list may grow.
    QTest::mouseClick(&h.view, Qt::LeftButton, {}, QPoint(350, 50));
    QCOMPARE(h.selections.size(), 3u);
    QCOMPARE(h.zooms.size(), 1u);

    // A double click arrives as press, release, double click, release: it acts once.
    h.selections.clear();
    // The events are sent one by one to show that the second press of a double click does not
    // select again.
    QTest::mousePress(&h.view, Qt::LeftButton, {}, QPoint(260, 50));
    QTest::mouseRelease(&h.view, Qt::LeftButton, {}, QPoint(260, 50));
    QTest::mouseDClick(&h.view, Qt::LeftButton, {}, QPoint(260, 50));
    QTest::mouseRelease(&h.view, Qt::LeftButton, {}, QPoint(260, 50));
    QCOMPARE(h.selections, std::vector<int32_t>{h.ids.file});
    QVERIFY(h.view.hasFocus());
}

void TreemapInteractionTest::contextMenuOnlyOverATileWithABuilder() {
    PointerHarness h;
    // Builds the event with the position both in the view and on the screen, as a right click
    // would carry it.
    const auto rightClick = [&](QPoint at) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, h.view.mapToGlobal(at));
        QCoreApplication::sendEvent(&h.view, &event);
    };
    rightClick(QPoint(260, 50)); // no builder: nothing
    QMenu menu;
    menu.addAction("Reveal");
    std::vector<int32_t> asked;
    // The menu stays the test's own; the view merely receives a pointer to it. The list shows for
    // which nodes the builder was asked.
    h.view.onContextMenu = [&](int32_t node) {
        asked.push_back(node);
        return &menu;
    };
    // Beside the tiles the builder is not even asked.
    rightClick(QPoint(350, 50));
    QVERIFY(asked.empty());
    QVERIFY(!menu.isVisible());
    rightClick(QPoint(260, 50));
    QCOMPARE(asked, std::vector<int32_t>{h.ids.file});
    // The menu is already up when the event returns, so the view must open it without waiting for
    // a choice; a blocking call would hold the test here.
    QVERIFY(menu.isVisible());
    menu.hide();
}

void TreemapInteractionTest::spaceOpensQuickLookOnlyWithoutModifiers() {
    PointerHarness h;
    sendKey(h.view, Qt::Key_Space, Qt::NoModifier);
    QCOMPARE(h.quickLooks, 1);
    for (const Qt::KeyboardModifier modifier :
         {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier, Qt::MetaModifier}) {
        bool accepted = true;
        sendKey(h.view, Qt::Key_Space, modifier, &accepted);
        // An unused key has to be left unaccepted, so that others, such as a parent widget, can
        // still act on it.
        QVERIFY(!accepted);
    }
    QCOMPARE(h.quickLooks, 1);
}

void TreemapInteractionTest::arrowsWalkTheTopLevelTiles() {
    PointerHarness h;
    // Nothing is highlighted yet, so the first arrow selects the first top-level tile, whatever
    // its direction.
    sendKey(h.view, Qt::Key_Right, Qt::NoModifier);
    QCOMPARE(h.selections, std::vector<int32_t>{h.ids.folder});
    h.view.setHighlighted(h.ids.folder);
    sendKey(h.view, Qt::Key_Right, Qt::NoModifier);
    // From the folder's centre (100, 100) the package at (225, 50) scores 125 + 2 x 50 = 225 and
    // the file at (275, 50) scores 175 + 2 x 50 = 275; the lower score wins.
    QCOMPARE(h.selections.back(), h.ids.tool);
    h.view.setHighlighted(h.ids.file); // the right-most tile
    sendKey(h.view, Qt::Key_Right, Qt::NoModifier);
    // Nothing lies further right, so no selection is reported and the list keeps its two entries.
    QCOMPARE(h.selections.size(), 2u);
    sendKey(h.view, Qt::Key_Left, Qt::NoModifier);
    // The package is 50 ahead and level with the file; the folder scores 175 + 2 x 50 = 275.
    QCOMPARE(h.selections.back(), h.ids.tool);
    h.view.setHighlighted(h.ids.inner); // inner tiles are never walked: start at the first
    sendKey(h.view, Qt::Key_Down, Qt::NoModifier);
    QCOMPARE(h.selections.back(), h.ids.folder);
    // With a newer layout in flight the keys act on the tiles shown.
    h.resize(QSize(820, 600));
    h.view.setHighlighted(h.ids.folder);
    sendKey(h.view, Qt::Key_Right, Qt::NoModifier);
    // The resize left a layout waiting, and it is not run before the key is sent.
    QCOMPARE(h.selections.back(), h.ids.tool);
}

// The move travels as an int and is cast back in the test, which spares registering the enum with
// Qt.
void TreemapInteractionTest::neighbourScoresAheadPlusTwiceAcross_data() {
    QTest::addColumn<int>("move");
    QTest::addColumn<int>("expected"); // -1: none
    // Tile 3 is nearer, but 60 + 2 x 80 = 220 loses to the 100 of tile 2.
    QTest::newRow("right: straight ahead beats nearer but aside") << int(TreemapMove::right) << 2;
    // Tile 3 also lies upwards, with 80 + 2 x 60 = 200 against the 100 of tile 4.
    QTest::newRow("up") << int(TreemapMove::up) << 4;
    QTest::newRow("left: the only one ahead, however far aside") << int(TreemapMove::left) << 5;
    // Tiles 5 and 6 mirror each other around the centre of node 1, so their scores are equal and
    // the one earlier in the list is taken.
    QTest::newRow("down: equal scores, the first") << int(TreemapMove::down) << 5;
}

void TreemapInteractionTest::neighbourScoresAheadPlusTwiceAcross() {
    QFETCH(int, move);
    QFETCH(int, expected);
    // Node 1 is centred at (150, 150); the scores below are for moves from it.
    const std::vector<TreemapTile> candidates{
        tile(1, 100, 100, 100, 100), tile(2, 200, 100, 100, 100), // right: ahead 100, across 0: 100
        tile(3, 200, 60, 20, 20),                                 // right: ahead 60, across 80: 220
        tile(4, 100, 0, 100, 100),                                // up: ahead 100: 100
        tile(5, 110, 230, 20, 40), tile(6, 170, 230, 20, 40),     // down: ahead 100, across 20 each: 140;
                                                                  // left: 5 is 30 ahead, 100 across: 230
        tile(7, 100.2, 100, 100, 100),                            // right: ahead 0.2, too little
    };
    const auto found = TreemapView::neighbour(1, TreemapMove(move), candidates);
    QCOMPARE(found.value_or(-1), expected);
    // Node 99 has no tile in the list, so there is no place to start from.
    QCOMPARE(TreemapView::neighbour(99, TreemapMove(move), candidates), std::nullopt);
    // Nothing lies right of the right-most tile.
    QCOMPARE(TreemapView::neighbour(2, TreemapMove::right, candidates), std::nullopt);
}

void TreemapInteractionTest::returnAndControlDownOpenFolders() {
    PointerHarness h;
    h.view.setHighlighted(h.ids.file);
    sendKey(h.view, Qt::Key_Return, Qt::NoModifier);
    h.view.setHighlighted(h.ids.tool);
    // Enter on the number pad arrives with the keypad modifier. The node is a package, so even a
    // recognised Enter must not zoom.
    sendKey(h.view, Qt::Key_Enter, Qt::KeypadModifier);
    QVERIFY(h.zooms.empty());
    h.view.setHighlighted(h.ids.folder);
    sendKey(h.view, Qt::Key_Return, Qt::NoModifier);
    // Control with Down opens the highlighted folder just like Return, hence the folder appears
    // twice in the list.
    sendKey(h.view, Qt::Key_Down, Qt::ControlModifier);
    QCOMPARE(h.zooms, (std::vector<int32_t>{h.ids.folder, h.ids.folder}));
    bool accepted = true;
    // Control with another arrow is not used: it neither walks the tiles nor is accepted.
    sendKey(h.view, Qt::Key_Left, Qt::ControlModifier, &accepted);
    QVERIFY(!accepted);
    QVERIFY(h.selections.empty());
}

void TreemapInteractionTest::focusIsNotTakenFromATextField() {
    // Declared before the window, so they are destroyed after it and the view it owns.
    Sondrel::ManualExecutor layouts, gui;
    QWidget window;
    auto* field = new QLineEdit(&window);
    auto* view = new TreemapView(layouts, gui, &window);
    auto* column = new QVBoxLayout(&window);
    column->addWidget(field);
    column->addWidget(view);
    window.show();
    // A widget has keyboard focus only while its window is active, so the test waits for that
    // before it relies on hasFocus.
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    field->setFocus();
    QTRY_VERIFY(field->hasFocus());

    view->setTakesFocusWhenShown(true);
    // Gives a focus request that was put off to the event loop the chance to run; without this the
    // next check could pass too early.
    QCoreApplication::processEvents();
    QVERIFY(field->hasFocus());

    field->clearFocus();
    // Switching off and on again makes a new request, since the flag was already set.
    view->setTakesFocusWhenShown(false);
    view->setTakesFocusWhenShown(true);
    // The focus may arrive only after a turn of the event loop, so this check waits.
    QTRY_VERIFY(view->hasFocus());
}

void TreemapInteractionTest::zoomGrowsFromTheTileOrFades() {
    TreemapHarness h;
    const auto tree = pointerTree();
    const Ids ids = idsOf(*tree);
    h.view.setTree(tree);
    h.finishAll();
    const auto folderTile = std::find_if(h.view.tiles().begin(), h.view.tiles().end(),
                                         [&](const TreemapTile& t) { return t.id == ids.folder; });
    QVERIFY(folderTile != h.view.tiles().end());
    // Copied before zooming, because the new layout replaces the tiles the iterator points into.
    const QRectF source(folderTile->rect.x, folderTile->rect.y, folderTile->rect.width, folderTile->rect.height);

    h.view.zoomTo(ids.folder, true);
    h.finishAll();
    QCOMPARE(h.view.lastZoomEffect(), TreemapView::ZoomEffect::grow);
    // The growth starts from where the folder's tile was before the zoom.
    QCOMPARE(h.view.zoomSource(), source);
    QCOMPARE(h.view.zoomAnimation()->state(), QAbstractAnimation::Running);
    // In milliseconds; a fade takes 150.
    QCOMPARE(h.view.zoomAnimation()->duration(), 250);
    QCOMPARE(h.view.zoomAnimation()->easingCurve().type(), QEasingCurve::BezierSpline);

    h.view.zoomTo(0, true); // out: the root has no tile
    h.finishAll();
    QCOMPARE(h.view.lastZoomEffect(), TreemapView::ZoomEffect::fade);
    QCOMPARE(h.view.zoomAnimation()->duration(), 150);

    // Replaces the check for reduced motion. The same zoom that grew above now fades.
    h.view.reduceMotion = [] { return true; };
    h.view.zoomTo(ids.folder, true);
    h.finishAll();
    QCOMPARE(h.view.lastZoomEffect(), TreemapView::ZoomEffect::fade);
    // The animation needs the event loop to advance, so the check waits for its end.
    QTRY_COMPARE(h.view.zoomAnimation()->state(), QAbstractAnimation::Stopped);
}

void TreemapInteractionTest::accessibilityHasOneButtonPerTile() {
    TreemapHarness h;
    // The sizes add up to 1000, so "a" is 35%. "none" holds 0 bytes and gets no tile, which leaves
    // two buttons for three entries.
    const auto tree = treeOf({plainFile("a", 350), plainFile("b", 650), plainFolder("none", {plainFile("z", 0)})});
    h.view.setTree(tree);
    std::vector<int32_t> selected;
    h.view.onSelect = [&](int32_t node) { selected.push_back(node); };
    h.finishAll();

    QAccessibleInterface* group = QAccessible::queryAccessibleInterface(&h.view);
    QVERIFY(group != nullptr);
    QCOMPARE(group->role(), QAccessible::Grouping);
    QCOMPARE(group->text(QAccessible::Name), QString("Treemap"));
    QCOMPARE(group->childCount(), int(h.view.tiles().size()));
    QCOMPARE(group->childCount(), 2);

    const int32_t a = nodeNamed(*tree, "a");
    int index = -1;
    // The button is looked up by its label, so the test does not depend on the order of the tiles.
    for (int i = 0; i < group->childCount(); ++i)
        if (group->child(i)->text(QAccessible::Name).startsWith("a,")) index = i;
    QVERIFY(index >= 0);
    QAccessibleInterface* button = group->child(index);
    QCOMPARE(button->role(), QAccessible::Button);
    QCOMPARE(button->text(QAccessible::Name), QString("a, 350 bytes, 35% of r"));
    QCOMPARE(group->indexOfChild(button), index);
    QCOMPARE(button->parent(), group);
    const auto& element = h.view.elements()[size_t(index)];
    // Accessibility works in screen coordinates: the element's corner is mapped to the screen and
    // the rectangle is widened to whole pixels.
    QCOMPARE(button->rect(), QRectF(h.view.mapToGlobal(element.rect.topLeft()), element.rect.size()).toAlignedRect());
    // Pressing through accessibility ends in the same callback as a click on the file.
    button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(selected, std::vector<int32_t>{a});

    // The root has no parent, so its label carries no share.
    QCOMPARE(TreemapView::tileAccessibilityLabel(0, *tree, SizeMode::logical, false), QString("r, 1 KB"));
    // File and folder are both 0 bytes; the share must come out as 0% although there is nothing to
    // divide by.
    QCOMPARE(TreemapView::tileAccessibilityLabel(nodeNamed(*tree, "none/z"), *tree, SizeMode::logical, false),
             QString("z, 0 bytes, 0% of none"));

    // No tree, no buttons.
    h.view.setTree(nullptr);
    // The children go at once, without a layout being run.
    QCOMPARE(group->childCount(), 0);
}

void TreemapInteractionTest::pressingAfterTheViewIsGoneDoesNothing() {
    Sondrel::ManualExecutor layouts, gui;
    auto* view = new TreemapView(layouts, gui);
    view->resize(300, 200);
    view->setTree(treeOf({plainFile("a", 350), plainFolder("f", {plainFile("b", 650)})}));
    // The layout jobs run first, because they put the work for the GUI side into the other queue.
    layouts.runAll();
    gui.runAll();
    QAccessibleInterface* group = QAccessible::queryAccessibleInterface(view);
    QVERIFY(group->childCount() > 0);
    // The cast gives access to press, whose result tells whether the press reached a view.
    auto* button = static_cast<Sondrel::TreemapTileAccessible*>(group->child(0));
    QVERIFY(button->press());
    // The button is kept and used beyond the life of its view, as an assistive program may do.
    // From here on it has to notice that the view is gone.
    delete view;
    QVERIFY(!button->press());
    QCOMPARE(button->rect(), QRect());
    // Returns no result, so the check is simply that the call comes back.
    button->doAction(QAccessibleActionInterface::pressAction());
}

void TreemapInteractionTest::hoverAndZoomRecordFrameTimes() {
    PointerHarness h;
    QCOMPARE(h.view.frameRecorder.data(), nullptr); // not asked for at launch
    // The recorder's clock is this variable, so time moves only when the test changes it and the
    // end times can be compared exactly.
    double now = 100;
    // The environment knows no variables and points to a path that does not exist, which keeps the
    // test away from the user's own folders.
    Sondrel::FrameTimeRecorder recorder(
        Tarnwick::AppDirectories(Tarnwick::XdgEnvironment([](std::string_view) { return std::nullopt; }, "/nonexistent")),
        [&] { return now; });
    h.view.frameRecorder = &recorder;
    h.view.hover(QPointF(350, 50)); // no tile: nothing to record
    QVERIFY(!recorder.isRecording());
    h.view.hover(QPointF(260, 50));
    QVERIFY(recorder.isRecording());
    // Hovering a tile asks for half a second: 100 + 0.5.
    QCOMPARE(recorder.until(), 100.5);
    now = 200;
    h.view.zoomTo(h.ids.folder, true);
    h.finishAll();
    // The zoom asks for 0.4 seconds from the new time: 200 + 0.4.
    QCOMPARE(recorder.until(), 200.4);
    // The recorder was created after the harness and is destroyed before it, so the view lets go
    // of it first.
    h.view.frameRecorder = nullptr;
}
