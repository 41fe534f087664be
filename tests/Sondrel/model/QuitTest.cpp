/*
 * Checks quitting twice: with one real scan held in the middle of its work, and with fake
 * coordinators that record their calls. In the first test a lister blocks a scan thread on one
 * folder until shutdown has cancelled the session and then releases it; the session must then
 * deliver an uncompleted outcome and give up its threads. Thread ids read from /proc before and
 * after show whether a thread outlived the model, which ties that test to Linux. The second test
 * compares the order of the shutdown calls and checks that the request numbers moved on.
 */
#include "Sondrel/model/QuitTest.h"

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <set>

#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Sondrel/model/ModelFixture.h"
#include "Tarnwick/scan/AdaptiveLister.h"
#include "Tarnwick/scan/DelayedJobs.h"
#include "Tarnwick/scan/FolderHandle.h"
#include "Tarnwick/scan/ScanClock.h"
#include "Tarnwick/scan/ScanSession.h"

using namespace Sondrel;
using namespace Sondrel::Testing;

namespace {

constexpr int folderCount = 200;
constexpr int filesPerFolder = 1000;

// 200 folders of 1,000 empty files each.
void makeTree(const std::string& root) {
    for (int folder = 0; folder < folderCount; ++folder) {
        const std::string path = root + "/d" + std::to_string(folder);
        QVERIFY(::mkdir(path.c_str(), 0700) == 0);
        // With the folder open, openat creates each file by its short name, without resolving the
        // full path a thousand times.
        const int directory = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        QVERIFY(directory >= 0);
        for (int file = 0; file < filesPerFolder; ++file) {
            const int descriptor = ::openat(directory, ("f" + std::to_string(file)).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
            QVERIFY(descriptor >= 0);
            ::close(descriptor);
        }
        ::close(directory);
    }
}

// Each entry of /proc/self/task is named after one thread of this process. The set keeps the ids
// sorted, which the subset check at the end of the test relies on.
std::set<std::string> threadIDs() {
    std::set<std::string> ids;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ids.insert(entry.path().filename());
    return ids;
}

// Lists through the real lister, but holds the listing of one folder until released, so that the
// scan is still running whenever the test quits.
class GatedLister final : public Tarnwick::DirectoryLister {
public:
    GatedLister(std::shared_ptr<const Tarnwick::DirectoryLister> inner, std::string heldFolder)
        : inner_(std::move(inner)), heldFolder_(std::move(heldFolder)) {}

    // Both ways of listing go through the hold, so the scan stops at the held folder whichever one
    // it uses.
    Tarnwick::Listing list(const std::string& path, Tarnwick::FinalLink finalLink) const override {
        waitIfHeld(path);
        return inner_->list(path, finalLink);
    }
    std::expected<void, Tarnwick::ListingError> listAt(const Tarnwick::FolderLocation& folder,
                                                       Tarnwick::ListedEntries& into,
                                                       std::shared_ptr<const Tarnwick::FolderHandle>* opened) const override {
        waitIfHeld(folder.path);
        return inner_->listAt(folder, into, opened);
    }

    // Waits without a timeout, so the held folder must be one that the scan really lists.
    void waitUntilHeld() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return held_; });
    }
    // released_ stays true, so a listing that reaches the held folder after this call passes
    // straight through.
    void release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

private:
    // One condition variable serves both directions: the test waits for held_, the scan thread for
    // released_. Waiting gives up the mutex, which is what lets release() take it.
    void waitIfHeld(std::string_view path) const {
        // heldFolder_ does not change after construction, so it can be read without the mutex.
        if (path != heldFolder_) return;
        std::unique_lock lock(mutex_);
        held_ = true;
        changed_.notify_all();
        changed_.wait(lock, [this] { return released_; });
    }

    std::shared_ptr<const Tarnwick::DirectoryLister> inner_;
    std::string heldFolder_;
    // Mutable because the listing methods are const and still have to record the hold.
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    mutable bool held_ = false;
    bool released_ = false;
};

// Runs one real scan session; quitting cancels it, takes its result and waits for its threads.
class SessionScanCoordinator final : public FakeScanCoordinator {
public:
    SessionScanCoordinator(AppModel* model, CallLog calls, std::shared_ptr<GatedLister> lister)
        : FakeScanCoordinator(model, nullptr, std::move(calls)), lister_(std::move(lister)) {}

    void requestScan(const Tarnwick::ScanRoot& root) override {
        const auto device = Tarnwick::ScanScope::listedDeviceOf(root.path());
        Tarnwick::ScanOptions options(Tarnwick::ScanScope(root.path(), device.value_or(0)));
        options.workerCount = 4;
        session_ = std::make_unique<Tarnwick::ScanSession>(root, std::move(options), lister_,
                                                           std::make_shared<Tarnwick::SystemScanClock>(), std::nullopt);
        result_ = session_->result();
        setRunning(root);
    }

    void shutDown() override {
        FakeScanCoordinator::shutDown();
        // A second call finds no session and stops here, which also keeps the one-shot future from
        // being read twice.
        if (!session_) return;
        // Cancel first, then release: in the other order the scan could run to its end and deliver
        // a completed outcome. Without the release, the held thread could not return and the wait
        // for the result might not end.
        session_->cancel();
        lister_->release();
        const auto outcome = result_.get();
        deliveredCancelled = outcome.has_value() && !outcome->completed;
        // Waits at most 60 seconds and keeps the answer for the test to check.
        threadsLeft = session_->waitUntilThreadsLeft(std::chrono::seconds(60));
        session_.reset();
        setRunning(std::nullopt);
    }

    bool deliveredCancelled = false;
    bool threadsLeft = false;

private:
    std::shared_ptr<GatedLister> lister_;
    std::unique_ptr<Tarnwick::ScanSession> session_;
    std::future<Tarnwick::ScanSession::Outcome> result_;
};

} // namespace

void QuitTest::quittingWaitsForTheCancelledScanAndLeavesNoThread() {
    QTemporaryDir folder;
    const std::string root = folder.path().toStdString();
    makeTree(root);
    // The core's one queue of delayed jobs is the process's, not the scan's: it lives until exit.
    Tarnwick::DelayedJobs::shared();
    // Taken after the call above, so a thread started by it belongs to both snapshots.
    const std::set<std::string> before = threadIDs();
    {
        ModelFixture fixture;
        // makeTree creates d0 to d199, so d100 exists and has folders on either side of it.
        auto lister = std::make_shared<GatedLister>(Tarnwick::AdaptiveLister::standard(), root + "/d100");
        auto scanner = std::make_shared<SessionScanCoordinator>(fixture.model.get(), fixture.calls, lister);
        fixture.model->setScanner(scanner);
        scanner->requestScan(Tarnwick::ScanRoot::folder(root));
        // From here on one scan thread is stuck, so the scan cannot finish before prepareToQuit.
        lister->waitUntilHeld();
        QVERIFY(scanner->isScanning());
        QVERIFY(threadIDs().size() > before.size());

        fixture.model->prepareToQuit();
        QVERIFY(scanner->deliveredCancelled);
        QVERIFY(scanner->threadsLeft);
        QVERIFY(!scanner->isScanning());
        QVERIFY(fixture.model->isQuitting());
    }
    // Taken after the block, when the model, the coordinator and the lister have been destroyed.
    const std::set<std::string> after = threadIDs();
    for (const auto& id : after)
        if (!before.contains(id)) {
            std::ifstream comm("/proc/self/task/" + id + "/comm");
            std::string name;
            std::getline(comm, name);
            qWarning("left: %s %s", id.c_str(), name.c_str());
        }
    // True when every id in after is also in before: a thread that ended meanwhile is fine, a new
    // one is not.
    QVERIFY(std::ranges::includes(before, after));
}

void QuitTest::quittingStopsTheWorkersInOrderOnce() {
    ModelFixture fixture;
    AppModel& model = *fixture.model;
    model.setScanner(std::make_shared<FakeScanCoordinator>(&model, nullptr, fixture.calls));
    model.setInsights(std::make_shared<FakeInsightsCoordinator>(&model, fixture.calls));
    model.setPhotos(std::make_shared<FakePhotosCoordinator>(&model, fixture.calls));
    const uint64_t open = model.openRequest;
    const uint64_t opening = model.openingRequest;
    const uint64_t list = model.listRequest;

    model.prepareToQuit();
    // The second call must add no shutdown calls to the list.
    model.prepareToQuit();
    QCOMPARE(*fixture.calls, (std::vector<std::string>{"scanner.shutDown", "insights.shutDown", "photos.shutDown"}));
    // Background answers still on their way no longer match any request.
    QVERIFY(model.openRequest != open);
    QVERIFY(model.openingRequest != opening);
    QVERIFY(model.listRequest != list);
}
