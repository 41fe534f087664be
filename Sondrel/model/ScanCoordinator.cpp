/*
 * Runs disk scans for the model, one at a time. startScan reads the root's options in the
 * background, continueStart builds the session and its screen, a relay thread forwards progress
 * and the outcome, and complete adopts, saves and logs the result. Rescanning a folder takes a
 * shorter path that ends in finishRescan. The coordinator's state changes on the GUI thread; other
 * threads hand it closures guarded by a QPointer. Store work keeps its order on a strand of one
 * thread, and background jobs are counted so that shutDown can wait for them.
 */
#include "Sondrel/model/ScanCoordinator.h"

#include <sys/stat.h>

#include <filesystem>
#include <utility>

#include <QCoreApplication>

#include "Sondrel/model/base/DisplayText.h"
#include "Sondrel/model/base/VolumeCapacity.h"
#include "Sondrel/model/base/TimingLog.h"
#include "Sondrel/model/base/GuiExecutor.h"
#include "Sondrel/model/base/ThreadPoolExecutor.h"
#include "Sondrel/model/AppModelScanLink.h"
#include "Sondrel/reports/DiagnosticsLog.h"
#include "Tarnwick/scan/AdaptiveLister.h"
#include "Tarnwick/scan/MaterializationGuard.h"
#include "Tarnwick/scan/ScanScope.h"
#include "Tarnwick/scan/SystemMountTable.h"

namespace Sondrel {

using Tarnwick::ScanFailure;
using Tarnwick::ScanProgress;
using Tarnwick::ScanResult;
using Tarnwick::ScanRoot;
using Tarnwick::ScanSession;

namespace {

// How long quitting waits for a scan's threads after the scan has ended; a listing stuck on a dead
// network mount must not keep the application from quitting for good.
constexpr auto quitWait = std::chrono::seconds(10);

} // namespace

// One full scan: its session, the thread that relays its progress and outcome, and the newest value
// waiting for the GUI thread.
struct ScanCoordinator::Run {
    ScanRoot root;
    std::shared_ptr<ScanSession> session;
    // The devices the scan's scope allowed at its start, compared afterwards to tell whether the
    // root is still the same volume.
    std::set<int32_t> devices;
    Tarnwick::ScanDuration createdAt{};
    std::thread relay;

    // Guards latest and handOverPending, which the relay thread fills and the GUI thread takes.
    // The root, session, devices and start time are set before the relay starts.
    std::mutex lock;
    std::optional<ScanProgress> latest;
    // True while a closure on its way to the GUI thread has yet to take latest, so a burst of
    // values costs one hand-over.
    bool handOverPending = false;

    void joinRelay() {
        // Both the end of a scan and shutDown come here, and a second join finds nothing joinable.
        // The join must happen before the Run is destroyed, because destroying a joinable
        // std::thread ends the program.
        if (relay.joinable() && relay.get_id() != std::this_thread::get_id()) relay.join();
    }
};

// Jobs on the utility executor that quitting must wait for.
struct ScanCoordinator::Background {
    std::mutex lock;
    std::condition_variable idle;
    int count = 0;

    void waitUntilIdle() {
        std::unique_lock guard(lock);
        // The condition also covers a count that is zero already, when no notification would come.
        idle.wait(guard, [&] { return count == 0; });
    }
};

// The executors are borrowed and must outlive the work queued on them. The strand's single thread
// keeps saves and removals in the order they were asked for.
ScanCoordinator::ScanCoordinator(std::weak_ptr<ScanCoordinatorModel> model,
                                 std::shared_ptr<const Tarnwick::ScanStore> store, ScanEnvironment environment,
                                 Executor& gui, Executor& utility, QObject* parent)
    : QObject(parent), model_(std::move(model)), store_(std::move(store)), environment_(std::move(environment)),
      gui_(&gui), utility_(&utility), background_(std::make_shared<Background>()),
      storeStrand_(std::make_unique<ThreadPoolExecutor>(ThreadPoolExecutor::Priority::utility, 1)) {
    if (auto model = liveModel()) model->setScanStore(store_);
}

// Here the coordinator owns its executors and the link. Members are initialised in the order of
// their declaration, so these three must be declared ahead of model_, gui_ and utility_, which
// refer to them.
ScanCoordinator::ScanCoordinator(AppModel* model, std::shared_ptr<const Tarnwick::ScanStore> store,
                                 ScanEnvironment environment)
    : QObject(nullptr), link_(std::make_shared<AppModelScanLink>(model)), ownGui_(std::make_unique<GuiExecutor>()),
      ownUtility_(std::make_unique<ThreadPoolExecutor>(ThreadPoolExecutor::Priority::utility)), model_(link_),
      store_(std::move(store)), environment_(std::move(environment)), gui_(ownGui_.get()), utility_(ownUtility_.get()),
      background_(std::make_shared<Background>()),
      storeStrand_(std::make_unique<ThreadPoolExecutor>(ThreadPoolExecutor::Priority::utility, 1)) {
    link_->setScanStore(store_);
}

std::shared_ptr<ScanCoordinator> ScanCoordinator::makeSystem(AppModel* model,
                                                             std::shared_ptr<const Tarnwick::ScanStore> store,
                                                             ScanEnvironment environment) {
    return std::make_shared<ScanCoordinator>(model, std::move(store), std::move(environment));
}

// Null for a coordinator built over a ScanCoordinatorModel, which has no link.
AppModel* ScanCoordinator::model() const { return link_ ? link_->model() : nullptr; }

ScanCoordinator::~ScanCoordinator() { shutDown(); }

// Observed state.

const std::optional<ScanProgress>& ScanCoordinator::progress() const {
    observation.access(Property::progress);
    return progress_;
}
const std::optional<ScanRoot>& ScanCoordinator::running() const {
    observation.access(Property::running);
    return running_;
}
const std::optional<std::string>& ScanCoordinator::rescanning() const {
    observation.access(Property::rescanning);
    return rescanning_;
}
bool ScanCoordinator::scanningDisabled() const {
    observation.access(Property::scanningDisabled);
    return scanningDisabled_;
}
ScanningViewModel* ScanCoordinator::screen() const {
    observation.access(Property::screen);
    return screen_.get();
}
const std::optional<ScanRoot>& ScanCoordinator::lastRoot() const {
    observation.access(Property::lastRoot);
    return lastRoot_;
}
const std::optional<ScanRoot>& ScanCoordinator::awaitingNetworkConfirmation() const {
    observation.access(Property::awaitingNetworkConfirmation);
    return awaitingNetworkConfirmation_;
}
void ScanCoordinator::setAwaitingNetworkConfirmation(std::optional<ScanRoot> root) {
    observation.storeOnChange(awaitingNetworkConfirmation_, std::move(root), Property::awaitingNetworkConfirmation);
}
// starting_ covers the gap in which the root's options are read and running_ is still empty. It is
// a plain field, so a change of it alone notifies no observer.
bool ScanCoordinator::isScanning() const { return starting_ || running().has_value() || rescanning().has_value(); }

void ScanCoordinator::setProgress(std::optional<ScanProgress> progress) {
    observation.storeOnChange(progress_, std::move(progress), Property::progress);
}
void ScanCoordinator::setRunning(std::optional<ScanRoot> root) {
    observation.storeOnChange(running_, std::move(root), Property::running);
}
void ScanCoordinator::setRescanning(std::optional<std::string> path) {
    observation.storeOnChange(rescanning_, std::move(path), Property::rescanning);
}
void ScanCoordinator::setScanningDisabled(bool disabled) {
    observation.storeOnChange(scanningDisabled_, disabled, Property::scanningDisabled);
}
void ScanCoordinator::setScreen(std::shared_ptr<ScanningViewModel> screen) {
    observation.storeEveryStore(screen_, std::move(screen), Property::screen);
}
void ScanCoordinator::setLastRoot(std::optional<ScanRoot> root) {
    observation.storeOnChange(lastRoot_, std::move(root), Property::lastRoot);
}

// Starting.

void ScanCoordinator::installMaterializationGuard() {
    // A missing installer counts as a failure, just like one that returns false.
    if (environment_.installGuard && environment_.installGuard()) return;
    setScanningDisabled(true);
    if (auto model = liveModel()) model->setScanProblem(EmptyStateKind::Case::cloudGuardFailed);
}

void ScanCoordinator::requestScan(const ScanRoot& root) {
    auto model = liveModel();
    // A network root is set aside for the user to confirm, or dropped while a scan runs. startScan
    // does not ask, so it is the call for a root already confirmed.
    if (model && model->isOnNetworkVolume(root.path())) {
        if (!running()) setAwaitingNetworkConfirmation(root);
        return;
    }
    startScan(root);
}

void ScanCoordinator::startScan(const ScanRoot& root) {
    auto model = liveModel();
    // Every refusal comes before the first change, so a refused start leaves the last root and the
    // problem on show as they were.
    if (!model || shutDown_ || scanningDisabled_ || running_ || rescanning_ || starting_) return;
    setLastRoot(root);
    model->advanceOpenRequest();
    model->setScanProblem(std::nullopt);
    starting_ = true;
    // Ties later answers to this start: options read for an older start are dropped, and so is an
    // older check of the root.
    const uint64_t start = ++startCount_;
    // The root's status is read off the GUI thread: a network server that stops answering must not
    // freeze the window.
    runInBackground([this, guard = QPointer<ScanCoordinator>(this), root, environment = environment_,
                     exclusions = model->exclusions(), start] {
        auto options = ScanCoordinator::options(root, environment, exclusions);
        // gui_ is reached through the bare this on a utility thread, which relies on shutDown
        // waiting for background jobs before the destructor ends. The guard is tested on the GUI
        // thread.
        gui_->run([guard, root, options = std::move(options), start]() mutable {
            if (guard && guard->startCount_ == start) guard->continueStart(root, std::move(options));
        });
    });
}

void ScanCoordinator::continueStart(const ScanRoot& root, std::optional<Tarnwick::ScanOptions> options) {
    // Cleared ahead of the early returns; left set, it would block every later scan.
    starting_ = false;
    auto model = liveModel();
    if (!model || shutDown_) return;
    if (!options) {
        model->setScanProblem(EmptyStateKind::Case::scanFailed);
        model->showOverview();
        return;
    }
    const auto active = model->activeScan();
    // Decided now, because showScanning() below changes the screen. Only an explorer that was open
    // on this same root is returned to.
    returnsToExplore_ = model->screen() == ScanCoordinatorModel::Screen::explore && active && active->root == root;
    const std::optional<uint64_t> used = volumeUsedBytes(root);

    auto run = std::make_shared<Run>();
    run->root = root;
    // Copied before the options are moved into the session.
    run->devices = options->scope.allowedDevices;
    run->createdAt = Tarnwick::SystemScanClock::now();
    run->session = std::make_shared<ScanSession>(root, std::move(*options), environment_.lister,
                                                 std::make_shared<Tarnwick::SystemScanClock>(), used);
    run_ = run;
    setRunning(root);
    setProgress(std::nullopt);
    userCancelled_ = false;

    const QPointer<ScanCoordinator> guard(this);
    // The screen is shared and may outlast the coordinator; its controls then do nothing.
    ScanControls controls{
        .pause = [guard] { if (guard) guard->pause(); },
        .resume = [guard] { if (guard) guard->resume(); },
        .cancel = [guard] { if (guard) guard->cancel(); },
    };
    auto screen = std::make_shared<ScanningViewModel>(title(root), used, std::move(controls));
    screen->setUseBinaryUnits(model->useBinaryUnits());
    setScreen(std::move(screen));
    model->showScanning();
    startRelay(run);
}

// Takes all it needs as arguments because it runs on a utility thread. No value means that the
// root could not be examined or, for the startup disk, that there is no mount table.
std::optional<Tarnwick::ScanOptions> ScanCoordinator::options(const ScanRoot& root, const ScanEnvironment& environment,
                                                              std::vector<std::string> exclusions) {
    Tarnwick::ScanScope scope;
    if (std::holds_alternative<ScanRoot::StartupDisk>(root.value)) {
        if (!environment.mounts) return std::nullopt;
        scope = Tarnwick::ScanScope::startupDisk(*environment.mounts);
    } else {
        const std::string path = root.path();
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0) return std::nullopt;
        // A root that is a link is listed as the folder it names, on that folder's device.
        const std::optional<int32_t> device = Tarnwick::ScanScope::listedDeviceOf(path);
        if (!device) return std::nullopt;
        scope = Tarnwick::ScanScope(path, *device);
    }
    scope.userExclusions = std::move(exclusions);
    Tarnwick::ScanOptions options(std::move(scope));
    if (environment.mounts) options.mounts = environment.mounts;
    if (environment.installGuard) options.installGuard = environment.installGuard;
    return options;
}

QString ScanCoordinator::title(const ScanRoot& root) const {
    QString name;
    if (std::holds_alternative<ScanRoot::StartupDisk>(root.value)) {
        auto model = liveModel();
        name = model ? model->startupDiskName() : QStringLiteral("/");
    } else {
        // Trailing slashes go first, so that the last component is not empty: "/media/usb/" is
        // shortened to "/media/usb" and gives "usb", while "/" stays whole.
        std::string path = root.path();
        while (path.size() > 1 && path.back() == '/') path.pop_back();
        const std::size_t slash = path.rfind('/');
        name = displayText(slash == std::string::npos || path == "/" ? path : path.substr(slash + 1));
    }
    return QCoreApplication::translate("ScanCoordinator", "Scanning %1").arg(name);
}

std::optional<uint64_t> ScanCoordinator::volumeUsedBytes(const ScanRoot& root) const {
    auto model = liveModel();
    // A folder gets no figure, as its volume's used bytes say nothing about the folder's own size.
    if (!model || std::holds_alternative<ScanRoot::Folder>(root.value)) return std::nullopt;
    for (const Tarnwick::VolumeInfo& volume : model->volumes()) {
        const bool matches = std::holds_alternative<ScanRoot::StartupDisk>(root.value)
                                 ? volume.isStartup
                                 : volume.id == std::get<ScanRoot::Volume>(root.value).uuid;
        if (matches && !capacityKnown(volume)) return std::nullopt;
        // Free space is capped at the total, so the result cannot fall below zero: 100 with 30
        // available gives 70, and 100 with 120 available gives 0.
        if (matches) return volume.total - std::min(volume.available, volume.total);
    }
    return std::nullopt;
}

// Controls.

void ScanCoordinator::pause() {
    if (!run_) return;
    // The job shares ownership of the session, so run_ may be cleared before the job gets its
    // turn.
    runInBackground([session = run_->session] { session->pause(); });
}

void ScanCoordinator::resume() {
    if (!run_) return;
    runInBackground([session = run_->session] { session->resume(); });
}

void ScanCoordinator::cancel() {
    if (!run_) return;
    // Set at once, before the engine has stopped, so that complete() does not take the user's
    // cancel for a vanished drive and check the root.
    userCancelled_ = true;
    runInBackground([session = run_->session] { session->cancel(); });
}

// The run: the relay thread waits for the engine, the GUI thread only applies what it hands over.

void ScanCoordinator::startRelay(const std::shared_ptr<Run>& run) {
    const QPointer<ScanCoordinator> guard(this);
    // Taken here so that the relay thread need not read gui_ from a coordinator that may be gone.
    Executor& gui = *gui_;
    run->relay = std::thread([run, guard, &gui] {
        run->session->start();
        const auto channel = run->session->progress();
        while (auto value = channel->next()) {
            // The window reads only the preview's top level. The level below, up to 200 items under
            // each top-level one, is dropped here, so the GUI thread never copies or frees it.
            for (Tarnwick::TreePreview::Item& item : value->preview.items) (void)std::exchange(item.children, {});
            std::lock_guard lock(run->lock);
            // A newer value replaces one that was not taken yet. If values 1, 2 and 3 arrive
            // before the GUI thread gets there, a single closure is queued and it applies 3.
            run->latest = std::move(*value);
            if (run->handOverPending) continue;
            run->handOverPending = true;
            // Queued with the lock held, and applyProgress takes the same lock, so the executor
            // must not run the closure inside this call.
            gui.run([guard, run] {
                if (guard) guard->applyProgress(run);
            });
        }
        auto outcome = run->session->result().get();
        gui.run([guard, run, outcome = std::move(outcome)]() mutable {
            if (!guard) return;
            // Posting this closure was the relay's last step, so the join is short.
            run->joinRelay();
            guard->complete(run, std::move(outcome));
            guard->release(std::move(run));
        });
    });
}

void ScanCoordinator::applyProgress(const std::shared_ptr<Run>& run) {
    std::optional<ScanProgress> value;
    {
        // Clearing the flag in the same locked step as taking the value lets the next value queue
        // a closure of its own; no value is left without one.
        std::lock_guard lock(run->lock);
        value = std::move(run->latest);
        run->latest.reset();
        run->handOverPending = false;
    }
    // The value is empty when an earlier call took it already. A run that is no longer current
    // shows nothing.
    if (!value || run != run_) return;
    if (screen_) screen_->setProgress(*value);
    setProgress(std::move(value));
}

void ScanCoordinator::complete(const std::shared_ptr<Run>& run, ScanSession::Outcome outcome) {
    applyProgress(run); // a last value the hand-over had not delivered yet
    if (run != run_) return;
    auto model = liveModel();
    if (!model || shutDown_) return;
    // Cleared before the model is changed, so isScanning() is already false for whatever reacts to
    // the result.
    run_.reset();
    setRunning(std::nullopt);
    setProgress(std::nullopt);

    // A user who left the scanning screen in the meantime is not moved. An incomplete scan leads
    // to the overview even if it was started from the explorer.
    if (model->screen() == ScanCoordinatorModel::Screen::scanning) {
        if (outcome && outcome->completed && returnsToExplore_) model->showExplore(std::nullopt);
        else model->showOverview();
    }
    if (!outcome) {
        // This failure turns scanning off altogether; after any other the user can try again.
        if (outcome.error().kind == ScanFailure::Kind::materializationGuard) {
            setScanningDisabled(true);
            model->setScanProblem(EmptyStateKind::Case::cloudGuardFailed);
        } else {
            model->setScanProblem(EmptyStateKind::Case::scanFailed);
        }
        return;
    }
    const ScanResult& result = *outcome;
    model->adoptScanResult(result, true);
    lastScanDuration_ = logPassTime("scan", run->createdAt, result.tree ? result.tree->nodeCount() : 0);
    // A scan that stopped short without the user's cancel may mean that the drive was pulled out.
    if (!result.completed && !userCancelled_) checkRootAfterIncompleteScan(result, run->devices, startCount_);
    save(result);
    // Moves the outcome that result refers to, so it has to come last.
    logSummary(*model, std::move(*outcome));
}

void ScanCoordinator::logSummary(ScanCoordinatorModel& model, ScanResult result) {
    // The line's paths are hashed and the line is written to a file (the first time, after the hashing is
    // set up and the log's folder found): milliseconds that would lengthen the frame that shows the result.
    // The log may be used from any thread; the model held keeps a log of its own alive.
    runInBackground([held = model_.lock(), log = &model.diagnostics(), result = std::move(result)] {
        log->logScanSummary(result);
    });
}

void ScanCoordinator::release(std::shared_ptr<Run> run) {
    // Tearing a session down waits for its strand and frees its engine and its previews: milliseconds
    // the window's frame after the scan should not wait for.
    if (shutDown_) return;
    // Reset inside the job, so the teardown still counts as background work; the closure's own
    // copy is destroyed only after the count has gone down.
    runInBackground([run = std::move(run)]() mutable { run.reset(); });
}

void ScanCoordinator::checkRootAfterIncompleteScan(const ScanResult& result, std::set<int32_t> devices, uint64_t start) {
    runInBackground([this, guard = QPointer<ScanCoordinator>(this), root = result.root, devices = std::move(devices),
                     start] {
        if (rootStillThere(root, devices)) return;
        gui_->run([guard, root, start] {
            // A newer start has changed the count, and this old finding must not cover what the
            // new scan shows.
            if (!guard || guard->startCount_ != start || guard->isScanning()) return;
            auto model = guard->liveModel();
            if (!model) return;
            const bool folder = std::holds_alternative<ScanRoot::Folder>(root.value);
            model->setScanProblem(folder ? EmptyStateKind::Case::scanFailed : EmptyStateKind::Case::volumeEjected);
        });
    });
}

bool ScanCoordinator::rootStillThere(const ScanRoot& root, const std::set<int32_t>& scannedDevices) {
    const std::string path = root.path();
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) return false;
    if (std::holds_alternative<ScanRoot::StartupDisk>(root.value)) return true;
    // A mount point outlives its drive as an empty folder on the disk below: only the device that
    // was scanned counts.
    const std::optional<int32_t> device = Tarnwick::ScanScope::listedDeviceOf(path);
    // With no devices to compare, a root that can be listed is enough. If device 42 was scanned
    // and the path now lies on device 7, the root counts as gone.
    return device && (scannedDevices.empty() || scannedDevices.contains(*device));
}

// Saving.

void ScanCoordinator::save(const ScanResult& result) {
    auto tree = result.tree;
    // The saved scans are loaded again only after the save has ended. Without a store the second
    // closure runs at once, so the name index is still requested.
    enqueueStoreWork(
        [save = environment_.save, result](const Tarnwick::ScanStore& store) {
            if (save) save(store, result);
        },
        [guard = QPointer<ScanCoordinator>(this), tree] {
            if (!guard) return;
            auto model = guard->liveModel();
            if (!model) return;
            model->loadSavedScans();
            if (tree) model->requestNameIndex(tree);
        });
}

// Returns false when there is no store: operation is dropped and then has already run in the
// caller's thread. Otherwise then is posted to the GUI executor once operation is done.
bool ScanCoordinator::enqueueStoreWork(std::function<void(const Tarnwick::ScanStore&)> operation,
                                       std::function<void()> then) {
    if (!store_) {
        if (then) then();
        return false;
    }
    Executor& gui = *gui_;
    storeStrand_->run([store = store_, operation = std::move(operation), then = std::move(then), &gui]() mutable {
        operation(*store);
        if (then) gui.run(std::move(then));
    });
    return true;
}

void ScanCoordinator::forgetSavedScans(std::function<void()> done) {
    const bool queued = enqueueStoreWork([](const Tarnwick::ScanStore& store) { (void)store.removeAll(); },
                                         [guard = QPointer<ScanCoordinator>(this), done] {
                                             if (guard && done) done();
                                         });
    if (!queued && done) done();
}

void ScanCoordinator::runInBackground(std::function<void()> job) {
    {
        std::lock_guard lock(background_->lock);
        // Counted before queueing. If the job counted itself, shutDown could see zero while it
        // still waited in the queue.
        ++background_->count;
    }
    utility_->run([background = background_, job = std::move(job)] {
        job();
        // The lock keeps the count from changing between the waiter's test and its sleep, which
        // would lose the notification. The job shares ownership of this record, so it can still
        // count itself off.
        std::lock_guard lock(background->lock);
        if (--background->count == 0) background->idle.notify_all();
    });
}

// Rescanning one folder.

void ScanCoordinator::rescanFolder(const std::string& path, bool folderOnly) {
    auto model = liveModel();
    if (!model || shutDown_) return;
    const auto open = model->activeScan();
    if (!open || !open->tree) return;
    const ScanRoot current = model->resolvedRoot(open->root);
    // When the root resolves to something other than what was scanned, the open tree cannot be
    // refreshed in part: the current root is scanned whole or, with folderOnly, nothing happens.
    if (!(current == open->root)) {
        if (!folderOnly) requestScan(current);
        return;
    }
    // The tree's top folder gets a full scan, unless folderOnly keeps it to a rescan.
    if (path == open->tree->rootPath() && !folderOnly) {
        requestScan(open->root);
        return;
    }
    if (scanningDisabled_ || running_ || rescanning_ || starting_) return;
    setRescanning(path);
    // A copy of the open scan goes with the job, so the rescan builds on the tree that was open
    // when it was asked for.
    runInBackground([this, guard = QPointer<ScanCoordinator>(this), path, open = *open, environment = environment_,
                     exclusions = model->exclusions()]() mutable {
        auto options = ScanCoordinator::options(open.root, environment, std::move(exclusions));
        gui_->run([guard, path, options = std::move(options), open = std::move(open)]() mutable {
            if (guard) guard->continueRescan(path, std::move(options), std::move(open));
        });
    });
}

void ScanCoordinator::continueRescan(const std::string& path, std::optional<Tarnwick::ScanOptions> options,
                                     ScanResult open) {
    if (!options || shutDown_) {
        setRescanning(std::nullopt);
        return;
    }
    auto session = std::make_shared<ScanSession>(open.root, std::move(*options), environment_.lister,
                                                 std::make_shared<Tarnwick::SystemScanClock>(), open.volumeUsedBytes);
    // Kept so that shutDown can cancel it, and to recognise the answer: one from any other session
    // is ignored.
    rescanSession_ = session;
    // Taken before open is moved into the job. finishRescan compares it with the tree then open
    // and drops the result if they differ.
    const uint64_t generation = open.tree->generation();
    runInBackground([this, guard = QPointer<ScanCoordinator>(this), session, path, open = std::move(open), generation] {
        auto outcome = session->rescan(path, open).get();
        gui_->run([guard, session, outcome = std::move(outcome), generation]() mutable {
            if (!guard || guard->rescanSession_ != session) return;
            guard->rescanSession_.reset();
            guard->finishRescan(std::move(outcome), generation);
        });
    });
}

void ScanCoordinator::finishRescan(ScanSession::Outcome outcome, uint64_t generation) {
    setRescanning(std::nullopt);
    auto model = liveModel();
    if (!model || shutDown_) return;
    const auto active = model->activeScan();
    if (!active || !active->tree) return;
    // "Try Again" after a failed rescan scans the scan that is open, not whatever was scanned last.
    setLastRoot(model->resolvedRoot(active->root));
    if (active->tree->generation() != generation) return;
    if (!outcome) {
        model->setScanProblem(EmptyStateKind::Case::scanFailed);
        return;
    }
    model->adoptScanResult(*outcome, true);
    save(*outcome);
    logSummary(*model, std::move(*outcome));
}

// Exploring while scanning.

void ScanCoordinator::exploreWhileScanning(std::optional<std::string> path) {
    if (!running_ || !run_) return;
    runInBackground([this, guard = QPointer<ScanCoordinator>(this), run = run_, path = std::move(path)] {
        auto tree = run->session->snapshot().get();
        gui_->run([guard, run, tree = std::move(tree), path]() {
            // Once complete() has cleared run_, the final result stands and a late snapshot must
            // not replace it.
            if (!guard || guard->run_ != run || !(guard->running_ == run->root)) return;
            auto model = guard->liveModel();
            if (!model || !tree) return;
            ScanResult partial{run->root, tree, {}, false, std::chrono::system_clock::now(), {},
                               guard->volumeUsedBytes(run->root)};
            model->adoptScanResult(partial, false);
            model->showExplore(path);
        });
    });
}

// Quitting.

void ScanCoordinator::shutDown() {
    if (shutDown_) return;
    // Set first, so closures that reach the GUI thread later apply no result and start nothing
    // new.
    shutDown_ = true;
    const std::shared_ptr<Run> run = run_;
    // Both sessions are cancelled before any waiting: the relay and the rescan job block on their
    // session's result, so waiting first could last as long as the scan.
    if (run) run->session->cancel();
    if (rescanSession_) rescanSession_->cancel();
    if (run) {
        run->joinRelay();
        run->session->waitUntilThreadsLeft(quitWait);
    }
    // Includes the rescan job, which stays counted until its session has answered.
    background_->waitUntilIdle();
    if (rescanSession_) rescanSession_->waitUntilThreadsLeft(quitWait);
    // Lets a save already queued reach the store, so a scan that ended just before quitting is
    // kept.
    storeStrand_->waitForDone();
}

} // namespace Sondrel
