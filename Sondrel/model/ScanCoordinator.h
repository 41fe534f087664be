#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include <QObject>
#include <QPointer>
#include <QString>

#include "Sondrel/model/base/Executor.h"
#include "Sondrel/model/base/Observation.h"
#include "Sondrel/scanning/ScanCoordinatorModel.h"
#include "Sondrel/scanning/ScanEnvironment.h"
#include "Sondrel/scanning/ScanningViewModel.h"
#include "Tarnwick/scan/DirectoryLister.h"
#include "Tarnwick/scan/MountTable.h"
#include "Tarnwick/scan/ScanFailure.h"
#include "Tarnwick/scan/ScanOptions.h"
#include "Tarnwick/scan/ScanProgress.h"
#include "Tarnwick/scan/ScanResult.h"
#include "Tarnwick/scan/ScanRoot.h"
#include "Tarnwick/scan/ScanSession.h"
#include "Tarnwick/store/ScanStore.h"

namespace Sondrel {

class AppModel;
class AppModelScanLink;
class ThreadPoolExecutor;

// Runs scans for the user interface: decides whether one may start, parks a network volume until the
// user confirms it, runs the session, relays its progress to the scanning screen, hands the outcome
// to the model, saves it in the background, rescans one folder in place and lets the user explore a
// scan while it runs. It never shows a message: what the user must see becomes the model's problem.
//
// Lives on the GUI thread, which never waits on the engine: a relay thread per session waits for its
// progress and outcome and hands the newest value to the GUI thread (never more than one hand-over
// pending); pause, resume, cancel, snapshots, rescans and every status read of a root run on the
// utility executor; the store's work runs on one serial thread, in the order asked.
class ScanCoordinator : public QObject {
    Q_OBJECT

public:
    enum class Property : int {
        running,
        rescanning,
        scanningDisabled,
        screen,
        lastRoot,
        progress,
        awaitingNetworkConfirmation,
    };

    // `gui` and `utility` must outlive the coordinator. The model is held weakly; `store` may be none.
    ScanCoordinator(std::weak_ptr<ScanCoordinatorModel> model, std::shared_ptr<const Tarnwick::ScanStore> store,
                    ScanEnvironment environment, Executor& gui, Executor& utility, QObject* parent = nullptr);
    // The application's: over its model (held weakly), with executors of its own. Puts `store` into
    // the model's scanStore.
    ScanCoordinator(AppModel* model, std::shared_ptr<const Tarnwick::ScanStore> store, ScanEnvironment environment);
    ~ScanCoordinator() override;

    static std::shared_ptr<ScanCoordinator> makeSystem(AppModel* model, std::shared_ptr<const Tarnwick::ScanStore> store,
                                                       ScanEnvironment environment);

    // The application model, when made over it and while it exists.
    AppModel* model() const;

    const std::optional<Tarnwick::ScanProgress>& progress() const;
    const std::optional<Tarnwick::ScanRoot>& running() const;
    const std::optional<std::string>& rescanning() const;
    bool scanningDisabled() const;
    ScanningViewModel* screen() const;
    const std::optional<Tarnwick::ScanRoot>& awaitingNetworkConfirmation() const;
    void setAwaitingNetworkConfirmation(std::optional<Tarnwick::ScanRoot> root);
    // A full scan or a folder rescan is under way (or about to be).
    virtual bool isScanning() const;

    // The root of the last full scan asked to start; "Try Again" scans it again.
    const std::optional<Tarnwick::ScanRoot>& lastRoot() const;
    bool returnsToExplore() const { return returnsToExplore_; }
    bool userCancelled() const { return userCancelled_; }
    const std::shared_ptr<const Tarnwick::ScanStore>& store() const { return store_; }
    const ScanEnvironment& environment() const { return environment_; }
    // From the creation of the last full scan's session to its adopted result, as logged.
    std::optional<Tarnwick::ScanDuration> lastScanDuration() const { return lastScanDuration_; }

    virtual void installMaterializationGuard();
    virtual void requestScan(const Tarnwick::ScanRoot& root);
    virtual void startScan(const Tarnwick::ScanRoot& root);
    virtual void pause();
    virtual void resume();
    virtual void cancel();
    // Reads one folder of the open scan again; `folderOnly` never falls back to a full scan.
    virtual void rescanFolder(const std::string& path, bool folderOnly);
    // Opens Explore on what the running scan has found so far, at `path` (nothing: the root).
    virtual void exploreWhileScanning(std::optional<std::string> path);
    // Deletes every saved scan after the store work asked before it; `done` runs on the GUI thread.
    virtual void forgetSavedScans(std::function<void()> done = {});
    // For quitting: cancels the scan and the rescan, waits for their threads and the store's work,
    // and refuses every later request. A scan cut this way is neither adopted nor saved.
    virtual void shutDown();

    // The scope and options of a root, or nothing when its path cannot be examined. Reads the disk:
    // any thread but the GUI thread.
    static std::optional<Tarnwick::ScanOptions> options(const Tarnwick::ScanRoot& root, const ScanEnvironment& environment,
                                                        std::vector<std::string> exclusions);
    // "Scanning <name>".
    QString title(const Tarnwick::ScanRoot& root) const;
    std::optional<uint64_t> volumeUsedBytes(const Tarnwick::ScanRoot& root) const;
    // Whether the root of an incomplete scan is still there: its path examined, a final link followed,
    // on the device that was scanned. Reads the disk.
    static bool rootStillThere(const Tarnwick::ScanRoot& root, const std::set<int32_t>& scannedDevices);

    ObservationRegistrar observation{this};

protected:
    void setRunning(std::optional<Tarnwick::ScanRoot> root);
    void setRescanning(std::optional<std::string> path);
    void setScanningDisabled(bool disabled);
    void setScreen(std::shared_ptr<ScanningViewModel> screen);
    void setLastRoot(std::optional<Tarnwick::ScanRoot> root);
    void setProgress(std::optional<Tarnwick::ScanProgress> progress);

private:
    struct Run;
    struct Background;

    // The model while it exists.
    std::shared_ptr<ScanCoordinatorModel> liveModel() const {
        auto model = model_.lock();
        return model && model->isAlive() ? model : nullptr;
    }
    void continueStart(const Tarnwick::ScanRoot& root, std::optional<Tarnwick::ScanOptions> options);
    void startRelay(const std::shared_ptr<Run>& run);
    void applyProgress(const std::shared_ptr<Run>& run);
    void complete(const std::shared_ptr<Run>& run, Tarnwick::ScanSession::Outcome outcome);
    // Writes the scan's lines to the diagnostics log on the utility executor.
    void logSummary(ScanCoordinatorModel& model, Tarnwick::ScanResult result);
    // Lets go of an ended run on the utility executor, where its session is torn down.
    void release(std::shared_ptr<Run> run);
    void continueRescan(const std::string& path, std::optional<Tarnwick::ScanOptions> options,
                        Tarnwick::ScanResult open);
    void finishRescan(Tarnwick::ScanSession::Outcome outcome, uint64_t generation);
    void checkRootAfterIncompleteScan(const Tarnwick::ScanResult& result, std::set<int32_t> devices, uint64_t start);
    void save(const Tarnwick::ScanResult& result);
    // Runs `operation` on the store's thread after every earlier piece of store work, then `then` on
    // the GUI thread; without a store, `then` runs at once and nothing else. Returns whether a store exists.
    bool enqueueStoreWork(std::function<void(const Tarnwick::ScanStore&)> operation, std::function<void()> then);
    // Runs `job` on the utility executor, counted so that shutDown can wait for it.
    void runInBackground(std::function<void()> job);

    // Made over the application model: the link the weak model points to, and the executors.
    std::shared_ptr<AppModelScanLink> link_;
    std::unique_ptr<Executor> ownGui_;
    std::unique_ptr<ThreadPoolExecutor> ownUtility_;
    std::weak_ptr<ScanCoordinatorModel> model_;
    const std::shared_ptr<const Tarnwick::ScanStore> store_;
    const ScanEnvironment environment_;
    Executor* gui_;
    Executor* utility_;

    std::optional<Tarnwick::ScanProgress> progress_;
    std::optional<Tarnwick::ScanRoot> running_;
    std::optional<std::string> rescanning_;
    bool scanningDisabled_ = false;
    std::shared_ptr<ScanningViewModel> screen_;
    std::optional<Tarnwick::ScanRoot> awaitingNetworkConfirmation_;

    std::shared_ptr<Run> run_;
    std::shared_ptr<Tarnwick::ScanSession> rescanSession_;
    bool starting_ = false;
    bool userCancelled_ = false;
    bool returnsToExplore_ = false;
    bool shutDown_ = false;
    std::optional<Tarnwick::ScanRoot> lastRoot_;
    std::optional<Tarnwick::ScanDuration> lastScanDuration_;
    // Counts full scans asked to start; a late answer about an older one changes nothing.
    uint64_t startCount_ = 0;
    std::shared_ptr<Background> background_;
    std::unique_ptr<ThreadPoolExecutor> storeStrand_;
};

} // namespace Sondrel
