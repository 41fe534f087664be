/*
 * Asks a probe on the background executor about access and stores the answer through the GUI one,
 * where reads and changes of the state pass through the observation registrar. Single checks and
 * polling share one path, but a polling probe carries its poll's number, and its answer arms a
 * single-shot timer for the next probe. Starting or stopping a poll advances that number, which
 * ends the earlier chain. Links, relaunching and quitting go through the functions in Parts.
 */
#include "Sondrel/onboarding/AccessStepModel.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QTimer>

#include "Ellesmoor/FullDiskAccessProbe.h"
#include "Sondrel/model/base/Executor.h"
#include "Sondrel/onboarding/SystemRelauncher.h"
#include "Tarnwick/scan/BulkAttributeLister.h"
#include "Tarnwick/support/UserHome.h"

namespace Sondrel {

namespace {

constexpr std::size_t probeBufferSize = 262'144;

} // namespace

AccessStepModel::AccessStepModel(Parts parts, QObject* parent)
    : QObject(parent), parts_(std::move(parts)), pollTimer_(new QTimer(this)) {
    pollTimer_->setSingleShot(true);
    connect(pollTimer_, &QTimer::timeout, this, [this] { probeOnce(pollNumber_); });
}

AccessStepModel::~AccessStepModel() = default;

std::unique_ptr<AccessStepModel> AccessStepModel::makeSystem(Executor& background, Executor& gui,
                                                             const Ellesmoor::GuardedFolderTable& folders) {
    Parts parts;
    // Without a grant the probe stays empty, so checks and polls return before reaching an
    // executor and the status stays unset.
    if (folders.grantExists) {
        // One probe value, with its lister, serves every check.
        auto probe = std::make_shared<const Ellesmoor::FullDiskAccessProbe>(Ellesmoor::FullDiskAccessProbe{
            Tarnwick::UserHome::path(), std::make_shared<const Tarnwick::BulkAttributeLister>(probeBufferSize), folders});
        parts.probe = [probe] { return probe->check(); };
    }
    parts.opener = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    parts.relauncher = std::make_shared<SystemRelauncher>();
    // Queued, so the quit runs from the event loop once relaunch() and its callers have returned.
    parts.terminate = [] { QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection); };
    parts.background = &background;
    parts.gui = &gui;
    return std::make_unique<AccessStepModel>(std::move(parts));
}

std::unique_ptr<AccessStepModel> AccessStepModel::makeInert() { return std::make_unique<AccessStepModel>(Parts{}); }

const std::optional<Ellesmoor::FDAStatus>& AccessStepModel::status() const {
    observation.access(Property::status);
    return status_;
}

bool AccessStepModel::relaunchFailed() const {
    observation.access(Property::relaunchFailed);
    return relaunchFailed_;
}

bool AccessStepModel::hasChecked() const {
    observation.access(Property::hasChecked);
    return hasChecked_;
}

void AccessStepModel::setStatus(Ellesmoor::FDAStatus status) {
    observation.storeOnChange(status_, std::optional(status), Property::status);
}

void AccessStepModel::check() { probeOnce(std::nullopt); }

void AccessStepModel::checkAgain() {
    observation.storeOnChange(hasChecked_, true, Property::hasChecked);
    check();
}

// Answers are stored in the order they arrive, whoever asked: the last one wins.
void AccessStepModel::probeOnce(std::optional<uint64_t> poll) {
    if (!parts_.probe || parts_.background == nullptr || parts_.gui == nullptr) return;
    // The job takes its own copy of the probe, so the background thread doesn't read the model's
    // members.
    runThenApply(*parts_.background, *parts_.gui, this, [probe = parts_.probe] { return probe(); },
                 [this, poll](Ellesmoor::FDAStatus status) {
                     setStatus(status);
                     if (poll) pollAnswered(*poll);
                 });
}

// The next probe of a poll waits for the answer of the one before, so a home folder that hangs holds
// one probe, not one a second.
void AccessStepModel::pollAnswered(uint64_t poll) {
    // Suppose poll 1 is stopped and poll 2 started while a probe of poll 1 is running. Its late
    // answer still sets the status, but 1 no longer equals 2, so it leaves the timer alone and
    // only poll 2 goes on.
    if (polling_ && poll == pollNumber_) pollTimer_->start();
}

void AccessStepModel::startPolling(std::chrono::milliseconds interval) {
    // Starting while already polling replaces the old poll, and the number used below is the new
    // one.
    stopPolling();
    polling_ = true;
    pollTimer_->setInterval(interval);
    probeOnce(pollNumber_);
}

void AccessStepModel::stopPolling() {
    polling_ = false;
    ++pollNumber_;
    pollTimer_->stop();
}

void AccessStepModel::relaunch() {
    if (!parts_.relauncher) return;
    if (parts_.relauncher->relaunch()) {
        parts_.terminate();
        return;
    }
    observation.storeOnChange(relaunchFailed_, true, Property::relaunchFailed);
}

void AccessStepModel::open(const QUrl& url) const {
    if (parts_.opener) parts_.opener(url);
}

} // namespace Sondrel
