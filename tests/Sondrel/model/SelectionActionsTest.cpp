/*
 * Checks what the model acts on for a given screen, selection and row menu, and what copying,
 * revealing, excluding and rescanning then do. Each test builds its own SelectionFixture, which
 * loads one scan and opens an insight screen, then drives the AppModel and reads the effect from
 * its getters, the in-memory pasteboard or the recorded scanner calls. Insight rows count only on
 * an insight screen, so a test that needs another screen sets the destination before it selects. A
 * copy returns whether it wrote something, and a refused one must leave the pasteboard untouched.
 */
#include "Sondrel/model/SelectionActionsTest.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include "Sondrel/explore/ExploreViewModel.h"
#include "Sondrel/model/ExclusionQuestion.h"
#include "Sondrel/model/ModelFixture.h"
#include "Sondrel/model/base/SystemPasteboard.h"

using namespace Sondrel;
using namespace Sondrel::Testing;
using Tarnwick::ScanRoot;

namespace {

// A model showing a scan of /data (a file "a", a folder "b") on an insight screen.
struct SelectionFixture : ModelFixture {
    Tarnwick::ScanResult result = resultOf(ScanRoot::folder("/data"), "/data");
    // Reads result, so it must stay declared below it: members are initialised in declaration
    // order. Rows stamped with this number belong to the tree under test.
    uint64_t generation = result.tree->generation();
    // The cast is unchecked and holds only while the base fixture installs a MemoryPasteboard. The
    // reference stays bound to that first object, so a test that replaces the model's pasteboard
    // must not read board afterwards.
    MemoryPasteboard& board = static_cast<MemoryPasteboard&>(*model->pasteboard);

    SelectionFixture() {
        // The scan is stored under its own root and that same root is made active, so lookups by
        // path go to this tree.
        model->setScans({{result.root, result}});
        model->setActiveRoot(result.root);
        model->setDestination(Destination::insight(InsightKind::largestFiles));
    }
    // Takes the name from what follows the last slash: "/data/b" gives "b". An empty path works
    // too: find_last_of returns npos, adding 1 wraps to 0, and the name is empty. Passing
    // ofGeneration makes a row that belongs to some other scan.
    InsightRow row(const std::string& path, std::optional<uint64_t> ofGeneration = std::nullopt) const {
        const std::string name = path.substr(path.find_last_of('/') + 1);
        return InsightRow{name, path, ofGeneration.value_or(generation), {}, {}, std::nullopt};
    }
};

// Keeps the order of the rows, so a comparison covers both which rows are acted on and in what
// sequence.
std::vector<std::string> pathsOf(const std::vector<InsightRow>& rows) {
    std::vector<std::string> paths;
    for (const InsightRow& row : rows) paths.push_back(row.path());
    return paths;
}

} // namespace

void SelectionActionsTest::rowsActedOnOnAnInsightScreen() {
    SelectionFixture f;
    AppModel& model = *f.model;
    const InsightRow a = f.row("/data/a"), b = f.row("/data/b"), blank = f.row("");
    // The blank row sits between the two real ones, so dropping it must not disturb the order of
    // the others.
    model.setInsightSelection({a, blank, b});
    QCOMPARE(pathsOf(model.actingInsightRows()), (std::vector<std::string>{"/data/a", "/data/b"}));
    QCOMPARE(model.actingNames(), (std::vector<std::string>{"a", "b"}));
    QVERIFY(model.copyRowPaths());
    // Paths are joined by a line break, with none after the last.
    QCOMPARE(f.board.text(), QStringLiteral("/data/a\n/data/b"));
    QVERIFY(model.copyActingNames());
    QCOMPARE(f.board.text(), QStringLiteral("a\nb"));

    // The row menu's rows take the selection's place, except for the path bar.
    model.actingRows = std::vector<InsightRow>{f.row("/data/caf\xe9")};
    // The selection changes while the menu's rows are set. The acting rows still come from the
    // menu, but the path components checked below follow the selection: "/data/b" gives "data" and
    // "b".
    model.setInsightSelection({b});
    QCOMPARE(pathsOf(model.actingInsightRows()), std::vector<std::string>{"/data/caf\xe9"});
    QVERIFY(model.copyRowPaths());
    QCOMPARE(f.board.text(), QStringLiteral("/data/caf\ufffd")); // text cannot hold the byte: its display form
    QCOMPARE(model.selectedRowPathComponents(), (std::vector<std::string>{"data", "b"}));

    // Rows without a path are never acted on, and the pasteboard is left alone.
    model.actingRows = std::vector<InsightRow>{blank, blank};
    // Taken before the refused copies, so that an equal count afterwards shows neither of them
    // cleared the pasteboard first and gave up later.
    const int clears = f.board.clearCount();
    QVERIFY(model.actingInsightRows().empty());
    QVERIFY(model.actingNames().empty());
    QVERIFY(!model.copyRowPaths());
    QVERIFY(!model.copyActingNames());
    QVERIFY(!model.actingNode());
    QCOMPARE(f.board.clearCount(), clears);

    // Off the insight screens rows are not acted on.
    model.actingRows.reset();
    // With the menu's rows gone and a row with a real path selected, an empty answer can only come
    // from the destination.
    model.setDestination(Destination::reviewTray());
    model.setInsightSelection({a});
    QVERIFY(model.actingInsightRows().empty());
    QVERIFY(model.selectedRowPathComponents().empty());
    QVERIFY(!model.actingNode());
}

// Rows lead to a node only when there is exactly one, it has a path, its generation is that of the
// tree, and the tree holds the path. Each failing row of the table breaks one of these conditions.
void SelectionActionsTest::theActingNodeOfRows() {
    SelectionFixture f;
    AppModel& model = *f.model;
    const struct {
        const char* name;
        std::vector<InsightRow> rows;
        std::optional<int32_t> node;
    } table[] = {
        {"one row", {f.row("/data/b")}, 2},
        {"two rows", {f.row("/data/a"), f.row("/data/b")}, std::nullopt},
        {"another generation", {f.row("/data/a", f.generation + 1)}, std::nullopt},
        {"not in the tree", {f.row("/data/gone")}, std::nullopt},
        {"no path", {f.row("")}, std::nullopt},
        {"none", {}, std::nullopt},
    };
    for (const auto& row : table) {
        model.setInsightSelection(row.rows);
        const auto item = model.actingNode();
        // Presence is compared first: a failed check returns from the test, so the item and the
        // expected node are read below only when both exist.
        QVERIFY2(item.has_value() == row.node.has_value(), row.name);
        if (item) {
            QCOMPARE(item->node, *row.node);
            // A node index means something only within its own tree, so the item must carry the
            // scan's tree along with the number.
            QVERIFY(item->tree == f.result.tree);
        }
    }
    model.setScans({});
    // The same row gave node 2 in the table; without a scan there is no tree to find it in.
    model.setInsightSelection({f.row("/data/b")});
    QVERIFY(!model.actingNode());
}

void SelectionActionsTest::exploreSelectionIsActedOn() {
    SelectionFixture f;
    AppModel& model = *f.model;
    model.setDestination(Destination::explore());
    QVERIFY(model.exploreSelectedNodes().empty()); // no Explore model yet
    QVERIFY(!model.copyExplorePaths());
    // From here on the selection is read from this view model, which the test drives directly by
    // path.
    ExploreViewModel& explore = model.exploreModel(f.result);
    explore.setSelectionPath("/data/a");
    // In this tree "/data/a" is node 1 and "/data/b" is node 2.
    QCOMPARE(model.exploreSelectedNodes(), std::vector<int32_t>{1});
    QCOMPARE(model.actingNode()->node, 1);
    QCOMPARE(model.actingNames(), std::vector<std::string>{"a"});
    // One path is the caller's to copy.
    QVERIFY(!model.copyExplorePaths());
    // Still zero since the fixture was built, so both refused copies left the pasteboard alone.
    QCOMPARE(f.board.clearCount(), 0);

    explore.setAlsoSelectedPaths({"/data/b"});
    // The additional path comes out first: "b" before "a", although "a" was selected earlier and
    // has the lower node number. The copied text keeps the same order.
    QCOMPARE(model.actingNames(), (std::vector<std::string>{"b", "a"}));
    QVERIFY(model.copyExplorePaths());
    QCOMPARE(f.board.text(), QStringLiteral("/data/b\n/data/a"));

    // While a filter result is shown nothing is selected for the actions.
    explore.setExtensionFilter(ExtensionFilterResult{});
    // A default-constructed filter result is enough: being set is what counts, not what it
    // contains. The two paths selected above were not cleared by the test, yet no action sees
    // them.
    QVERIFY(model.exploreSelectedNodes().empty());
    QVERIFY(!model.actingNode());
    QVERIFY(model.actingNames().empty());
    QVERIFY(!model.copyExplorePaths());
}

void SelectionActionsTest::copiesReachTheSystemClipboard() {
    SelectionFixture f;
    // Swapped in before the copy, so the text goes through the real clipboard and is read back
    // through Qt instead of the fixture's board.
    f.model->pasteboard = std::make_shared<SystemPasteboard>();
    f.model->setInsightSelection({f.row("/data/a"), f.row("/data/b")});
    QVERIFY(f.model->copyRowPaths());
    QCOMPARE(QGuiApplication::clipboard()->text(QClipboard::Clipboard), QStringLiteral("/data/a\n/data/b"));
}

void SelectionActionsTest::revealOutcomesBecomeProblems() {
    using Outcome = ActionOutcome::Case;
    // Done, cancelled and offline leave no problem. A changed file names its parent folder,
    // "/data" for "/data/a", while a missing folder names itself. A failure carries its message
    // and the affected path, but no folder.
    const struct {
        const char* name;
        ActionOutcome outcome;
        std::string path;
        std::optional<ActionProblem> problem;
    } table[] = {
        {"done", ActionOutcome::of(Outcome::done), "/data/a", std::nullopt},
        {"cancelled", ActionOutcome::of(Outcome::cancelledByUser), "/data/a", std::nullopt},
        {"offline", ActionOutcome::of(Outcome::offline), "/data/a", std::nullopt},
        {"changed file: its folder", ActionOutcome::of(Outcome::changedSinceScan), "/data/a",
         ActionProblem{EmptyStateKind::Case::itemChanged, std::nullopt, std::string("/data"), {}}},
        {"missing folder: itself", ActionOutcome::of(Outcome::missing), "/data/b",
         ActionProblem{EmptyStateKind::Case::itemChanged, std::nullopt, std::string("/data/b"), {}}},
        {"failed", ActionOutcome::failed(QStringLiteral("No file manager answered.")), "/data/a",
         ActionProblem{EmptyStateKind::Case::itemChanged, QStringLiteral("No file manager answered."), std::nullopt, {"/data/a"}}},
    };
    for (const auto& row : table) {
        // A new fixture for each row keeps a problem reported for one row from being taken for the
        // next row's result.
        SelectionFixture f;
        // Dereferenced without a check, so each path in the table must exist in the fixture's
        // tree.
        const int32_t node = *f.result.tree->nodeAtPath(row.path);
        f.model->reportRevealOutcome(row.outcome, ActingNode{node, f.result.tree});
        QVERIFY2(f.model->actionProblem() == row.problem, row.name);
    }
    // A double-click selects the row alone; without item actions nothing more happens.
    SelectionFixture f;
    // Two rows are selected first, so that ending with one shows the double-click replaced the
    // selection and did not add to it.
    f.model->setInsightSelection({f.row("/data/a"), f.row("/data/b")});
    f.model->revealRowInFinder(f.row("/data/b"));
    QCOMPARE(f.model->insightSelection().size(), size_t(1));
    QCOMPARE(f.model->insightSelection().front().path(), std::string("/data/b"));
    // Gives a problem reported later, through the event loop, time to appear before its absence is
    // checked.
    QTest::qWait(10);
    QVERIFY(!f.model->actionProblem());
}

// The callbacks are copied out and kept past the end of the model. While it lives they reach its
// handler, settings and scanner; afterwards they must answer false or do nothing.
void SelectionActionsTest::itemActionCallbacksHoldTheModelWeakly() {
    SelectionFixture f;
    auto scanner = std::make_shared<FakeScanCoordinator>(*f.model, nullptr, f.calls);
    f.model->setScanner(scanner);
    std::vector<std::string> asked;
    f.model->confirmExclusion = [&asked](const std::string& path) {
        asked.push_back(path);
        return true;
    };
    const ItemActions::Callbacks callbacks = f.model->itemActionCallbacks();
    QVERIFY(callbacks.pasteboard == f.model->pasteboard);
    QVERIFY(callbacks.confirmExclude("/data/b"));
    QCOMPARE(asked, std::vector<std::string>{"/data/b"});
    // The trailing slash is dropped on the way in: "/data/b/" is stored as "/data/b".
    callbacks.addExclusion("/data/b/");
    QCOMPARE(f.model->settings().exclusions, std::vector<std::string>{"/data/b"});
    // Adding an exclusion also writes the settings to the store, without a separate save.
    QVERIFY(f.defaults->value(AppSettings::storageKey).isValid());
    callbacks.onRescan("/data/b");
    QCOMPARE(f.calls->back(), std::string("scanner.rescan /data/b"));
    // Compared with the model's own answer, not a fixed value, so the callback has to ask the
    // model.
    QCOMPARE(callbacks.isOffline(), f.model->isActiveRootUnavailable());

    f.model->installItemActions();
    QVERIFY(f.model->itemActions != nullptr);

    // From here each callback runs without its model.
    f.model.reset();
    QVERIFY(!callbacks.isOffline());
    QVERIFY(!callbacks.confirmExclude("/data/b"));
    callbacks.addExclusion("/data/c");
    callbacks.onRescan("/data/c");
    // Still the one path from before the reset: the second confirmation never reached the handler.
    QCOMPARE(asked.size(), size_t(1));
}

void SelectionActionsTest::theExclusionQuestionShowsThePathAsPlainText() {
    // The path contains markup on purpose. If the box read it as rich text, it would show a link
    // in place of the folder's real name.
    const std::string path = "/data/<a href=\"x\">link</a>";
    const auto box = ExclusionQuestion::make(path, nullptr);
    QCOMPARE(box->text(), QStringLiteral("Exclude this folder from scans?"));
    QCOMPARE(box->informativeText(), QString::fromStdString(path));
    // This is the object name Qt itself gives the informative label inside a QMessageBox, so the
    // lookup depends on Qt's internals; the null check below reports it if that name changes.
    const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
    QVERIFY(label != nullptr);
    QCOMPARE(label->textFormat(), Qt::PlainText);
    const auto buttons = box->buttons();
    // Position, role and text are all checked, so swapping the two buttons or their roles fails
    // here.
    QCOMPARE(buttons.size(), 2);
    QCOMPARE(box->buttonRole(buttons.at(0)), QMessageBox::AcceptRole);
    QCOMPARE(buttons.at(0)->text(), QStringLiteral("Exclude"));
    QCOMPARE(box->buttonRole(buttons.at(1)), QMessageBox::RejectRole);
    QCOMPARE(buttons.at(1)->text(), QStringLiteral("Cancel"));
}
