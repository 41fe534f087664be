/*
 * Keeps the phase and run number of the Photos estimate; start and stop both raise the number, so
 * one noted earlier no longer matches.
 */
#include "Sondrel/overview/PhotosCoordinator.h"

#include "Sondrel/model/AppModel.h"

namespace Sondrel {

PhotosCoordinator::PhotosCoordinator(AppModel* model, std::shared_ptr<const Ellesmoor::PhotosEstimating> estimator)
    : model_(model), estimator_(std::move(estimator)) {}

PhotosCoordinator::~PhotosCoordinator() = default;

std::shared_ptr<PhotosCoordinator> PhotosCoordinator::makeSystem(AppModel*,
                                                                 std::shared_ptr<const Ellesmoor::PhotosEstimating>) {
    return nullptr;
}

void PhotosCoordinator::start() {
    ++runNumber_;
    phase_ = Phase::running;
}

void PhotosCoordinator::stop() {
    ++runNumber_;
    phase_ = Phase::off;
    // The QPointer reads as null once the model is destroyed, so a late stop skips it.
    if (model_) model_->setPhotosEstimate(std::nullopt);
}

void PhotosCoordinator::shutDown() { stop(); }

} // namespace Sondrel
