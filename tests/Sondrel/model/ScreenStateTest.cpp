/*
 * Checks what the model tells the screens to show: the background scan line, titles, insight
 * content, empty states and the buttons that go with them. ScreenFixture joins the model to fake
 * scan and insights coordinators and a fixed clock. Tests set the coordinators, the destination
 * and the scans by hand, then read the derived answer. Several walk a table with a new fixture per
 * row, so that no state carries over. Buttons come back as callables that may be empty, so a test
 * checks whether one is offered, or presses it and reads what the fakes recorded.
 */
#include "Sondrel/model/ScreenStateTest.h"

#include <QtTest>

#include "Sondrel/model/ModelFixture.h"
#include "Sondrel/scanning/ScanningViewModel.h"

using namespace Sondrel;
using namespace Sondrel::Testing;
using namespace std::chrono_literals;
using Case = EmptyStateKind::Case;
using Tarnwick::ScanRoot;

namespace {

// A fixed moment for both the scans and the clock, so that the ages in the texts are the same on
// every run.
const AppModel::Date scanDate = AppModel::Date(std::chrono::seconds(1'800'000'000));

// A scanning screen whose progress texts are fixed.
class FixedScreen final : public ScanningViewModel {
public:
    // An empty optional stands for a text that is not known yet; the status line then leaves out
    // that part together with its separator.
    FixedScreen(std::optional<QString> percent, std::optional<QString> remaining)
        : ScanningViewModel(QStringLiteral("Scanning Data")), percent_(std::move(percent)), remaining_(std::move(remaining)) {}
    std::optional<QString> percentText() const override { return percent_; }
    std::optional<QString> remainingText() const override { return remaining_; }

private:
    std::optional<QString> percent_;
    std::optional<QString> remaining_;
};

// The base is constructed first, so model and calls are ready when the member initialisers below
// hand them to the fakes.
struct ScreenFixture : ModelFixture {
    std::shared_ptr<FakeScanCoordinator> scanner = std::make_shared<FakeScanCoordinator>(*model, nullptr, calls);
    std::shared_ptr<FakeInsightsCoordinator> insights = std::make_shared<FakeInsightsCoordinator>(model.get(), calls);

    // The scanner fake exists even when it is not attached, so a test can set it running and show
    // that the model takes no notice. The insights fake is never attached here; tests that need it
    // call setInsights themselves.
    explicit ScreenFixture(bool withScanner = true) {
        if (withScanner) model->setScanner(scanner);
        // Two minutes after scanDate, which is where "2 min ago" in the status line comes from.
        model->clock = [] { return scanDate + 120s; };
    }
    // A result of `root` shown on screen, scanned at scanDate.
    void show(const ScanRoot& root, const std::string& path = "/data") {
        Tarnwick::ScanResult result = resultOf(root, path);
        result.scannedAt = scanDate;
        // Adds to a copy of the current map, so scans shown earlier stay in it and only the active
        // root moves. The setters are used directly, without going through adoptScanResult.
        AppModel::ScanMap scans = model->scans();
        scans.insert_or_assign(root, result);
        model->setScans(std::move(scans));
        model->setActiveRoot(root);
    }
};

// Only the root is filled in; the other fields keep their defaults.
Tarnwick::SavedScanSummary saved(const ScanRoot& root) {
    Tarnwick::SavedScanSummary summary;
    summary.root = root;
    return summary;
}

InsightRow rowAt(const std::string& path) { return InsightRow{path, path, 1, {}, {}, std::nullopt}; }

} // namespace

void ScreenStateTest::aFullScanIsOnScreenOrBehindIt() {
    // A running full scan is on screen if the destination is the scanning screen and behind it
    // otherwise. Rescanning a folder counts as neither, even with the scanning screen as
    // destination.
    const struct {
        bool running;
        bool rescanning;
        Destination destination;
        bool onScreen;
        bool behind;
    } table[] = {
        {true, false, Destination::scanning(), true, false},
        {true, false, Destination::overview(), false, true},
        {true, false, Destination::explore("/x"), false, true},
        {false, true, Destination::scanning(), false, false},
        {false, true, Destination::overview(), false, false},
        {false, false, Destination::overview(), false, false},
    };
    for (const auto& row : table) {
        ScreenFixture f;
        // Every row has a scanning screen, so a missing status text can only come from the state
        // under test. Without such a screen the text would be empty anyway, as the next test
        // shows.
        f.scanner->setScreen(std::make_shared<FixedScreen>(std::nullopt, std::nullopt));
        if (row.running) f.scanner->setRunning(ScanRoot::startupDisk());
        if (row.rescanning) f.scanner->setRescanning("/data/b");
        f.model->setDestination(row.destination);
        // Kept in a named string because name points into it; taking c_str() from the temporary
        // would leave a dangling pointer.
        const std::string description = row.destination.description();
        const char* name = description.c_str();
        QVERIFY2(f.model->isScanningOnScreen() == row.onScreen, name);
        QVERIFY2(f.model->isScanningInBackground() == row.behind, name);
        QVERIFY2(f.model->backgroundScanStatus().has_value() == row.behind, name);
    }
    // "Show" brings the running scan forward, and does nothing without one.
    ScreenFixture f;
    f.model->showRunningScan();
    QVERIFY(f.model->destination() == Destination::overview());
    f.scanner->setRunning(ScanRoot::startupDisk());
    f.model->showRunningScan();
    QVERIFY(f.model->destination() == Destination::scanning());
}

void ScreenStateTest::theBackgroundStatusLineJoinsWhatIsKnown() {
    ScreenFixture f;
    f.scanner->setRunning(ScanRoot::startupDisk());
    // No scanning screen yet: nothing to say.
    QVERIFY(!f.model->backgroundScanStatus());
    f.scanner->setScreen(std::make_shared<FixedScreen>(QStringLiteral("about 42%"), QStringLiteral("about 3 min left")));
    QCOMPARE(*f.model->backgroundScanStatus(), QStringLiteral("Scanning Data \u00b7 about 42% \u00b7 about 3 min left"));
    f.show(ScanRoot::folder("/data"));
    // A scan now stands on screen, so its age is added after the dash: the clock is 120 s past
    // scanDate, which reads as 2 minutes.
    QCOMPARE(*f.model->backgroundScanStatus(),
             QStringLiteral("Scanning Data \u00b7 about 42% \u00b7 about 3 min left \u2014 showing the scan from 2 min ago"));
    // Neither a percentage nor an estimate yet; a clock set before the scan reads "just now".
    f.scanner->setScreen(std::make_shared<FixedScreen>(std::nullopt, std::nullopt));
    f.model->clock = [] { return scanDate - 1h; };
    QCOMPARE(*f.model->backgroundScanStatus(), QStringLiteral("Scanning Data \u2014 showing the scan from just now"));
    // Emptying the map is enough to drop the part about the shown scan; the test does not clear
    // the active root.
    f.model->setScans({});
    QCOMPARE(*f.model->backgroundScanStatus(), QStringLiteral("Scanning Data"));
}

void ScreenStateTest::openingTextsSpeakOnlyOverAnotherScan() {
    ScreenFixture f;
    const ScanRoot photos = ScanRoot::folder("/home/alice/Photos");
    const EmptyStateKind notOpen(Case::scanNotOpen);
    // No scan is being opened yet, so there is no busy text even for this kind.
    QVERIFY(!f.model->emptyStateBusyText(notOpen));
    // Nothing shown: the empty state speaks instead.
    f.model->setOpeningScan(photos);
    QVERIFY(!f.model->openingScanText());
    QCOMPARE(*f.model->emptyStateBusyText(notOpen), QStringLiteral("Opening your last scan\u2026"));
    // The busy text belongs to scanNotOpen; another kind gets none although a scan is being
    // opened.
    QVERIFY(!f.model->emptyStateBusyText(Case::noScanYet));
    f.show(ScanRoot::folder("/data"));
    // The text uses the last part of the path, so /home/alice/Photos becomes "Photos".
    QCOMPARE(*f.model->openingScanText(), QStringLiteral("Opening Photos\u2026"));
    f.show(photos, "/home/alice/Photos");
    // The root being opened is still set, but it is now the one on screen, so there is nothing to
    // announce.
    QVERIFY(!f.model->openingScanText());
}

void ScreenStateTest::titlesFollowTheDestination() {
    Tarnwick::CloudLocation location;
    location.displayName = "Nextcloud";
    // Drives, photos and the scanning screen have no title of their own here and fall back to
    // "Overview". The cloud title is the display name of its location.
    const std::pair<Destination, QString> table[] = {
        {Destination::explore("/a/b"), QStringLiteral("Explore")},
        {Destination::insight(InsightKind::bigForgotten), QStringLiteral("Big & forgotten")},
        {Destination::cloud(location), QStringLiteral("Nextcloud")},
        {Destination::reviewTray(), QStringLiteral("Review Tray")},
        {Destination::drive("id"), QStringLiteral("Overview")},
        {Destination::photos(), QStringLiteral("Overview")},
        {Destination::scanning(), QStringLiteral("Overview")},
        {Destination::overview(), QStringLiteral("Overview")},
    };
    ScreenFixture f;
    for (const auto& [destination, title] : table) {
        f.model->setDestination(destination);
        QCOMPARE(f.model->destinationTitle(), title);
    }
}

void ScreenStateTest::insightContentFollowsTheCheckAndTheRows() {
    const std::vector<InsightRow> rows{rowAt("/data/a")};
    // A group that is only possible is kept apart from the insight rows, and the table below
    // checks when it counts as content.
    DuplicateGroupRow possible;
    possible.id = "possible:/data/a";
    const Tarnwick::DuplicateProgress progress{10, 4, 4096};
    using Phase = DuplicatesPhase::Case;
    // For duplicates the phase decides before the rows do: earlier rows are present while
    // checking, not checked, waiting or failed, and are still not shown. Only when the check is
    // done, or with no coordinator attached, do the rows come through.
    const struct {
        const char* name;
        InsightKind kind;
        std::optional<DuplicatesPhase> phase; // nothing: no insights coordinator
        // Nothing and an empty list differ: without an entry the insight is still computing, while
        // an empty entry was computed and found nothing.
        std::optional<std::vector<InsightRow>> entry;
        // Empty files count as content for emptyFolders alone, and possible groups for duplicates
        // alone. The last row sets both for oldInstallers and still gets "nothing found".
        bool emptyFiles;
        bool possibleDuplicates;
        InsightContent content;
    } table[] = {
        {"checking over earlier rows", InsightKind::duplicates, DuplicatesPhase::checking(progress), rows, false, false,
         InsightContent::checking(progress)},
        {"not checked", InsightKind::duplicates, DuplicatesPhase::of(Phase::notChecked), rows, false, false,
         InsightContent::empty(Case::duplicatesNotChecked)},
        {"waiting for the scan", InsightKind::duplicates, DuplicatesPhase::of(Phase::waitingForScan), rows, false, false,
         InsightContent::empty(Case::duplicatesAfterScan)},
        {"failed", InsightKind::duplicates, DuplicatesPhase::of(Phase::failed), rows, false, false,
         InsightContent::empty(Case::duplicatesFailed)},
        {"done with rows", InsightKind::duplicates, DuplicatesPhase::of(Phase::done), rows, false, false, InsightContent::ofRows(nullptr)},
        {"done, only possible groups", InsightKind::duplicates, DuplicatesPhase::of(Phase::done), std::vector<InsightRow>{}, false,
         true, InsightContent::ofRows(nullptr)},
        {"done, nothing", InsightKind::duplicates, DuplicatesPhase::of(Phase::done), std::vector<InsightRow>{}, false, false,
         InsightContent::empty(EmptyStateKind::nothingFound(InsightKind::duplicates))},
        {"no coordinator", InsightKind::duplicates, std::nullopt, rows, false, false, InsightContent::ofRows(nullptr)},
        {"never computed", InsightKind::bigForgotten, std::nullopt, std::nullopt, false, false, InsightContent::computing()},
        {"nothing found", InsightKind::largestFiles, std::nullopt, std::vector<InsightRow>{}, false, false,
         InsightContent::empty(EmptyStateKind::nothingFound(InsightKind::largestFiles))},
        {"only empty files", InsightKind::emptyFolders, std::nullopt, std::vector<InsightRow>{}, true, false, InsightContent::ofRows(nullptr)},
        {"empty files do not help others", InsightKind::oldInstallers, std::nullopt, std::vector<InsightRow>{}, true, true,
         InsightContent::empty(EmptyStateKind::nothingFound(InsightKind::oldInstallers))},
    };
    for (const auto& row : table) {
        ScreenFixture f;
        if (row.phase) {
            f.model->setInsights(f.insights);
            f.insights->setDuplicatesPhase(*row.phase);
        }
        // Stays null when the row has no entry, and the next line then leaves the model's map
        // untouched.
        const SharedRows entry = row.entry ? sharedRows(*row.entry) : nullptr;
        if (entry) f.model->setInsightRows({{row.kind, entry}});
        if (row.emptyFiles) f.model->setEmptyFiles(sharedRows(rows));
        if (row.possibleDuplicates) f.model->setPossibleDuplicates({possible});
        // Rows are the model's own list, the one stored.
        InsightContent expected = row.content;
        // The table cannot name the list, which is made anew for each row, so ofRows(nullptr) only
        // marks the case and the real pointer is filled in here. With only possible groups this is
        // an empty list, not a null one.
        if (expected.kind == InsightContent::Case::rows) expected.rows = entry;
        QVERIFY2(f.model->insightContent(row.kind) == expected, row.name);
    }
}

void ScreenStateTest::emptyStateRules() {
    const auto overview = Destination::overview();
    const auto explore = Destination::explore();
    const auto insight = Destination::insight(InsightKind::duplicates);
    const auto tray = Destination::reviewTray();
    const std::optional<EmptyStateKind> none;
    const EmptyStateKind failed(Case::scanFailed);
    // The rules in order of rank. Loading hides everything. A problem shows on the Overview, even
    // over a shown scan. A shown scan then needs no empty state, and the tray rows have none
    // either. Saved scans outrank a running scan: Explore then says scanNotOpen and the Overview
    // uses its start screen. Without saved scans, a running scan gives availableAfterScan and an
    // idle model noScanYet.
    const struct {
        const char* name;
        Destination destination;
        bool loading;
        std::optional<EmptyStateKind> problem;
        bool shown;
        bool running;
        bool savedScans;
        bool scanner;
        std::optional<EmptyStateKind> state;
    } table[] = {
        {"loading hides every state", overview, true, failed, false, false, false, true, none},
        {"loading, explore", explore, true, none, false, false, false, true, none},
        {"problem on the Overview over a shown scan", overview, false, failed, true, false, true, true, failed},
        {"problem never on Explore", explore, false, failed, true, false, true, true, none},
        {"problem never on an insight", insight, false, failed, false, false, false, true, EmptyStateKind(Case::noScanYet)},
        {"shown scan", explore, false, none, true, true, false, true, none},
        {"first scan running, overview", overview, false, none, false, true, false, true, EmptyStateKind(Case::availableAfterScan)},
        {"first scan running, insight", insight, false, none, false, true, false, true, EmptyStateKind(Case::availableAfterScan)},
        {"first scan running, tray", tray, false, none, false, true, false, true, none},
        {"no scanner skips the running rule", overview, false, none, false, true, false, false, EmptyStateKind(Case::noScanYet)},
        {"running with saved scans", explore, false, none, false, true, true, true, EmptyStateKind(Case::scanNotOpen)},
        {"no scan yet, explore", explore, false, none, false, false, false, true, EmptyStateKind(Case::noScanYet)},
        {"no scan yet, tray", tray, false, none, false, false, false, true, none},
        {"saved scans, overview shows the start screen", overview, false, none, false, false, true, true, none},
        {"saved scans, insight", insight, false, none, false, false, true, true, EmptyStateKind(Case::scanNotOpen)},
        {"saved scans, tray", tray, false, none, false, false, true, true, none},
    };
    for (const auto& row : table) {
        ScreenFixture f(row.scanner);
        // Set on the fake even in the row where it is not attached. The model then has no scanner
        // to ask, and the expected state is noScanYet instead of availableAfterScan.
        if (row.running) f.scanner->setRunning(ScanRoot::startupDisk());
        if (row.shown) f.show(ScanRoot::folder("/data"));
        if (row.savedScans) f.model->setSavedScans({saved(ScanRoot::startupDisk())});
        f.model->setDestination(row.destination);
        f.model->setIsLoadingSavedScans(row.loading);
        f.model->setScanProblem(row.problem);
        QVERIFY2(f.model->emptyState() == row.state, row.name);
    }
}

void ScreenStateTest::emptyStateButtons() {
    // Which kinds have a button at all.
    const std::pair<EmptyStateKind, bool> offered[] = {
        {Case::noScanYet, true},           {Case::volumeEjected, true},       {Case::scanFailed, true},
        {Case::duplicatesNotChecked, true}, {Case::duplicatesFailed, true},   {Case::scanNotOpen, true},
        {Case::availableAfterScan, true},  {Case::duplicatesAfterScan, false}, {Case::folderUnreadable, false},
        {Case::itemChanged, false},        {Case::cloudGuardFailed, false},   {EmptyStateKind::nothingFound(InsightKind::byType), false},
    };
    // Only a scanner is attached here. The button for duplicatesNotChecked is offered even without
    // an insights coordinator, but not without a scanner, as the next test shows.
    for (const auto& [kind, hasButton] : offered) {
        ScreenFixture f;
        QVERIFY2(static_cast<bool>(f.model->emptyStateAction(kind)) == hasButton, kind.description().c_str());
    }

    ScreenFixture f;
    int pickerCalls = 0;
    // Counts the calls and returns no folder, as if the dialog had been cancelled.
    f.model->folderPicker = [&pickerCalls] {
        ++pickerCalls;
        return std::optional<QUrl>();
    };
    // The first call fetches the button's action and the second pair of brackets presses it.
    f.model->emptyStateAction(Case::noScanYet)();
    QCOMPARE(pickerCalls, 1);

    // Try Again: nothing without a last root; a volume root follows its drive to its new mount path.
    f.model->emptyStateAction(Case::scanFailed)();
    // The button is offered even without a last root, so pressing it has to cope with that and
    // request nothing.
    QVERIFY(f.scanner->requested.empty());
    Tarnwick::VolumeInfo moved;
    moved.id = "uuid-1";
    moved.path = "/media/alice/Backup";
    f.model->setVolumes({moved});
    // The last root still has the old path. The drive is found by its id, uuid-1, which the volume
    // list now places at /media/alice/Backup, and the request has to carry that new path.
    f.scanner->setLastRoot(ScanRoot::volume("/media/Backup", "uuid-1"));
    f.model->emptyStateAction(Case::volumeEjected)();
    QCOMPARE(f.scanner->requested.size(), size_t(1));
    QVERIFY(f.scanner->requested.front() == ScanRoot::volume("/media/alice/Backup", "uuid-1"));

    f.model->setInsights(f.insights);
    f.model->emptyStateAction(Case::duplicatesFailed)();
    QCOMPARE(f.calls->back(), std::string("insights.checkDuplicates -"));

    // Opening the newest saved scan happens on the GUI thread, keeping the screen.
    const ScanRoot data = ScanRoot::folder("/data");
    f.show(data);
    // show() has put the scan into the map; clearing the active root leaves it in memory but not
    // on screen.
    f.model->setActiveRoot(std::nullopt);
    f.model->setSavedScans({saved(data)});
    f.model->setDestination(Destination::insight(InsightKind::byType));
    f.model->emptyStateAction(Case::scanNotOpen)();
    // Still unset right after the press, because the opening is queued and does not run inside the
    // call. QTRY_VERIFY then keeps the event loop running until the root appears or the wait times
    // out.
    QVERIFY(!f.model->activeRoot());
    QTRY_VERIFY(f.model->activeRoot() == data);
    QVERIFY(f.model->destination() == Destination::insight(InsightKind::byType));

    // This button only changes the screen; no scan was set running in this test.
    f.model->emptyStateAction(Case::availableAfterScan)();
    QVERIFY(f.model->destination() == Destination::scanning());

    // A button pressed after its model is gone does nothing.
    auto press = f.model->emptyStateAction(Case::availableAfterScan);
    f.model->setDestination(Destination::overview());
    // The action is still held after this. It has to notice that its model has ended, so it must
    // not rely on a plain pointer to it. No check follows the press: returning normally is the
    // whole test.
    f.model.reset();
    press();
}

void ScreenStateTest::aModelWithoutScannerOffersNoButtons() {
    ScreenFixture f(false);
    // A scan is on screen, so the lack of a scanner is the only reason left for the rescan actions
    // to be missing.
    f.show(ScanRoot::folder("/data"));
    // With a scanner attached, these same kinds each have a button in the table of the test above.
    for (Case kind : {Case::noScanYet, Case::volumeEjected, Case::scanFailed, Case::duplicatesNotChecked, Case::scanNotOpen,
                      Case::availableAfterScan})
        QVERIFY(!f.model->emptyStateAction(kind));
    QVERIFY(!f.model->rescanAction());
    QVERIFY(!f.model->rescanFolderAction());
}

void ScreenStateTest::rescanActionsOnlyWhileTheyCanRun() {
    ScreenFixture f;
    QVERIFY(!f.model->rescanAction()); // no active root
    Tarnwick::VolumeInfo backup;
    backup.id = "uuid-2";
    backup.path = "/media/Backup";
    f.model->setVolumes({backup});
    f.show(ScanRoot::volume("/media/Backup", "uuid-2"));
    // Both actions are fetched while the drive is at /media/Backup and pressed only after it has
    // moved, so a path stored in them would be out of date.
    auto rescan = f.model->rescanAction();
    auto rescanFolder = f.model->rescanFolderAction();
    QVERIFY(rescan && rescanFolder);
    // The root of the moment it is pressed: the drive has moved since the button was made.
    backup.path = "/media/alice/Backup";
    f.model->setVolumes({backup});
    rescan();
    QVERIFY(f.scanner->requested.back() == ScanRoot::volume("/media/alice/Backup", "uuid-2"));
    // The folder action takes its path when pressed and passes it to the scanner, apart from the
    // full scans recorded in requested.
    rescanFolder("/data/b");
    QCOMPARE(f.calls->back(), std::string("scanner.rescan /data/b"));

    // A folder rescan runs: no rescans, yet nothing scans on screen or behind it.
    f.scanner->setRescanning("/data/b");
    QVERIFY(!f.model->rescanAction() && !f.model->rescanFolderAction());
    QVERIFY(!f.model->isScanningOnScreen() && !f.model->isScanningInBackground());
    // Ends the folder rescan, so that the refusal checked next can only come from the missing
    // drive.
    f.scanner->setRescanning(std::nullopt);

    // The drive is gone.
    f.model->setVolumes({});
    // The active root is still set, but its id is no longer in the volume list, and that alone
    // withdraws both actions.
    QVERIFY(!f.model->rescanAction() && !f.model->rescanFolderAction());
}
