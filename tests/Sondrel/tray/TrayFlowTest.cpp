/*
 * Drives the model's tray flows (moving to the Bin, showing files, gathering rows, checking a
 * cleanup) against fakes. Tests build a fresh Flow, set the scripted answers and hooks in its
 * questions, call the model, and then read what the fakes recorded: questions, reports, Bin
 * requests, log lines and scanner calls. Answers have to be set before the model call, because the
 * questions are asked during it. What follows from a rescan can arrive only after the event loop
 * has turned, so those checks wait with the QTRY macros.
 */
#include "Sondrel/tray/TrayFlowTest.h"

#include <QMenu>
#include <QtTest>

#include "Sondrel/insights/view/InsightContextMenu.h"
#include "Sondrel/tray/TrayFlow.h"

using namespace Sondrel;
using namespace Sondrel::Testing;
using Tarnwick::NodeFlags;

namespace {

// The sample folder after a.zip was cleared away outside the app.
std::shared_ptr<const Tarnwick::ScanTree> withoutA() {
    // Every size here matches the sample, so a comparison finds a.zip as the one loss;
    // cleanupCheckWaitsForTheRescanUnderWay expects it as 1000 freed bytes.
    return TrayTree(root())
        .file(root() + "/Downloads/b.zip", 2000)
        .file(root() + "/Downloads/Old/c.zip", 3000)
        .file(root() + "/cloud.bin", 500, NodeFlags::cloudOnly)
        .file(root() + "/other.bin", 100)
        .build();
}

} // namespace


// Passing false starts the flow with the setting for moving to the Bin switched off, so the first
// move has to ask. A refusal ends the call there and leaves the setting off. Agreeing stores the
// setting and goes on to the confirmation within the same call.
void TrayFlowTest::turnOnQuestion() {
    Flow notNow(false);
    notNow.gather({root() + "/other.bin"});
    notNow.questions.turnOn = false;
    // An empty set of paths stands for the whole tray; moveRescanIsUnderWayBeforeTheReport passes
    // one path to move just that item.
    QVERIFY(!notNow.model->moveTrayToBin(*notNow.tray, {}));
    QCOMPARE(notNow.questions.asked, std::vector<QString>{"turnOn"}); // no plan, no confirmation
    QVERIFY(!notNow.model->settings().allowMoveToBin);

    Flow turnOn(false);
    turnOn.gather({root() + "/other.bin"});
    QVERIFY(turnOn.model->moveTrayToBin(*turnOn.tray, {}));
    QCOMPARE(turnOn.questions.asked, (std::vector<QString>{"turnOn", "Move 1 item to the Bin?"}));
    QVERIFY(turnOn.model->settings().allowMoveToBin);
}

// A cancelled move is silent: false comes back, no report is shown and the busy flag is down
// again. That differs from a move that has nothing to do, which does report. The permission given
// earlier stays on.
void TrayFlowTest::cancelMovesNothing() {
    Flow f;
    f.gather({root() + "/other.bin"});
    f.questions.confirm = false;
    QVERIFY(!f.model->moveTrayToBin(*f.tray, {}));
    QVERIFY(f.bin->requests.empty());
    QVERIFY(!f.model->isMovingToBin);
    QVERIFY(f.questions.reports.empty());
    QVERIFY(f.model->settings().allowMoveToBin);
}

void TrayFlowTest::nothingCanBeMoved() {
    Flow f;
    // A cloud-only file and the scanned folder itself are both refused, so no movable item is
    // left. The two refusals are expected as two lines of one report.
    f.gather({root() + "/cloud.bin", root()});
    QVERIFY(!f.model->moveTrayToBin(*f.tray, {}));
    QCOMPARE(f.questions.reports.size(), size_t(1));
    QCOMPARE(f.questions.reports[0].title, QString("Nothing can be moved"));
    QCOMPARE(f.questions.reports[0].message.split('\n').size(), 2);
    QVERIFY(!f.questions.reports[0].hasBinPath);
    QVERIFY(f.bin->requests.empty());
}

// The tray, the tree and the active root can all change before the user answers, so what was
// planned must be checked again after the confirmation. Each case breaks one of the three and
// expects no request to reach the Bin.
void TrayFlowTest::changesWhileTheQuestionIsOpen() {
    const struct {
        const char* name;
        std::function<void(Flow&)> change;
    } cases[] = {
        {"an item leaves", [](Flow& f) { f.tray->remove(root() + "/other.bin"); }},
        {"a new tree", [](Flow& f) { f.adopt(sampleTree()); }},
        {"another root()", [](Flow& f) { f.model->setActiveRoot(std::nullopt); }},
    };
    for (const auto& c : cases) {
        Flow f;
        f.gather({root() + "/other.bin", root() + "/Downloads/a.zip"});
        // The hook runs inside moveTrayToBin, after the plan is made and before the answer is
        // used. It captures by reference, which holds because c and f both outlive that call.
        f.questions.whileConfirming = [&] { c.change(f); };
        QVERIFY2(!f.model->moveTrayToBin(*f.tray, {}), c.name);
        QVERIFY2(f.bin->requests.empty(), c.name);
        QCOMPARE(f.questions.reports.back().title, QString("Nothing was moved"));
        QCOMPARE(f.questions.reports.back().message, QString("The items changed while the question was open. Try again."));
    }
}

// Four items are gathered and three move: the cloud-only file stays behind, which makes the log
// say "3 items" and "1 not moved". The log message carries counts, while the paths travel beside
// it in their own list.
void TrayFlowTest::successLogsReportsAndRescans() {
    Flow f;
    f.withScanner();
    f.gather({root() + "/Downloads/a.zip", root() + "/Downloads/b.zip", root() + "/Downloads/Old/c.zip", root() + "/cloud.bin"});
    f.questions.showInBin = true;
    const std::optional<ReviewTray::MoveResult> result = f.model->moveTrayToBin(*f.tray, {});
    QVERIFY(result);
    QCOMPARE(result->moved.size(), size_t(3));
    QCOMPARE(f.log.lines.back().message, std::string("Moved 3 items to the Bin; 1 not moved"));
    QCOMPARE(f.log.lines.back().paths.size(), size_t(3));
    QCOMPARE(f.questions.reports.back().title, QString("Moved 3 items to the Bin"));
    QVERIFY(f.questions.reports.back().message.contains("rescanning"));
    QVERIFY(f.questions.reports.back().hasBinPath);
    // The three items are shown through one request, not one each.
    QCOMPARE(f.workspace->reveals.size(), size_t(1)); // "Show in Bin"
    QVERIFY(!f.model->isMovingToBin);
    // The moved files lay in Downloads and in Downloads/Old. The upper folder covers both, so one
    // rescan is expected, and it comes after the call has returned.
    QTRY_COMPARE(*f.calls, std::vector<std::string>{"scanner.rescan " + root() + "/Downloads folderOnly"});
}

// "Show in Bin" after a move and "Show All" in the tray wait for the file manager's answer without
// holding anything up; when nothing showed the items, the user is told as a failed Open tells.
void TrayFlowTest::revealsThatNothingShowsAreReported() {
    const std::vector<std::string> gathered{root() + "/Downloads/a.zip", root() + "/Downloads/b.zip"};
    const struct {
        const char* name;
        std::function<void(Flow&)> reveal;
        // The paths the problem has to name. After a move these are the places inside the Bin,
        // since the files have left their old folders; "Show All" names the gathered paths
        // themselves.
        std::vector<std::string> paths;
    } cases[] = {
        {"Show in Bin",
         [](Flow& f) {
             f.questions.showInBin = true;
             QVERIFY(f.model->moveTrayToBin(*f.tray, {}));
         },
         {"/bin/files/a.zip", "/bin/files/b.zip"}},
        {"Show All", [](Flow& f) { f.model->showTrayInFinder(); }, gathered},
    };
    for (const auto& each : cases) {
        for (const bool shown : {true, false}) {
            Flow f;
            f.gather(gathered);
            // Keeps the answer callback in heldReveals instead of calling it, so the state between
            // the request and its answer can be checked.
            f.workspace->holdReveals = true;
            each.reveal(f);
            QVERIFY2(f.workspace->heldReveals.size() == 1, each.name);
            QVERIFY(!f.model->actionProblem());
            // Gives the file manager's answer by hand. With true no problem may appear; with false
            // the model has to set one, and it must not have done so before this point.
            f.workspace->heldReveals.front()(shown);
            if (shown) {
                QVERIFY2(!f.model->actionProblem(), each.name);
                continue;
            }
            const std::optional<ActionProblem> problem = f.model->actionProblem();
            QVERIFY2(problem.has_value(), each.name);
            QCOMPARE(problem->message, std::optional<QString>(QStringLiteral("No file manager could show this item.")));
            QVERIFY(problem->state == EmptyStateKind(EmptyStateKind::Case::itemChanged));
            QCOMPARE(problem->paths, each.paths);
        }
    }
}

// A rescan that leaves the scan with a problem.
class FailingRescans : public FakeScanCoordinator {
public:
    FailingRescans(AppModel& model, CallLog calls) : FakeScanCoordinator(model, nullptr, std::move(calls)), model_(model) {}
    // The problem is set after the base class has done its part, so it is the state that remains
    // when this call returns.
    void rescanFolder(const std::string& path, bool folderOnly) override {
        FakeScanCoordinator::rescanFolder(path, folderOnly);
        model_.setScanProblem(EmptyStateKind::Case::scanFailed);
    }

private:
    // Not owned: the model has to outlive this scanner.
    AppModel& model_;
};

void TrayFlowTest::failedRescanKeepsTheFolderOutOfTheLog() {
    Flow f;
    // The scanner must be in place before the move, because the move is what starts the rescan.
    f.scanner = std::make_shared<FailingRescans>(*f.model, f.calls);
    f.model->setScanner(f.scanner);
    f.gather({root() + "/Downloads/a.zip"});
    QVERIFY(f.model->moveTrayToBin(*f.tray, {}));
    QTRY_VERIFY(f.model->actionProblem());
    // The user reads the folder's name; the log files get its path, which the log redacts.
    QVERIFY(f.model->actionProblem()->message->startsWith("The items went to the Bin, but Downloads couldn't be rescanned"));
    // Unlike the text for the user, the logged message holds the full path, and the same path is
    // listed in paths. The two must agree, since the redactor is given that list to find what it
    // has to replace.
    const FakeDiagnosticsLog::Line& line = f.log.lines.back();
    QVERIFY(line.message.starts_with("Action problem (itemChanged): The items went to the Bin, but /"));
    QCOMPARE(line.paths, std::vector<std::string>{root() + "/Downloads"});
    const std::string written = Tarnwick::PathRedactor("/home/tester", "salt").redactPaths(line.message, line.paths);
    QVERIFY2(written.find("Downloads") == std::string::npos, written.c_str());
    // The words after the path have to survive, so redaction must end where the path ends and not
    // swallow the rest of the sentence.
    QVERIFY(written.find(" couldn't be rescanned, so the map may still show them.") != std::string::npos);
}

// Goes through the states that block a move one after another: an empty tray, a rescan under way
// and a cleanup check under way. Each is lifted before the next is set, so a refusal can be put
// down to one cause.
void TrayFlowTest::moveStaysOffWhileItCannotBeTrusted() {
    Flow f;
    f.model->setDestination(Destination::reviewTray());
    QVERIFY(!f.model->canMoveToBin()); // nothing gathered
    f.gather({root() + "/other.bin"});
    QVERIFY(f.model->canMoveToBin());
    f.withScanner();
    f.scanner->setRescanning(root());
    QVERIFY(!f.model->canMoveToBin());
    // moveTrayToBin refuses by itself, so a caller that did not look at canMoveToBin first is held
    // back too.
    QVERIFY(!f.model->moveTrayToBin(*f.tray, {}));
    QVERIFY(!f.model->canCheckCleanup());
    f.scanner->setRescanning(std::nullopt);
    QVERIFY(f.model->canCheckCleanup());
    // While "Did It Work?" runs no move starts.
    f.model->setIsCheckingCleanup(true);
    QVERIFY(!f.model->moveTrayToBin(*f.tray, {}));
    // Covers both refused moves above: the state is checked before any question, so the user is
    // not asked about a move that cannot start.
    QVERIFY(f.questions.asked.empty());
}

// Of the four rows in the first call one is good, one repeats it, one carries a different
// generation and one has a path the tree lacks. Only the good one may arrive, which the estimate
// of 100 bytes confirms: a repeat counted twice would give 200.
void TrayFlowTest::addingRows() {
    Flow f;
    InsightRow stale = f.row(root() + "/other.bin");
    stale.generation += 1000;
    InsightRow absent = f.row(root() + "/other.bin");
    absent.setPath(root() + "/not there");
    f.model->addRowsToTray(*f.tray, f.tree, {f.row(root() + "/other.bin"), f.row(root() + "/other.bin"), stale, absent});
    // The first call had the repeat within one list; this one repeats an item the tray already
    // holds.
    f.model->addRowsToTray(*f.tray, f.tree, {f.row(root() + "/other.bin")});
    QCOMPARE(trayPaths(*f.tray), std::vector<std::string>{root() + "/other.bin"});
    QCOMPARE(f.tray->estimate(), uint64_t(100));
    QCOMPARE(f.tray->tree(), f.tree);
}

// With an insight on show, moveToBin acts on the selection there and not on the gathered items:
// Downloads is requested although only a.zip is in the tray. The tray must then drop a.zip,
// because its folder has gone.
void TrayFlowTest::selectionElsewhereMovesThroughAScratchTray() {
    Flow f;
    f.gather({root() + "/Downloads/a.zip"});
    f.model->setDestination(Destination::insight(InsightKind::largestFiles));
    f.model->setInsightSelection({f.row(root() + "/Downloads")});
    QCOMPARE(f.model->selectionRows().size(), size_t(1));
    f.model->moveToBin();
    QCOMPARE(f.bin->requests.size(), size_t(1));
    QCOMPARE(f.bin->requests[0].path, root() + "/Downloads");
    QVERIFY(f.tray->items().empty()); // what lay inside went with it

    // A row from another generation cannot be matched to the present tree. The user is told so
    // through actionProblem instead of the move ending without a word.
    InsightRow stale = f.row(root() + "/other.bin");
    stale.generation += 1000;
    f.model->setInsightSelection({stale});
    f.model->moveToBin();
    QVERIFY(f.model->actionProblem());
    QCOMPARE(f.model->actionProblem()->message, std::optional<QString>("These items aren't in this scan any more. Rescan, then try again."));
}

void TrayFlowTest::insightRowMenuGathersAndMoves() {
    // Compares the whole visible text, including the one-character ellipsis, and gives null when
    // no entry matches. The callers below use the result directly, so a renamed entry has to be
    // renamed here as well.
    const auto entry = [](const QMenu& menu, const QString& text) -> QAction* {
        for (QAction* action : menu.actions())
            if (action->text() == text) return action;
        return nullptr;
    };
    Flow f;
    f.model->setDestination(Destination::insight(InsightKind::largestFiles));
    const std::string a = root() + "/Downloads/a.zip", other = root() + "/other.bin";
    const std::vector<InsightRow> rows{f.row(a), f.row(other)};
    // The menu gets no parent, so the unique_ptr is its only owner.
    std::unique_ptr<QMenu> gather(insightContextMenu(rows, *f.model, nullptr));
    entry(*gather, "Add to Review Tray")->trigger();
    QCOMPARE(trayPaths(*f.tray), (std::vector<std::string>{a, other}));

    // While a rescan runs the move is offered, disabled; afterwards it moves the rows and they leave the tray.
    f.withScanner();
    f.scanner->setRescanning(root());
    std::unique_ptr<QMenu> busy(insightContextMenu(rows, *f.model, nullptr));
    QVERIFY(!entry(*busy, "Move to Bin…")->isEnabled());
    f.scanner->setRescanning(std::nullopt);
    // The menu is built again after the rescan has ended, so this checks the enabled state a newly
    // opened menu starts with.
    std::unique_ptr<QMenu> ready(insightContextMenu(rows, *f.model, nullptr));
    QVERIFY(entry(*ready, "Move to Bin…")->isEnabled());
    entry(*ready, "Move to Bin…")->trigger();
    QCOMPARE(f.bin->requests.size(), size_t(2));
    QVERIFY(f.tray->items().empty());
}

// Both cases fit one rule: the first three rows, plus a row marked reviewFirst. A mark at index 3
// adds other.bin as a fourth item. A mark at index 1 is already among the first three, so nothing
// is added and index 3 stays out.
void TrayFlowTest::launchPrefill() {
    const struct {
        int reviewFirstAt;
        std::vector<int> expected;
    } cases[] = {{3, {0, 1, 2, 3}}, {1, {0, 1, 2}}};
    for (const auto& c : cases) {
        Flow f;
        std::vector<std::string> paths = {root() + "/Downloads/a.zip", root() + "/Downloads/b.zip", root() + "/Downloads/Old/c.zip",
                                          root() + "/other.bin", root() + "/cloud.bin"};
        ClutterGroup group;
        for (size_t index = 0; index < paths.size(); ++index) {
            InsightRow row = f.row(paths[index]);
            if (int(index) == c.reviewFirstAt) row.tags = {ItemTag::reviewFirst};
            group.rows.push_back(row);
        }
        f.model->setClutterGroups(sharedGroups({group}));
        f.model->prefillTrayForLaunchScreen();
        std::vector<std::string> expected;
        for (const int index : c.expected) expected.push_back(paths[size_t(index)]);
        QCOMPARE(trayPaths(*f.tray), expected);
    }
}

void TrayFlowTest::cleanupCheck() {
    Flow f;
    // Each rescan finds the same tree again, so the check must end with nothingRemoved as its
    // reason.
    f.withRescans(sampleTree);
    f.gather({root() + "/Downloads/a.zip", root() + "/Downloads/Old/c.zip"});
    std::vector<TrayItem> items = f.tray->items();
    // This item lies outside the scanned folder and has no node in the tree, so it is put in
    // through setItems. It must not cause a rescan.
    items.push_back(TrayItem{"/elsewhere/x", "x", {1, 1}, {10, 10}, {}, {}, {}, TrayItem::Status::unchanged});
    f.tray->setItems(items);
    bool finished = false;
    f.model->checkCleanup([&] { finished = true; });
    // The check may end within the call or later; both are accepted, but it must not be idle
    // without having called back.
    QVERIFY(f.model->isCheckingCleanup() || finished);
    QTRY_VERIFY(finished);
    // The topmost folders only, never above the root(), and nothing outside it.
    QCOMPARE(*f.calls, std::vector<std::string>{"scanner.rescan " + root() + "/Downloads"});
    QVERIFY(!f.model->isCheckingCleanup());
    QVERIFY(f.model->cleanupResult());
    QCOMPARE(f.model->cleanupResult()->reasons, std::vector<CleanupGapReason>{CleanupGapReason::of(CleanupGapReason::Kind::nothingRemoved)});
}

// An item straight inside the scanned folder: its folder is read again as a folder, as after a move, so
// the window stays on the tray where the result is shown; a full scan would leave it for the Overview.
void TrayFlowTest::cleanupCheckKeepsTheWindowWithAnItemAtTheTop() {
    Flow f;
    f.withRescans(sampleTree);
    f.gather({root() + "/other.bin", root() + "/Downloads/a.zip"});
    bool finished = false;
    f.model->checkCleanup([&] { finished = true; });
    QTRY_VERIFY(finished);
    // The root covers Downloads as well, so the two items need one rescan. It carries folderOnly,
    // which the rescan of Downloads in cleanupCheck does not.
    QCOMPARE(*f.calls, std::vector<std::string>{"scanner.rescan " + root() + " folderOnly"});
    QVERIFY(f.model->cleanupResult());
}

// The rescan after a move is under way by the time its report shows, so the tray does not offer "Did It
// Work?" on a tree that still holds what was just moved.
void TrayFlowTest::moveRescanIsUnderWayBeforeTheReport() {
    Flow f;
    f.withRescans(withoutA);
    const std::string a = root() + "/Downloads/a.zip";
    f.gather({a, root() + "/other.bin"});
    // Both start with the value that fails below, so the test also fails if the report, and with
    // it the hook, never comes.
    bool busy = false, offered = true;
    f.questions.whileReporting = [&] {
        busy = f.scanner->isScanning();
        offered = f.model->canCheckCleanup();
    };
    // Only a is moved and other.bin stays gathered. That is why the one rescan is of Downloads and
    // not of the root.
    QVERIFY(f.model->moveTrayToBin(*f.tray, {a}));
    QVERIFY(busy);
    QVERIFY(!offered);
    QTRY_VERIFY(f.model->canCheckCleanup());
    QCOMPARE(*f.calls, std::vector<std::string>{"scanner.rescan " + root() + "/Downloads folderOnly"});
}

// A click that lands while a rescan is under way (the button is redrawn a turn later) is not lost: the
// check waits for that rescan, reads the folder again itself, and measures from when it was asked, even
// though the rescan under way already saw the file gone.
void TrayFlowTest::cleanupCheckWaitsForTheRescanUnderWay() {
    Flow f;
    f.withRescans(withoutA);
    const std::string a = root() + "/Downloads/a.zip";
    f.gather({a});
    // Started by the test itself, so the first recorded call is this one and the second belongs to
    // the check.
    f.scanner->rescanFolder(root() + "/Downloads", true);
    QVERIFY(f.scanner->isScanning());
    bool finished = false;
    f.model->checkCleanup([&] { finished = true; });
    QVERIFY(f.model->isCheckingCleanup());
    QTRY_VERIFY(finished);
    QCOMPARE(*f.calls, (std::vector<std::string>{"scanner.rescan " + root() + "/Downloads folderOnly",
                                                 "scanner.rescan " + root() + "/Downloads"}));
    QVERIFY(!f.model->isCheckingCleanup());
    QVERIFY(f.model->cleanupResult());
    // The 1000 bytes are the size of a.zip. Measured from the tree the first rescan left, which
    // already lacks the file, the result would be 0.
    QCOMPARE(f.model->cleanupResult()->freedFromFiles, uint64_t(1000));
    QVERIFY(f.model->cleanupResult()->reasons.empty());
}

// Without a rescan that replaced the tree, the tree still shows what the user cleared away: the check
// ends without a result rather than report that nothing was removed, and keeps the one shown before.
void TrayFlowTest::cleanupCheckWithoutARescanGivesNoResult() {
    // The two ways to end up without a new tree: the rescan is refused at the start, or it runs
    // and finds a null tree.
    const struct {
        const char* name;
        bool refuse;
        FakeRescans::Found found;
    } cases[] = {
        {"refused", true, withoutA},
        {"failed", false, [] { return std::shared_ptr<const Tarnwick::ScanTree>(); }},
    };
    for (const auto& c : cases) {
        Flow f;
        f.withRescans(c.found).refuse = c.refuse;
        f.gather({root() + "/Downloads/a.zip"});
        // Shown before the check starts, so an overwritten or cleared result can be told from one
        // that was kept.
        const CleanupResult previous{1000, 500, 400, {}};
        f.model->setCleanupResult(previous);
        bool finished = false;
        f.model->checkCleanup([&] { finished = true; });
        // The callback has to come even when there is no result, or whoever waits for it would
        // wait for good.
        QTRY_VERIFY2(finished, c.name);
        QCOMPARE(f.calls->size(), size_t(1));
        QVERIFY2(!f.model->isCheckingCleanup(), c.name);
        QVERIFY2(f.model->cleanupResult() == previous, c.name);
    }
}
