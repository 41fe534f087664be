#include "Sondrel/onboarding/UpdaterController.h"

namespace Sondrel {

UpdaterBridge::~UpdaterBridge() = default;

void UpdaterBridge::start() {}

UpdaterController::UpdaterController(Maker makeUpdater) : makeUpdater_(std::move(makeUpdater)) {}

UpdaterController::~UpdaterController() = default;

std::shared_ptr<UpdaterController> UpdaterController::makeSystem() { return nullptr; }

void UpdaterController::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (enabled && !updater_ && makeUpdater_) {
        updater_ = makeUpdater_();
        if (updater_) updater_->start();
    }
}

} // namespace Sondrel
