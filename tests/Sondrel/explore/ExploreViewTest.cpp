/*
 * Tests the explore screen as a whole: an ExploreView over a real model, with executors that run
 * jobs only on request. A test changes the model or triggers a callback or button, calls
 * refreshNow() or settle() to bring the view up to date, and then reads the state handed to the
 * map, table, notes and toolbar. Pure layout arithmetic, such as the split and the toolbar fit, is
 * checked with plain numbers. Some tests show a window, because focus and layout need one.
 */
#include "Sondrel/explore/ExploreViewTest.h"

#include <cmath>
#include <limits>

#include <QApplication>
#include <QButtonGroup>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <QtTest>

#include "Sondrel/explore/view/Breadcrumb.h"
#include "Sondrel/explore/view/ExploreSplitArea.h"
#include "Sondrel/explore/view/ExploreSplitHandle.h"
#include "Sondrel/explore/view/ExploreToolbar.h"
#include "Sondrel/explore/ExploreTrees.h"
#include "Sondrel/explore/view/ExploreView.h"
#include "Sondrel/explore/ExploreViewModel.h"
#include "Sondrel/explore/view/ExtensionFilterView.h"
#include "Sondrel/explore/view/FolderOutlineView.h"
#include "Sondrel/explore/view/PathBar.h"
#include "Sondrel/model/base/ManualExecutor.h"
#include "Sondrel/model/base/MemoryPasteboard.h"
#include "Sondrel/scanning/view/EmptyStateView.h"
#include "Sondrel/scanning/view/IncompleteScanNote.h"
#include "Sondrel/shell/kit/ToolbarActions.h"
#include "Sondrel/shell/kit/ToolbarChoiceMenu.h"
#include "Sondrel/shell/kit/ToolbarFilterMenu.h"
#include "Sondrel/shell/state/WindowContext.h"
#include "Sondrel/views/view/TreemapView.h"

using namespace Sondrel;
using namespace ExploreTrees;
using Fit = ExploreToolbar::Fit;

// Lets Fit travel in a QVariant, which addColumn and QFETCH need for the expected column. The
// macro specialises a Qt template, so it has to stand outside any namespace.
Q_DECLARE_METATYPE(Fit)

namespace {

// Each call builds a new tree with the same content, which aNewTreeIsHandedOverOnce uses as the
// result of a rescan. The three txt files are the ones counted by the filter test.
std::shared_ptr<const Tarnwick::ScanTree> sampleTree() {
    return makeTree("/r", {folder("a"), unreadableFolder("locked"), file("top.txt", 4000), folder("a/b"),
                           file("a/x.txt", 3000), file("a/b/z.txt", 2000)});
}

// Passing false for completed gives the result of a scan that did not finish, which brings up the
// incomplete note.
Tarnwick::ScanResult resultOf(std::shared_ptr<const Tarnwick::ScanTree> tree, bool completed = true) {
    Tarnwick::ScanResult result;
    result.tree = std::move(tree);
    result.completed = completed;
    return result;
}

// The screen over its own model and executors; jobs run when the test says so.
struct Fixture {
    // The model is initialised from result.tree before the body moves the result into the inputs.
    // View and model therefore start on the same tree, and the view has no replacement to report.
    explicit Fixture(Tarnwick::ScanResult result = resultOf(sampleTree()), std::optional<QString> offline = std::nullopt,
                     std::optional<std::string> path = std::nullopt)
        : model(result.tree, nullptr, &pasteboard, searching, gui) {
        ExploreInputs inputs;
        inputs.model = &model;
        inputs.scan = std::move(result);
        inputs.background = &background;
        inputs.gui = &gui;
        inputs.offlineNote = std::move(offline);
        inputs.onUnreadableAction = [this] { ++unreadableActions; };
        inputs.onRescan = [this](const std::string& path) { rescans.push_back(path); };
        inputs.onMoveToBin = [this] { ++moves; };
        // Published before the view is built, so the view finds the disk name in the context from
        // the start.
        context.publish(WindowValues{{}, {}, {}, false, QStringLiteral("Sample Disk"), std::nullopt});
        view = std::make_unique<ExploreView>(std::move(inputs), std::move(path), &context);
        view->resize(1200, 700);
    }
    int32_t at(const std::string& below) const { return node(*model.tree(), below); }
    // A job may queue a follow-up on another executor, so all of them are run several times in
    // turn. Four rounds is a fixed limit: a longer chain would leave work pending. The refresh at
    // the end brings the results into the view.
    void settle() {
        for (int round = 0; round < 4; ++round) {
            background.runAll();
            gui.runAll();
            searching.runAll();
            QCoreApplication::processEvents();
        }
        view->refreshNow();
    }
    // Builds inputs for a second view or a later setInputs call over the same model and executors.
    // Callbacks and the offline note stay unset.
    ExploreInputs inputsWith(Tarnwick::ScanResult result) {
        ExploreInputs inputs;
        inputs.model = &model;
        inputs.scan = std::move(result);
        inputs.background = &background;
        inputs.gui = &gui;
        return inputs;
    }

    // The order matters: the model is built with the pasteboard and two executors, and the view
    // holds pointers to the model, the executors and the context. Being last, the view is
    // destroyed first, while all of them still exist.
    MemoryPasteboard pasteboard;
    ManualExecutor searching;
    ManualExecutor background;
    ManualExecutor gui;
    WindowContext context;
    ExploreViewModel model;
    int unreadableActions = 0;
    int moves = 0;
    std::vector<std::string> rescans;
    std::unique_ptr<ExploreView> view;
};

} // namespace

void ExploreViewTest::splitArithmetic() {
    // The handle takes 8 of the 408, and the remaining 400 are shared out: 0.6 gives 240 for the
    // map and 160 for the table.
    const ExploreSplitArea::Frames frames = ExploreSplitArea::splitFrames(408, 0.6);
    QCOMPARE(frames.treemap, 240.0);
    QCOMPARE(frames.handle, 8.0);
    QCOMPARE(frames.table, 160.0);
    // Less height than the handle needs must give an empty map, not a negative height.
    QCOMPARE(ExploreSplitArea::splitFrames(4, 0.6).treemap, 0.0);
    // A divisor held at 1 gives 0.3 here, where 0.3 / 0.5 would be 0.6. The next line shows the
    // normal case, 204 / 408, which uses the full height including the handle.
    QCOMPARE(ExploreSplitArea::dragShare(0.3, 0.5), 0.3);
    QCOMPARE(ExploreSplitArea::dragShare(204, 408), 0.5);

    auto* map = new QWidget;
    auto* table = new QWidget;
    ExploreSplitArea area(map, table);
    // Showing the area makes Qt lay it out, and this attribute keeps the window off the screen.
    area.setAttribute(Qt::WA_DontShowOnScreen);
    area.resize(600, 408);
    area.show();
    QCOMPARE(area.treemapFrame().height(), 240);
    // The map is inset by 10 on every side of its frame: 600 - 20 = 580 wide and 240 - 20 = 220
    // high. The table has no such margin.
    QCOMPARE(map->geometry(), QRect(10, 10, 580, 220));
    QCOMPARE(area.handle()->geometry(), QRect(0, 240, 600, 8));
    QCOMPARE(table->geometry(), QRect(0, 248, 600, 160));
    // Without table and handle the map's frame is the full 408, less the two margins of 10: 388.
    area.setArrangement(ExploreLayout::map, 0.6);
    QVERIFY(table->isHidden() && area.handle()->isHidden());
    QCOMPARE(map->geometry(), QRect(10, 10, 580, 388));
    area.setArrangement(ExploreLayout::list, 0.6);
    QVERIFY(map->isHidden());
    QCOMPARE(table->geometry(), QRect(0, 0, 600, 408));

    // Drags: the model clamps what the area asks for.
    Fixture f;
    // 400 / 408 is about 0.98, which the model cuts to 0.85. The drag to -20 below gives a
    // negative share and ends at 0.15.
    f.view->splitArea()->onSplitDrag(ExploreSplitArea::dragShare(400, 408));
    QCOMPARE(f.model.storedSplit(), 0.85);
    f.view->splitArea()->onSplitDrag(ExploreSplitArea::dragShare(-20, 408));
    QCOMPARE(f.model.storedSplit(), 0.15);
    f.model.setLayout(ExploreLayout::map);
    f.view->refreshNow();
    // With the table hidden, the map is the one that takes the keyboard focus.
    QVERIFY(f.view->treemapState().takesFocus);
    QCOMPARE(f.view->splitArea()->layout(), ExploreLayout::map);
}

void ExploreViewTest::theHandleDragsOnlyPastItsThreshold() {
    QWidget area;
    area.resize(300, 400);
    auto* handle = new ExploreSplitHandle(&area);
    // The handle sits at y = 100 in its parent, which makes its own coordinates and those of the
    // parent easy to tell apart below.
    handle->setGeometry(0, 100, 300, 8);
    std::vector<double> drags;
    handle->onDrag = [&drags](double y) { drags.push_back(y); };
    QCOMPARE(handle->cursor().shape(), Qt::SizeVerCursor);
    QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(50, 4));
    // Built by hand so that the event reports the left button as held. It is 8 away from the press
    // at y = 4, which is still too little to start a drag.
    QMouseEvent small(QEvent::MouseMove, QPointF(50, 12), QPointF(50, 12), Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(handle, &small);
    QVERIFY(drags.empty());
    // At 16 from the press the drag has begun.
    QMouseEvent far(QEvent::MouseMove, QPointF(50, 20), QPointF(50, 20), Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(handle, &far);
    // The callback gets the position in the parent's coordinates, 100 + 20 = 120. There is one
    // value only, so the small move was not reported afterwards.
    QCOMPARE(drags, std::vector<double>{120});
    QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(50, 20));
    QVERIFY(!handle->isDragging());
}

void ExploreViewTest::bothNotesShowOfflineFirst() {
    // An unfinished scan together with an offline text asks for both notes at once.
    Fixture f(resultOf(sampleTree(), false), QStringLiteral("You can browse this saved scan."));
    auto* stack = qobject_cast<QVBoxLayout*>(f.view->layout());
    QVERIFY(!f.view->offlineNote()->isHidden());
    QVERIFY(!f.view->incompleteNote()->isHidden());
    QCOMPARE(f.view->offlineNote()->objectName(), QStringLiteral("offlineNote"));
    QCOMPARE(f.view->incompleteNote()->objectName(), QStringLiteral("incompleteNote"));
    QCOMPARE(f.view->incompleteNote()->text(), QStringLiteral("This scan is incomplete, so some totals are too low."));
    QVERIFY(stack->indexOf(f.view->offlineNote()) < stack->indexOf(f.view->incompleteNote()));
    // The difference of 2 means that exactly one other layout item lies between the notes.
    QCOMPARE(stack->indexOf(f.view->incompleteNote()), stack->indexOf(f.view->offlineNote()) + 2);

    // Both note widgets exist even when there is nothing to say, so they are checked for being
    // hidden and not for being null.
    Fixture plain;
    QVERIFY(plain.view->offlineNote()->isHidden());
    QVERIFY(plain.view->incompleteNote()->isHidden());
}

void ExploreViewTest::anUnreadableFocusShowsItsState() {
    Fixture f;
    f.model.focusNode(f.at("locked"));
    // Applies the model change at once, so the checks below need no event loop.
    f.view->refreshNow();
    QVERIFY(f.view->emptyState() != nullptr);
    QCOMPARE(f.view->emptyState()->kind(), EmptyStateKind(EmptyStateKind::Case::folderUnreadable));
    // The empty state is part of the page on show. Finding the widget alone would not prove that
    // it can be seen.
    QVERIFY(f.view->mainArea()->currentWidget()->isAncestorOf(f.view->emptyState()));
    f.view->emptyState()->actionButton()->click();
    QCOMPARE(f.unreadableActions, 1);
    // Leaving the unreadable folder brings the split area back as the current page.
    f.model.goBack();
    f.view->refreshNow();
    QCOMPARE(f.view->mainArea()->currentWidget(), f.view->splitArea());
}

void ExploreViewTest::aFilterResultReplacesTheFolder() {
    Fixture f;
    f.model.filterByExtension("txt");
    // The search runs on an executor, so there is no result until the jobs have been run.
    f.settle();
    QVERIFY(f.model.extensionFilter().has_value());
    QCOMPARE(f.view->mainArea()->currentWidget(), f.view->filterView());
    // top.txt, a/x.txt and a/b/z.txt: the count reaches into subfolders and does not stop at the
    // items directly in the focus.
    QCOMPARE(f.view->filterView()->result().totalCount, int64_t(3));
    f.view->filterView()->findChild<QPushButton*>(QStringLiteral("clearExtensionFilter"))->click();
    f.view->refreshNow();
    QVERIFY(!f.model.extensionFilter().has_value());
    QCOMPARE(f.view->mainArea()->currentWidget(), f.view->splitArea());

    // Opening a row of the root: the root stays in focus and the item is selected.
    f.model.focusNode(f.at("a"));
    f.model.filterByExtension("txt");
    f.settle();
    f.model.focusNode(0);
    // Only the path is filled in, since that is what openFilterRow uses to find the node in the
    // tree.
    InsightRow top;
    top.setPath("/r/top.txt");
    f.view->openFilterRow(top);
    f.view->refreshNow();
    QCOMPARE(f.model.focusPath(), std::string("/r"));
    QCOMPARE(f.model.selectionPath(), std::optional<std::string>("/r/top.txt"));
    // Opening a row also ends the filter, so the folder with the selected item comes back into
    // view.
    QVERIFY(!f.model.extensionFilter().has_value());
    // A row the tree does not have is ignored.
    InsightRow gone;
    gone.setPath("/r/gone.txt");
    f.view->openFilterRow(gone);
    QCOMPARE(f.model.selectionPath(), std::optional<std::string>("/r/top.txt"));
}

void ExploreViewTest::tileAndTableStayInStep() {
    Fixture f;
    f.view->show();
    f.settle();
    // Calls the callback that the view gave to the map, as a zoom on a tile would. After the
    // refresh, map and table must have the same root.
    f.view->treemapState().onZoom(f.at("a"));
    f.view->refreshNow();
    QCOMPARE(f.model.focusPath(), std::string("/r/a"));
    QCOMPARE(f.view->tableState().root, f.at("a"));
    QCOMPARE(f.view->treemapState().root, f.at("a"));

    // A row selected in the table rings its tile, or the nearest folder that has one.
    f.model.setVisibleTiles({f.at("a/b"), f.at("a/x.txt")});
    f.model.setSelectedNode(f.at("a/x.txt"));
    f.view->refreshNow();
    QCOMPARE(f.view->treemapState().highlighted, std::optional<int32_t>(f.at("a/x.txt")));
    QCOMPARE(f.view->tableState().selection, std::optional<int32_t>(f.at("a/x.txt")));
    // z.txt is not among the visible tiles set above, so the ring goes to its folder a/b.
    f.model.setSelectedNode(f.at("a/b/z.txt"));
    f.view->refreshNow();
    QCOMPARE(f.view->treemapState().highlighted, std::optional<int32_t>(f.at("a/b")));

    // A tile click selects only that item; hover goes to the model.
    f.view->treemapState().onSelect(f.at("a/b"));
    QCOMPARE(f.model.selectionPath(), std::optional<std::string>("/r/a/b"));
    f.view->treemapState().onHover(f.at("a/x.txt"));
    QCOMPARE(f.model.hover(), std::optional<int32_t>(f.at("a/x.txt")));
}

void ExploreViewTest::aNewTreeIsHandedOverOnce() {
    Fixture f;
    QCOMPARE(f.view->treeReplacements(), 0);
    const auto rescanned = sampleTree();
    // The tree has the same content but is a new object, as after a rescan. The refresh passes it
    // on to the model.
    f.view->setInputs(f.inputsWith(resultOf(rescanned)));
    f.view->refreshNow();
    QCOMPARE(f.view->treeReplacements(), 1);
    QCOMPARE(f.model.tree()->generation(), rescanned->generation());
    // The same tree in new inputs is not a replacement, and neither are repeated refreshes.
    // Otherwise each refresh would reset hover, filter and visible tiles in the model.
    f.view->setInputs(f.inputsWith(resultOf(rescanned)));
    f.view->refreshNow();
    f.view->refreshNow();
    QCOMPARE(f.view->treeReplacements(), 1);
}

void ExploreViewTest::aPathIsRevealedAndTheTitleFollowsTheFocus() {
    // The path is revealed while the view is being built, so the focus is right without settle()
    // or a refresh. The file's folder gets the focus and gives the title.
    Fixture f(resultOf(sampleTree()), std::nullopt, std::string("/r/a/x.txt"));
    QCOMPARE(f.model.focusPath(), std::string("/r/a"));
    QCOMPARE(f.model.selectionPath(), std::optional<std::string>("/r/a/x.txt"));
    QCOMPARE(f.view->screenTitle(), QStringLiteral("a"));
    int told = 0;
    f.view->onTitleChanged = [&told] { ++told; };
    // The reveal was recorded as a visit after /r, so there is an entry to go back to.
    f.model.goBack();
    f.view->refreshNow();
    QCOMPARE(f.view->screenTitle(), QStringLiteral("r"));
    // One change of title gives one call.
    QCOMPARE(told, 1);

    // A path that is not in the tree is ignored altogether. The view does not go to its nearest
    // existing parent.
    Fixture missing(resultOf(sampleTree()), std::nullopt, std::string("/r/nowhere"));
    QCOMPARE(missing.model.focusPath(), std::string("/r"));
    QVERIFY(!missing.model.selectionPath());
}

void ExploreViewTest::theRescanScopeFollowsTheFocus() {
    Fixture f;
    // With the root in focus the whole disk is rescanned, under the name published by the context.
    QCOMPARE(f.view->rescanScope(), std::optional(RescanScope::whole(QStringLiteral("Sample Disk"))));
    // Without a disk name the scope uses the name of the root folder. No refresh is needed, as the
    // scope is worked out when it is asked for.
    f.context.publish(WindowValues{});
    QCOMPARE(f.view->rescanScope(), std::optional(RescanScope::whole(QStringLiteral("r"))));
    f.model.focusNode(f.at("a/b"));
    QCOMPARE(f.view->rescanScope(), std::optional(RescanScope::folder(QStringLiteral("b"))));
    // The callback receives the full path of the focus, while the scope shows just its name.
    f.view->toolbarContent().onRescan();
    QCOMPARE(f.rescans, std::vector<std::string>{"/r/a/b"});
}

// Qt Test calls this before toolbarFits and then runs that test once per row. A narrower window
// can give a wider breadcrumb: 900 leaves 140 for it, while at 800 another item gives way and 170
// are free. The view menu of a cloud split costs 135 at 1200 (380 - 245). Zero, negative and NaN
// widths all end at the narrowest fit of 60.
void ExploreViewTest::toolbarFits_data() {
    QTest::addColumn<bool>("viewMenu");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("wanted");
    QTest::addColumn<Fit>("expected");
    QTest::newRow("1200 wide") << false << 1200.0 << 136.0 << Fit{380, true, true, true};
    QTest::newRow("800 wide") << false << 800.0 << 136.0 << Fit{170, false, false, true};
    QTest::newRow("600 wide") << false << 600.0 << 136.0 << Fit{150, false, false, false};
    QTest::newRow("cloud split 1200") << true << 1200.0 << 136.0 << Fit{245, true, true, true};
    QTest::newRow("width 0") << false << 0.0 << 136.0 << Fit{60, false, false, false};
    QTest::newRow("negative") << false << -50.0 << 136.0 << Fit{60, false, false, false};
    QTest::newRow("candidate 2") << false << 900.0 << 136.0 << Fit{140, false, true, true};
    QTest::newRow("not a number")
        << false << std::numeric_limits<double>::quiet_NaN() << 136.0 << Fit{60, false, false, false};
}

void ExploreViewTest::toolbarFits() {
    QFETCH(bool, viewMenu);
    QFETCH(double, width);
    QFETCH(double, wanted);
    QFETCH(Fit, expected);
    const Fit fit = Fit::compute(viewMenu, width, wanted);
    // Width and items are compared apart before the whole, so a failing row shows which of them is
    // wrong.
    QCOMPARE(fit.breadcrumb, expected.breadcrumb);
    QVERIFY(fit.items() == expected.items());
    QVERIFY(fit == expected);
    // A NaN is not equal to itself, so a fit that held one would look changed at every comparison.
    // compute() avoids this by turning a NaN width into 60.
    Fit notANumber = expected;
    notANumber.breadcrumb = std::numeric_limits<double>::quiet_NaN();
    QVERIFY(!(notANumber == notANumber));
}

void ExploreViewTest::wantedBreadcrumbWidths() {
    // The text width is rounded up and capped at 240, then 36 is added with the flag and 6 without
    // it: 100 + 36 = 136, 240 + 6 = 246, and 99.2 becomes 100 + 6 = 106.
    QCOMPARE(ExploreToolbar::wantedWidth(100, true), 136.0);
    QCOMPARE(ExploreToolbar::wantedWidth(400, false), 246.0);
    QCOMPARE(ExploreToolbar::wantedWidth(99.2, false), 106.0);
    const QString huge(10'000, QLatin1Char('w'));
    // The cap holds for real text too: 240 + 36 = 276.
    QCOMPARE(ExploreToolbar::breadcrumbWantedWidth(huge, true), 276.0);
    // A new screen has not been laid out: the narrowest fit and a breadcrumb of 60.
    Fixture f;
    // Shares the fixture's model and context, and is destroyed before them because it is declared
    // later.
    ExploreView fresh(f.inputsWith(resultOf(f.model.tree())), std::nullopt, &f.context);
    QCOMPARE(fresh.toolbarContent().fit, (Fit{60, false, false, false}));
}

void ExploreViewTest::toolbarButtonsAndIdentity() {
    Fixture f;
    const QList<QWidget*> widgets = f.view->toolbarWidgets();
    QCOMPARE(widgets.size(), 1);
    // The test takes over the toolbar widget and deletes it at the end, before the fixture and its
    // view.
    std::unique_ptr<QWidget> owned(widgets.front());
    ExploreToolbar* bar = f.view->toolbar();
    QVERIFY(bar != nullptr);
    QVERIFY(!bar->backButton()->isEnabled());
    QVERIFY(!bar->forwardButton()->isEnabled());
    QCOMPARE(bar->backButton()->objectName(), QStringLiteral("exploreBack"));
    QCOMPARE(bar->forwardButton()->objectName(), QStringLiteral("exploreForward"));
    QVERIFY(bar->viewMenu() == nullptr); // no cloud split
    // The ids in the button group are the ExploreLayout values, so a click can be turned straight
    // into a layout.
    QCOMPARE(bar->layoutGroup()->checkedId(), static_cast<int>(ExploreLayout::split));
    QCOMPARE(bar->filterMenu()->objectName(), QStringLiteral("exploreFilter"));
    QCOMPARE(bar->colorMenu()->objectName(), QStringLiteral("exploreColor"));

    f.model.focusNode(f.at("a"));
    f.view->refreshNow();
    QVERIFY(bar->backButton()->isEnabled());
    QVERIFY(!bar->forwardButton()->isEnabled());
    bar->backButton()->click();
    f.view->refreshNow();
    QCOMPARE(f.model.focusPath(), std::string("/r"));
    QVERIFY(!bar->backButton()->isEnabled());
    QVERIFY(bar->forwardButton()->isEnabled());

    // The layout picker writes the model.
    bar->layoutGroup()->button(static_cast<int>(ExploreLayout::list))->click();
    QCOMPARE(f.model.layout(), ExploreLayout::list);

    // Within a band the trailing items stay; crossing one makes them anew.
    f.view->setAttribute(Qt::WA_DontShowOnScreen);
    f.view->show();
    f.view->resize(1200, 700);
    f.view->refreshNow();
    // A QPointer becomes null when its object is deleted. It can therefore show both that an item
    // was kept and, later, that a replaced one is gone.
    QPointer<ToolbarChoiceMenu> colour = bar->colorMenu();
    QPointer<ToolbarFilterMenu> filter = bar->filterMenu();
    QPointer<ToolbarActions> actions = bar->actions();
    QVERIFY(!colour->compact());
    // 1150 is in the same band as 1200, so the very same objects must remain, not equal copies.
    f.view->resize(1150, 700);
    f.view->refreshNow();
    QCOMPARE(bar->colorMenu(), colour.data());
    QCOMPARE(bar->filterMenu(), filter.data());
    QCOMPARE(bar->actions(), actions.data());
    // 600 is in another band, where the colour menu is built anew in its compact form.
    f.view->resize(600, 700);
    f.view->refreshNow();
    QVERIFY(bar->colorMenu() != colour.data());
    QVERIFY(bar->colorMenu()->compact());
    // The replaced menu is only marked for deletion. Sending the deferred deletes here carries
    // that out, so that the pointer can be checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(colour.isNull());
}

void ExploreViewTest::deleteOnTheMapOrTheTableMovesToTheBin() {
    Fixture fixture;
    fixture.view->show();
    // setFocus() takes effect only in an active window, so the test waits for that before it sends
    // keys.
    QApplication::setActiveWindow(fixture.view.get());
    QVERIFY(QTest::qWaitForWindowActive(fixture.view.get()));
    fixture.settle();
    // The key has to reach the tree view inside the table, because that is the widget that holds
    // the focus.
    auto* rows = fixture.view->table()->findChild<QTreeView*>();
    QVERIFY(rows != nullptr);
    int expected = 0;
    for (QWidget* target : {static_cast<QWidget*>(fixture.view->treemap()), static_cast<QWidget*>(rows)}) {
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Delete);
        // One key press must give exactly one call on either widget, neither swallowed nor handled
        // twice.
        QCOMPARE(fixture.moves, ++expected);
    }
}

void ExploreViewTest::theMapFollowsTheDesktopsReduceMotion() {
    Fixture fixture;
    TreemapView& map = *fixture.view->treemap();
    QVERIFY(!map.reduceMotion());
    // The map must follow at once. There is no refresh between the change in the context and the
    // check.
    fixture.context.setReduceMotion(true);
    QVERIFY(map.reduceMotion());
    fixture.context.setReduceMotion(false);
    QVERIFY(!map.reduceMotion());
}
