#include "Sondrel/onboarding/UpdaterController.h"

#include <QPointer>

namespace Sondrel {

UpdaterController::UpdaterController(Factory makeUpdater, QObject* parent)
    : QObject(parent), makeUpdater_(std::move(makeUpdater)) {}

UpdaterController::~UpdaterController() = default;

void UpdaterController::setEnabled(bool on) {
    enabled_ = on;
    if (on && !updater_ && makeUpdater_) {
        std::unique_ptr<UpdaterDriving> made = makeUpdater_();
        if (made) {
            // Held weakly: the checker never keeps the controller alive.
            made->setMayCheck([controller = QPointer<UpdaterController>(this)] { return controller && controller->enabled_; });
            made->start();
            updater_ = std::move(made);
        }
    }
    if (updater_) updater_->setAutomaticallyChecks(on);
}

void UpdaterController::checkNow() {
    if (enabled_ && updater_) updater_->checkNow();
}

} // namespace Sondrel
