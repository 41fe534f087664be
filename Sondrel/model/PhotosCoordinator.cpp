/*
 * Carries a Photos-library estimate through its phases: access is checked, requested if undecided,
 * and then the estimate runs on the utility executor while progress and outcome return through the
 * GUI executor. Work carries the number of its run, and decide, report and finish compare it with
 * run_ before changing anything, so a run replaced by start() or stop() falls silent. Closures own
 * the estimator but hold the coordinator by QPointer, which they test on the GUI side.
 */
#include "Sondrel/model/PhotosCoordinator.h"

#include <chrono>

#include "Sondrel/model/AppModel.h"
#include "Sondrel/model/base/Executor.h"
#include "Sondrel/overview/PhotosEstimate.h"
#include "Sondrel/reports/DiagnosticsLog.h"

namespace Sondrel {

namespace {

using Ellesmoor::PhotosAuthorizationStatus;
using Ellesmoor::PhotosEstimateError;

// The failure's words for the log: never a path, whatever the estimator read.
std::string_view describe(PhotosEstimateError error) {
    switch (error) {
    case PhotosEstimateError::cancelled: return "cancelled";
    case PhotosEstimateError::failed: return "the library couldn't be read";
    }
    return "unknown error";
}

} // namespace

PhotosCoordinator::PhotosCoordinator(AppModel* model, std::shared_ptr<const Ellesmoor::PhotosEstimating> estimator,
                                     Executor* utility, Executor* gui)
    : model_(model), estimator_(std::move(estimator)), utility_(utility), gui_(gui) {
    // With a null model, executors that were not passed stay null, and start() then does no more
    // than stop().
    if (model != nullptr) {
        if (utility_ == nullptr) utility_ = &model->utilityExecutor();
        if (gui_ == nullptr) gui_ = &model->guiExecutor();
    }
}

// Asks the estimate to stop without waiting for it; answers that arrive later find the QPointer
// null.
PhotosCoordinator::~PhotosCoordinator() { stop_.request_stop(); }

std::shared_ptr<PhotosCoordinator> PhotosCoordinator::makeSystem(
    AppModel* model, std::shared_ptr<const Ellesmoor::PhotosEstimating> estimator) {
    if (model == nullptr || estimator == nullptr) return nullptr;
    return std::make_shared<PhotosCoordinator>(model, std::move(estimator));
}

AppModel* PhotosCoordinator::model() const { return model_.data(); }

const PhotosCoordinator::Phase& PhotosCoordinator::phase() const {
    observation.access(Property::phase);
    return phase_;
}

void PhotosCoordinator::setPhase(Phase phase) { observation.storeOnChange(phase_, std::move(phase), Property::phase); }

void PhotosCoordinator::start() {
    stop();
    if (shutDown_ || estimator_ == nullptr || utility_ == nullptr || gui_ == nullptr) return;
    // stop() has raised the number once already: from 4 it goes to 5 there, and the new run is 6.
    const uint64_t run = ++run_;
    // A stop source stays stopped once asked, and stop() has just asked it, so each run needs a
    // fresh one.
    stop_ = std::stop_source();
    const PhotosAuthorizationStatus status = estimator_->authorizationStatus();
    if (status != PhotosAuthorizationStatus::notDetermined) {
        decide(run, status);
        return;
    }
    setPhase(Phase::asking());
    // The request may wait for the user; it runs away from the GUI thread and its answer comes back
    // with its run number.
    utility_->run([self = QPointer<PhotosCoordinator>(this), estimator = estimator_, gui = gui_, run] {
        const PhotosAuthorizationStatus answer = estimator->requestAuthorization();
        gui->run([self, run, answer] {
            if (self) self->decide(run, answer);
        });
    });
}

void PhotosCoordinator::decide(uint64_t run, PhotosAuthorizationStatus status) {
    if (run != run_) return;
    // Any other answer, one still undetermined included, ends in the denied phase.
    if (status == PhotosAuthorizationStatus::authorized || status == PhotosAuthorizationStatus::limited) {
        estimate(run);
        return;
    }
    setPhase(Phase::denied());
}

void PhotosCoordinator::estimate(uint64_t run) {
    setPhase(Phase::estimating(0, 0));
    utility_->run([self = QPointer<PhotosCoordinator>(this), estimator = estimator_, gui = gui_, run,
                   token = stop_.get_token()] {
        auto outcome = estimator->estimate(token, [self, gui, run](int64_t done, int64_t total) {
            gui->run([self, run, done, total] {
                if (self) self->report(run, done, total);
            });
        });
        gui->run([self, run, outcome = std::move(outcome)]() mutable {
            if (self) self->finish(run, std::move(outcome));
        });
    });
}

void PhotosCoordinator::report(uint64_t run, int64_t done, int64_t total) {
    // Finishing leaves run_ as it is, so late progress still has the right number; without the
    // phase test it would turn a finished estimate back into a running one.
    if (run != run_ || phase_.kind != Phase::Case::estimating) return;
    setPhase(Phase::estimating(done, total));
}

void PhotosCoordinator::finish(uint64_t run,
                               std::expected<Ellesmoor::PhotosLibraryEstimate, PhotosEstimateError> outcome) {
    if (run != run_) return;
    // The model is looked at again at every step: it may go while the estimate runs.
    if (outcome) {
        setPhase(Phase::finished(*outcome));
        if (model_) model_->setPhotosEstimate(PhotosEstimate::from(*outcome, model_->settings().useBinaryUnits));
        return;
    }
    const bool cancelled = outcome.error() == PhotosEstimateError::cancelled;
    // Reached by a cancelled estimate only when its run is still current; after stop() the number
    // no longer matches.
    setPhase(cancelled ? Phase::off() : Phase::failed());
    if (model_) model_->setPhotosEstimate(std::nullopt);
    if (!cancelled && model_ && model_->diagnostics != nullptr)
        model_->diagnostics->log("Photos estimate failed: " + std::string(describe(outcome.error())), {},
                                 std::chrono::system_clock::now());
}

void PhotosCoordinator::stop() {
    // The new number is what silences queued answers. The stop request alone would let an estimate
    // that had just ended publish its result.
    ++run_;
    stop_.request_stop();
    setPhase(Phase::off());
    if (model_) model_->setPhotosEstimate(std::nullopt);
}

void PhotosCoordinator::shutDown() {
    // Set before stop(), so an observer that answers the phase change with start() is refused.
    shutDown_ = true;
    stop();
}

} // namespace Sondrel
