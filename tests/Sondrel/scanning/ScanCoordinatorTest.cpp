/*
 * Drives a ScanCoordinator through full scans, folder rescans, cancellation, failures and
 * shutdown, and checks what it tells a recording fake model. A Fixture scripts the listings; a
 * test holds one to freeze the engine midway, acts, then releases it. Control passes between the
 * engine's own thread, utility jobs that run only when the test pumps them, and the event loop
 * that applies results, so assertions usually follow a wait. Holds are set before the scan starts,
 * because a listing already answered can no longer be stopped.
 */
#include "ScanCoordinatorTest.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <future>
#include <mutex>

#include <QTemporaryDir>
#include <QtTest>

#include "FakeScanModel.h"
#include "Sondrel/model/base/GuiExecutor.h"
#include "Sondrel/model/base/ManualExecutor.h"
#include "Sondrel/model/ScanCoordinator.h"
#include "Tarnwick/scan/ScriptedLister.h"
#include "Tarnwick/platform/XdgEnvironment.h"

using namespace Sondrel;
using namespace std::chrono_literals;
using Case = EmptyStateKind::Case;
using Tarnwick::ListingError;
using Tarnwick::ScanResult;
using Tarnwick::ScanRoot;
using TestSupport::fileEntry;
using TestSupport::folderEntry;

namespace {

// Keeps the mounts of the machine that runs the tests out of the scans.
class NoMounts final : public Tarnwick::MountTable {
public:
    std::vector<Tarnwick::MountEntry> mounts() const override { return {}; }
};

// A coordinator over a real session: the root is a real temporary folder, its contents are scripted
// (on the folder's own device), the utility executor runs its jobs when the test says so, and the GUI
// executor is the event loop's.
struct Fixture {
    // Declared first because root is built from its path. Members are destroyed in reverse order,
    // so the coordinator goes before the store, executors and lock it uses, and the folder is
    // removed last.
    QTemporaryDir temp;
    std::string root = temp.path().toStdString() + "/root";
    int32_t device = 0;
    std::shared_ptr<TestSupport::ScriptedLister> lister = std::make_shared<TestSupport::ScriptedLister>();
    std::shared_ptr<FakeScanModel> model = std::make_shared<FakeScanModel>();
    GuiExecutor gui;
    ManualExecutor utility;
    // Read each time the guard callback runs, so a test can flip it between the installation at
    // launch and the one a session makes.
    bool guardInstalls = true;
    // Guards events and saveGate, because the save callback runs off the test's thread: a save may
    // wait for a gate that the test itself opens later.
    std::mutex eventsLock;
    std::vector<std::string> events;
    // While set, saves wait for it.
    std::optional<std::shared_future<void>> saveGate;
    std::shared_ptr<const Tarnwick::ScanStore> store;
    std::unique_ptr<ScanCoordinator> coordinator;

    // Scripts one file beside one subfolder: "f" allocates 4,096 bytes and "g" in "a" 8,192, so
    // the whole tree comes to 12,288. The files exist only in the script; on disk there are just
    // the two folders.
    explicit Fixture(bool withStore = true) {
        std::filesystem::create_directories(root + "/a");
        // Needs the folder created above: the result is dereferenced unchecked, and the scripted
        // entries below must carry this device.
        device = *Tarnwick::ScanScope::listedDeviceOf(root);
        lister->set(root, {folderEntry("a", 2, device), fileEntry("f", 10, 4'096, 3, device)});
        lister->set(root + "/a", {fileEntry("g", 5, 8'192, 4, device)});
        if (withStore) store = makeStore();
        coordinator = std::make_unique<ScanCoordinator>(model, store, environment(), gui, utility);
    }
    // A held listing would keep the engine from ending, so everything is released before shutDown.
    // The queue is drained until a pass runs nothing, which also covers jobs that were queued by
    // other jobs.
    ~Fixture() {
        lister->releaseEverything();
        while (utility.runAll() > 0) {}
        if (coordinator) coordinator->shutDown();
    }

    std::shared_ptr<const Tarnwick::ScanStore> makeStore() {
        const std::string base = temp.path().toStdString();
        // Directory lookups are answered by the lambda instead of the process environment: data,
        // cache and state land below the temporary folder, and every other variable counts as
        // unset.
        const Tarnwick::AppDirectories folders(Tarnwick::XdgEnvironment(
            [base](std::string_view name) -> std::optional<std::string> {
                if (name == "XDG_DATA_HOME") return base + "/data";
                if (name == "XDG_CACHE_HOME") return base + "/cache";
                if (name == "XDG_STATE_HOME") return base + "/state";
                return std::nullopt;
            },
            base + "/home"));
        auto created = Tarnwick::ScanStore::create(folders.applicationSupport() + "/Scans", 10, folders,
                                                   Tarnwick::SystemLog("Tarnwick", "ScanStore", {}));
        return std::make_shared<const Tarnwick::ScanStore>(std::move(created.value()));
    }

    // The callbacks capture this fixture, so the coordinator that receives them must not outlive
    // it.
    ScanEnvironment environment() {
        ScanEnvironment environment;
        environment.lister = lister;
        environment.mounts = std::make_shared<NoMounts>();
        environment.installGuard = [this]() -> std::expected<void, Tarnwick::MaterializationGuardError> {
            if (guardInstalls) return {};
            return std::unexpected(Tarnwick::MaterializationGuardError{EPERM});
        };
        environment.save = [this](const Tarnwick::ScanStore& into, const ScanResult& result) {
            std::optional<std::shared_future<void>> gate;
            {
                // The gate is copied under the lock but waited for outside it; waiting with the
                // lock held would block a test that calls recorded() before opening the gate.
                std::lock_guard guard(eventsLock);
                gate = saveGate;
            }
            if (gate) gate->wait();
            into.saveOrLog(result);
            // Recorded after the store call has returned, so a "saved" event means that the write
            // was tried, not merely asked for.
            record("saved " + result.root.path());
        };
        return environment;
    }

    void record(std::string event) {
        std::lock_guard guard(eventsLock);
        events.push_back(std::move(event));
    }
    // Returns a copy, so a test can compare the list while another save appends to it.
    std::vector<std::string> recorded() {
        std::lock_guard guard(eventsLock);
        return events;
    }

    // Runs the queued background jobs and lets the GUI thread apply what they hand back.
    void settle() {
        // One pass in each direction: jobs queued by the GUI work stay there for the next call,
        // and nothing waits for the engine's thread.
        utility.runAll();
        QCoreApplication::processEvents();
    }
    // Runs the utility jobs before each look at the condition, while qWaitFor turns the event loop
    // between looks, so a chain of job, GUI step and further job moves on. It gives up with false
    // after 20 seconds. A test that must leave jobs queued calls QTest::qWaitFor directly.
    bool waitFor(const std::function<bool()>& condition) {
        return QTest::qWaitFor([&] {
            utility.runAll();
            return condition();
        }, 20'000);
    }
    // Starts a scan of the folder root and waits until it runs.
    void start(const ScanRoot& scanned) {
        coordinator->requestScan(scanned);
        // The request is only accepted at first; the session runs after a utility job and a GUI
        // step. A failed QVERIFY leaves this helper alone, so the calling test goes on with the
        // failure recorded.
        QVERIFY(waitFor([&] { return coordinator->running().has_value(); }));
    }
    // Covers more than running(): isScanning() is also true while the root's status is read and
    // during a rescan. A save can still be outstanding when it turns false.
    bool finished() {
        return waitFor([&] { return !coordinator->isScanning(); });
    }
    // A complete scan of the root, adopted and saved.
    ScanResult scanned() {
        start(ScanRoot::folder(root));
        [[maybe_unused]] const bool ended = finished();
        // "index" is the last of the three calls after a scan (adopt, reload, index) and is waited
        // for separately from the end of the scan.
        waitFor([&] { return !model->calls.empty() && model->calls.back() == "index"; });
        // The caller gets a copy, which keeps describing this scan after the model has adopted
        // another.
        return *model->active;
    }
};

} // namespace

void ScanCoordinatorTest::networkRequestsParkAndAreReplacedOrDropped() {
    Fixture f;
    // Covers both roots below: the first lies under this path, the second is the path itself.
    f.model->networkPaths = {"/net/server"};
    const ScanRoot first = ScanRoot::folder("/net/server/a");
    const ScanRoot second = ScanRoot::volume("/net/server", "uuid-2");
    f.coordinator->requestScan(first);
    QCOMPARE(f.coordinator->awaitingNetworkConfirmation(), first);
    f.coordinator->requestScan(second);
    QCOMPARE(f.coordinator->awaitingNetworkConfirmation(), second);
    QCOMPARE(f.model->openRequests, 0);
    // A parked request leaves no trace of a scan: no last root and no queued job.
    QVERIFY(!f.coordinator->lastRoot());
    QCOMPARE(f.utility.count(), std::size_t(0));

    // The startup disk is tested as "/", which no network volume covers here.
    f.coordinator->setAwaitingNetworkConfirmation(std::nullopt);
    // The listing is held so that the local scan is still running when the network request
    // arrives; a running scan refuses it before it can be parked.
    f.lister->hold(f.root);
    f.start(ScanRoot::folder(f.root));
    f.coordinator->requestScan(first);
    QCOMPARE(f.coordinator->awaitingNetworkConfirmation(), std::nullopt);
}

void ScanCoordinatorTest::refusalsChangeNothing() {
    // While a scan runs.
    {
        Fixture f;
        f.lister->hold(f.root);
        f.start(ScanRoot::folder(f.root));
        const auto problems = f.model->problems;
        f.coordinator->startScan(ScanRoot::folder("/elsewhere"));
        f.coordinator->rescanFolder(f.root + "/a", true);
        QCOMPARE(f.coordinator->lastRoot(), ScanRoot::folder(f.root));
        // The one open request belongs to the scan started above; the refused calls added none.
        QCOMPARE(f.model->openRequests, 1);
        QCOMPARE(f.model->problems.size(), problems.size());
        QVERIFY(!f.coordinator->rescanning());
    }
    // After scanning was switched off, and once the model is gone.
    for (const bool modelGone : {false, true}) {
        Fixture f;
        f.guardInstalls = false;
        // The fixture's pointer is the last owner here, so this works only while the coordinator
        // does not keep the model alive. From here on f.model is null.
        if (modelGone) f.model.reset();
        else f.coordinator->installMaterializationGuard();
        f.coordinator->startScan(ScanRoot::folder(f.root));
        QVERIFY(!f.coordinator->lastRoot());
        QCOMPARE(f.utility.count(), std::size_t(0));
        QVERIFY(!f.coordinator->isScanning());
    }
}

void ScanCoordinatorTest::aRootThatIsGoneFailsAtOnce() {
    Fixture f;
    // This folder was never created, so reading its status fails before a session exists.
    const ScanRoot gone = ScanRoot::folder(f.root + "/deleted");
    f.coordinator->requestScan(gone);
    QVERIFY(f.coordinator->isScanning()); // its status is being read
    QVERIFY(f.finished());
    // The start clears the previous problem, which records the nullopt, and the failure then sets
    // its own. The scanning screen never appears, because no session began.
    QCOMPARE(f.model->problems, (std::vector<std::optional<EmptyStateKind>>{std::nullopt, Case::scanFailed}));
    QCOMPARE(f.model->shown, std::vector<std::string>{"overview"});
    QCOMPARE(f.coordinator->lastRoot(), gone);
    QVERIFY(!f.coordinator->running());
    QCOMPARE(f.coordinator->screen(), nullptr);
}

void ScanCoordinatorTest::guardFailuresSwitchScanningOff() {
    // At launch: nothing starts afterwards, but a network request is still parked.
    {
        Fixture f;
        f.guardInstalls = false;
        f.coordinator->installMaterializationGuard();
        QVERIFY(f.coordinator->scanningDisabled());
        QCOMPARE(f.model->problem, EmptyStateKind(Case::cloudGuardFailed));
        // The network check comes before the check for disabled scanning, so the request still
        // parks. Starting it after the confirmation is what gets refused.
        f.model->networkPaths = {"/net"};
        f.coordinator->requestScan(ScanRoot::folder("/net/a"));
        QCOMPARE(f.coordinator->awaitingNetworkConfirmation(), ScanRoot::folder("/net/a"));
        f.coordinator->setAwaitingNetworkConfirmation(std::nullopt);
        f.coordinator->startScan(ScanRoot::folder("/net/a"));
        QVERIFY(!f.coordinator->isScanning());
    }
    // Reported by the session, after the guard had been installed at launch.
    {
        Fixture f;
        f.coordinator->installMaterializationGuard();
        QVERIFY(!f.coordinator->scanningDisabled());
        // The launch installation has succeeded by now; only the session's own call of the guard
        // sees the changed flag.
        f.guardInstalls = false;
        f.start(ScanRoot::folder(f.root));
        QVERIFY(f.finished());
        QVERIFY(f.coordinator->scanningDisabled());
        QCOMPARE(f.model->problem, EmptyStateKind(Case::cloudGuardFailed));
        // The session did begin, so the scanning screen came up first, but its outcome is neither
        // adopted nor saved.
        QCOMPARE(f.model->shown, (std::vector<std::string>{"scanning", "overview"}));
        QVERIFY(f.model->adopted.empty());
        QVERIFY(f.recorded().empty());
    }
}

void ScanCoordinatorTest::whereTheWindowGoesWhenAScanEnds() {
    // Each row combines where the scan was started from with what the user does while it runs, and
    // lists the screens expected in order. Cancelling wins over the return to Explore, and a user
    // who has moved on is not pulled back.
    struct Row {
        const char* name;
        bool fromExploreOfTheRoot;
        bool userMovesAway;
        bool cancel;
        std::vector<std::string> shown;
    };
    const std::vector<Row> rows{
        {"from the overview", false, false, false, {"scanning", "overview"}},
        {"from explore of the root", true, false, false, {"scanning", "explore"}},
        {"the user moved on", false, true, false, {"scanning"}},
        {"cancelled from explore", true, false, true, {"scanning", "overview"}},
    };
    for (const Row& row : rows) {
        Fixture f;
        if (row.fromExploreOfTheRoot) {
            // Explore needs an open scan of the same root, so one is made first. Its recorded
            // screens and calls are cleared, or they would count towards the scan under test.
            f.model->active = f.scanned();
            f.model->where = FakeScanModel::Screen::explore;
            f.model->shown.clear();
            f.model->calls.clear();
        }
        // Stops the engine halfway, so that moving away or cancelling happens during the scan and
        // not after it.
        f.lister->hold(f.root + "/a");
        f.start(ScanRoot::folder(f.root));
        QCOMPARE(f.coordinator->returnsToExplore(), row.fromExploreOfTheRoot);
        if (row.userMovesAway) f.model->where = FakeScanModel::Screen::other;
        if (row.cancel) {
            f.coordinator->cancel();
            QVERIFY(f.coordinator->userCancelled());
            // Gives the cancel a turn on both executors while the listing is still held; released
            // earlier, the scan could complete first.
            f.settle();
        }
        f.lister->release(f.root + "/a");
        QVERIFY2(f.finished(), row.name);
        QVERIFY2(f.model->shown == row.shown, row.name);
        QVERIFY(f.waitFor([&] { return !f.model->calls.empty() && f.model->calls.back() == "index"; }));
        QCOMPARE(f.model->calls, (std::vector<std::string>{"adopt", "reload", "index"}));
        // The second value tells a final result from a snapshot of a running scan, for which it is
        // false. A cancelled scan is final too, though not completed.
        QVERIFY(f.model->adopted.back().second);
        QCOMPARE(f.model->adopted.back().first.completed, !row.cancel);
        QCOMPARE(f.model->problem, std::nullopt);
        // The screen keeps the final value.
        QVERIFY(f.coordinator->screen() && f.coordinator->screen()->progress());
        QCOMPARE(f.coordinator->progress(), std::nullopt);
        const auto lines = f.model->log.session();
        QVERIFY(std::ranges::any_of(lines, [](const std::string& line) { return line.find("Scan finished (") != std::string::npos; }));
        // Cancelled scans are saved as well. The explore rows scan the same root twice and still
        // leave one summary, so the later save replaces the earlier one.
        QCOMPARE(f.store->summaries().size(), std::size_t(1));
    }
}

void ScanCoordinatorTest::progressReachesTheScreenWhileTheGuiThreadTurns() {
    Fixture f;
    f.model->binary = true;
    f.lister->holdEverything();
    f.start(ScanRoot::folder(f.root));
    // Also read after the scan has ended, so the coordinator must keep this object alive beyond
    // the session.
    ScanningViewModel* screen = f.coordinator->screen();
    QVERIFY(screen);
    QCOMPARE(screen->title(), QString("Scanning root"));
    QVERIFY(screen->useBinaryUnits());
    QCOMPARE(screen->usedBytes(), std::nullopt);
    // The engine is held inside a listing, yet the event loop runs and Pause returns at once.
    bool turned = false;
    // A zero timer fires only when the event loop turns, so it would never set the flag if the
    // engine blocked the GUI thread.
    QTimer::singleShot(0, [&] { turned = true; });
    QVERIFY(QTest::qWaitFor([&] { return turned; }, 5'000));
    screen->controls().pause();
    QVERIFY(!screen->isPaused()); // it learns of the pause from the next value
    QVERIFY(f.waitFor([&] { return screen->isPaused(); }));
    QVERIFY(f.coordinator->progress()->isPaused);
    screen->controls().resume();
    QVERIFY(f.waitFor([&] { return !screen->isPaused(); }));
    f.lister->releaseEverything();
    QVERIFY(f.finished());
    // The two files are "f" in the root and "g" in "a"; the folder itself is not counted.
    QCOMPARE(screen->progress()->files, 2);
    // The window is handed the preview's top level only: "a" and "f", without "a"'s own items.
    const auto& items = screen->progress()->preview.items;
    QCOMPARE(items.size(), std::size_t(2));
    QVERIFY(std::ranges::all_of(items, [](const auto& item) { return item.children.empty(); }));
}

void ScanCoordinatorTest::cancelledScansSetNoProblemAndDeletedRootsDo() {
    struct Row {
        const char* name;
        bool volume;
        bool cancel;
        std::optional<EmptyStateKind> problem;
    };
    // All rows fail in the same way; the kind of root chooses the message, and a cancel suppresses
    // it.
    const std::vector<Row> rows{
        {"deleted folder", false, false, Case::scanFailed},
        {"deleted volume", true, false, Case::volumeEjected},
        {"cancelled, then deleted", true, true, std::nullopt},
    };
    for (const Row& row : rows) {
        Fixture f;
        // The drive goes while /a is read: its listing fails and the root is gone.
        f.lister->hold(f.root + "/a");
        f.lister->fail(f.root + "/a", ListingError::deviceGone());
        f.start(row.volume ? ScanRoot::volume(f.root, "uuid") : ScanRoot::folder(f.root));
        // The engine must be inside this listing before the root is deleted. An earlier deletion
        // could end the scan at its first status read, leaving no partial result to adopt.
        f.lister->waitUntilAsked(f.root + "/a");
        if (row.cancel) {
            f.coordinator->cancel();
            f.settle();
        }
        // Deleted before the release, because the coordinator looks for the root once the scan has
        // ended incomplete.
        std::filesystem::remove_all(f.root);
        f.lister->release(f.root + "/a");
        QVERIFY2(f.finished(), row.name);
        QVERIFY(f.waitFor([&] { return f.model->calls.size() >= 3; }));
        QVERIFY(!f.model->adopted.back().first.completed);
        // One more round, so that a problem reported late would still show up in the cancelled
        // row.
        f.settle();
        QVERIFY2(f.model->problem == row.problem, row.name);
        QCOMPARE(f.store->summaries().size(), std::size_t(1));
    }
}

void ScanCoordinatorTest::theRootOfAnIncompleteScanIsLookedForOnItsDevice() {
    QTemporaryDir temp;
    const std::string folder = temp.path().toStdString();
    const int32_t device = *Tarnwick::ScanScope::listedDeviceOf(folder);
    const std::string link = folder + "/link";
    QCOMPARE(::symlink(folder.c_str(), link.c_str()), 0);
    struct Row {
        ScanRoot root;
        std::set<int32_t> devices;
        bool there;
    };
    // Path and device both count: a missing path is gone even if its device is given, and a
    // readable one is gone if it lies on another device, here device + 1.
    const std::vector<Row> rows{
        {ScanRoot::folder(folder), {device}, true},
        // The empty folder a drive's mount point leaves behind lies on the disk below.
        {ScanRoot::volume(folder, "uuid"), {device + 1}, false},
        {ScanRoot::folder(folder + "/missing"), {device}, false},
        {ScanRoot::folder(link), {device}, true},
        {ScanRoot::startupDisk(), {}, true},
    };
    for (const Row& row : rows) QCOMPARE(ScanCoordinator::rootStillThere(row.root, row.devices), row.there);
}

void ScanCoordinatorTest::storeWorkRunsInTheOrderAsked() {
    Fixture f;
    // Declared after the fixture and so destroyed before it. If a check returns early, the broken
    // promise still wakes the waiting save, and the fixture's shutdown does not hang on it.
    std::promise<void> gate;
    {
        std::lock_guard guard(f.eventsLock);
        f.saveGate = gate.get_future().share();
    }
    f.start(ScanRoot::folder(f.root));
    QVERIFY(f.finished());
    // The save is held; forgetting every saved scan waits for it.
    bool forgotten = false;
    f.coordinator->forgetSavedScans([&] { forgotten = true; });
    // A second scan while the first one's save is still queued.
    f.start(ScanRoot::folder(f.root + "/a"));
    QVERIFY(f.finished());
    // Both scans have ended while the first save is still held: a scan does not wait for its save,
    // but the deletion behind that save does.
    QVERIFY(!forgotten);
    gate.set_value();
    QVERIFY(f.waitFor([&] { return f.recorded().size() == 2; }));
    QVERIFY(f.waitFor([&] { return forgotten; }));
    QCOMPARE(f.recorded(), (std::vector<std::string>{"saved " + f.root, "saved " + f.root + "/a"}));
    f.coordinator->shutDown(); // waits for the queued work
    // Only the second scan is left: the deletion ran after the first save and before the second.
    const auto left = f.store->summaries();
    // Two summaries would mean that the deletion ran before the first save, none that it ran after
    // the second.
    QCOMPARE(left.size(), std::size_t(1));
    QCOMPARE(left.front().root, ScanRoot::folder(f.root + "/a"));
}

void ScanCoordinatorTest::withoutAStoreNothingIsWritten() {
    Fixture f(false);
    // The model gets the same calls without a store; only the save is left out.
    QCOMPARE(f.model->store, nullptr);
    f.scanned();
    QCOMPARE(f.model->calls, (std::vector<std::string>{"adopt", "reload", "index"}));
    QVERIFY(f.recorded().empty());
    bool forgotten = false;
    f.coordinator->forgetSavedScans([&] { forgotten = true; });
    // No event loop turn lies between the call and this check: with nothing to delete, the
    // callback runs before forgetSavedScans returns.
    QVERIFY(forgotten);
}

void ScanCoordinatorTest::rescansReplaceOneFolder() {
    Fixture f;
    const ScanResult open = f.scanned();
    f.model->calls.clear();
    f.model->shown.clear();
    // Adds "h" with 4,096 allocated bytes, so both rescans must arrive at 4,096 + 8,192 + 4,096 =
    // 16,384 for the whole tree.
    f.lister->set(f.root + "/a", {fileEntry("g", 5, 8'192, 4, f.device), fileEntry("h", 7, 4'096, 5, f.device)});
    // The folder alone, and the root as a folder (it never shows the scanning screen).
    for (const std::string& folder : {f.root + "/a", f.root}) {
        const auto generation = f.model->active->tree->generation();
        f.coordinator->rescanFolder(folder, folder == f.root);
        // Set at once, before any queued job has run, so a second request can be refused straight
        // away.
        QCOMPARE(f.coordinator->rescanning(), folder);
        QVERIFY(f.coordinator->isScanning());
        QVERIFY(f.waitFor([&] { return !f.coordinator->rescanning(); }));
        QVERIFY(!f.coordinator->running());
        // A rescan puts a new tree in place of the old one. The copy taken at the start must
        // therefore still report 12,288 further down.
        QVERIFY(f.model->active->tree->generation() != generation);
        QCOMPARE(f.model->active->tree->size(0).allocated, uint64_t(16'384));
        QVERIFY(f.model->adopted.back().second);
        QVERIFY(f.model->shown.empty());
    }
    // One save for the full scan and one for each of the two rescans.
    QVERIFY(f.waitFor([&] { return f.recorded().size() == 3; }));
    QCOMPARE(open.tree->size(0).allocated, uint64_t(12'288));
    // A failed rescan: "Try Again" then scans the open scan again.
    f.coordinator->rescanFolder(f.root + "/not-in-the-tree", true);
    QVERIFY(f.waitFor([&] { return !f.coordinator->rescanning(); }));
    QCOMPARE(f.model->problem, EmptyStateKind(Case::scanFailed));
    // The last root is that of the open scan, not the folder whose rescan failed.
    QCOMPARE(f.coordinator->lastRoot(), ScanRoot::folder(f.root));
}

void ScanCoordinatorTest::rescansThatCannotRunInPlace() {
    // The root without folderOnly is a full scan.
    {
        Fixture f;
        f.scanned();
        // Holds the full scan in its first listing, so that running() can be seen before the scan
        // ends.
        f.lister->hold(f.root);
        f.coordinator->rescanFolder(f.root, false);
        QVERIFY(f.waitFor([&] { return f.coordinator->running().has_value(); }));
        QVERIFY(!f.coordinator->rescanning());
    }
    // A volume now mounted elsewhere: a full scan at its new path, or nothing with folderOnly.
    for (const bool folderOnly : {true, false}) {
        Fixture f;
        ScanResult open = f.scanned();
        // The scan was made as a folder and is relabelled here, since a volume can be found again
        // at another path.
        open.root = ScanRoot::volume(f.root, "uuid");
        f.model->active = open;
        const std::string moved = f.temp.path().toStdString() + "/moved";
        std::filesystem::rename(f.root, moved);
        f.model->movedVolumePath = moved;
        // An empty listing is enough: the check is about the root's new path, not about its
        // contents.
        f.lister->set(moved, {});
        f.coordinator->rescanFolder(f.root + "/a", folderOnly);
        f.settle();
        QVERIFY(!f.coordinator->rescanning());
        if (folderOnly) {
            QVERIFY(!f.coordinator->isScanning());
        } else {
            QVERIFY(f.finished());
            QCOMPARE(f.model->active->root, ScanRoot::volume(moved, "uuid"));
        }
    }
    // A root whose path can no longer be read: dropped, no problem.
    {
        Fixture f;
        f.scanned();
        std::filesystem::remove_all(f.root);
        f.coordinator->rescanFolder(f.root + "/a", false);
        QVERIFY(f.waitFor([&] { return !f.coordinator->rescanning(); }));
        QCOMPARE(f.model->problem, std::nullopt);
        // The one adopted result is that of the full scan above.
        QCOMPARE(f.model->adopted.size(), std::size_t(1));
    }
}

void ScanCoordinatorTest::aRescanOfAScanNoLongerOpenIsDropped() {
    Fixture f;
    // Both scans have the same root, so the rescan's result cannot be matched to the open scan by
    // its root alone.
    const ScanResult earlier = f.scanned();
    f.scanned();
    f.lister->hold(f.root + "/a");
    f.coordinator->rescanFolder(f.root + "/a", false);
    f.coordinator->rescanFolder(f.root, true); // a second one while the first runs: nothing
    QCOMPARE(f.coordinator->rescanning(), f.root + "/a");
    f.coordinator->startScan(ScanRoot::folder(f.root)); // nor a full scan
    QVERIFY(!f.coordinator->running());
    // Another scan is opened meanwhile: the rescan's result is dropped.
    f.model->active = earlier;
    // Counted while the rescan is still held, so any result adopted after the release would change
    // the number.
    const std::size_t adopted = f.model->adopted.size();
    f.lister->release(f.root + "/a");
    QVERIFY(f.waitFor([&] { return !f.coordinator->rescanning(); }));
    QCOMPARE(f.model->adopted.size(), adopted);
    QCOMPARE(f.model->problem, std::nullopt);
}

void ScanCoordinatorTest::exploringWhileScanningAndALateSnapshot() {
    Fixture f;
    f.lister->hold(f.root + "/a");
    f.start(ScanRoot::folder(f.root));
    f.lister->waitUntilAsked(f.root + "/a");
    f.coordinator->exploreWhileScanning(f.root + "/a");
    QVERIFY(f.waitFor([&] { return !f.model->adopted.empty(); }));
    QVERIFY(!f.model->adopted.back().second);
    QVERIFY(!f.model->adopted.back().first.completed);
    QCOMPARE(f.model->shown.back(), "explore:" + f.root + "/a");
    QVERIFY(f.coordinator->running());

    // Asked for just as the scan ends: the snapshot arrives late and is dropped.
    f.coordinator->exploreWhileScanning(std::nullopt);
    // Only looks at the queue and does not pump it, so the snapshot job is still waiting when the
    // scan ends.
    const std::size_t queued = f.utility.count();
    QCOMPARE(queued, std::size_t(1));
    f.lister->release(f.root + "/a");
    // Waits without the fixture's waitFor, which would run the queued snapshot job while the
    // session is still alive.
    QVERIFY(QTest::qWaitFor([&] { return !f.coordinator->running(); }, 20'000));
    f.settle();
    // One early snapshot and the final result; the late snapshot had its chance to run in settle()
    // and would have made three.
    QVERIFY(f.waitFor([&] { return f.model->adopted.size() == 2; }));
    QVERIFY(f.model->adopted.back().first.completed);
    QCOMPARE(f.model->shown.back(), "explore:" + f.root + "/a"); // the window stays in Explore
}

void ScanCoordinatorTest::shutDownEndsAScanAndARescan() {
    {
        Fixture f;
        f.lister->hold(f.root + "/a");
        f.start(ScanRoot::folder(f.root));
        f.lister->waitUntilAsked(f.root + "/a");
        // Releases the listing from a second thread, because shutDown() occupies this one while
        // the engine is still held. The jthread joins at the end of the block, before the fixture
        // is destroyed.
        std::jthread releaser([&] { f.lister->release(f.root + "/a"); });
        f.coordinator->shutDown();
        f.settle();
        // Whatever the ended session still hands back is dropped: no adoption and no save.
        QVERIFY(f.model->adopted.empty());
        QVERIFY(f.recorded().empty());
        f.coordinator->startScan(ScanRoot::folder(f.root));
        QCOMPARE(f.utility.count(), std::size_t(0));
    }
    {
        Fixture f;
        f.scanned();
        // Gives the rescan a folder that the first scan never listed, so the hold can only stop
        // the rescan.
        f.lister->set(f.root + "/a", {folderEntry("b", 9, f.device)});
        f.lister->set(f.root + "/a/b", {});
        f.lister->hold(f.root + "/a/b");
        f.coordinator->rescanFolder(f.root + "/a", true);
        f.utility.runNext(); // the options; the rescan itself waits in the queue
        QCoreApplication::processEvents();
        // The rescan does its listing on the thread that runs the job, so it needs a thread of its
        // own; here it would block before shutDown() could be called.
        std::thread runner([&] { f.utility.runAll(); });
        f.lister->waitUntilAsked(f.root + "/a/b");
        std::jthread releaser([&] { f.lister->release(f.root + "/a/b"); });
        f.coordinator->shutDown();
        // Joined before settle(), so that the rescan job is over and anything it posted gets its
        // turn on the GUI thread before the check.
        runner.join();
        f.settle();
        QCOMPARE(f.model->adopted.size(), std::size_t(1));
    }
}

void ScanCoordinatorTest::anEndedSessionIsLetGoOnTheUtilityExecutor() {
    Fixture f;
    // The baseline counts the owners outside a session, such as the fixture and the coordinator's
    // environment.
    const long before = f.lister.use_count();
    f.start(ScanRoot::folder(f.root));
    QVERIFY(f.lister.use_count() > before); // the running session holds the lister
    // The GUI thread takes the outcome; no utility job runs meanwhile.
    QVERIFY(QTest::qWaitFor([&] { return !f.coordinator->isScanning(); }, 20'000));
    QCOMPARE(f.model->adopted.size(), std::size_t(1));
    QVERIFY(f.lister.use_count() > before);
    f.utility.runAll();
    // Back to the exact baseline, so nothing of the ended session still holds the lister.
    QCOMPARE(f.lister.use_count(), before);
}
