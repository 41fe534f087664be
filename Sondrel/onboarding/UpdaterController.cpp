/*
 * Creates the updater on demand and keeps it in step with the setting. The enabled_ flag is shared
 * with the updater through the permission callback, so switching it takes effect at the next
 * question without another call.
 */
#include "Sondrel/onboarding/UpdaterController.h"

#include <QDesktopServices>
#include <QPointer>

#include "Sondrel/onboarding/UpdateAlertPresenter.h"
#include "Sondrel/onboarding/UpdaterBridge.h"
#include "Sondrel/reports/ProblemReport.h"
#include "Sondrel/model/base/AppBundleName.h"

namespace Sondrel {

UpdaterController::UpdaterController(Factory makeUpdater, QObject* parent)
    : QObject(parent), makeUpdater_(std::move(makeUpdater)) {}

// Members are destroyed in reverse order of declaration: updater_ first, then makeUpdater_ with
// the presenter it captured. Swapping the two fields would leave the bridge with a dangling
// reference while it is torn down.
UpdaterController::~UpdaterController() = default;

std::shared_ptr<UpdaterController> UpdaterController::makeSystem(const QUrl& address) {
    if (address.isEmpty()) return nullptr;
    // The presenter lives in the factory, which the controller keeps longer than the bridge it made.
    auto presenter = std::make_shared<UpdateAlertPresenter>(
        appBundleName(), [](const QUrl& page) { QDesktopServices::openUrl(page); });
    return std::make_shared<UpdaterController>([address, presenter]() -> std::unique_ptr<UpdaterDriving> {
        return std::make_unique<UpdaterBridge>(UpdateChecker::Settings{.url = address, .currentVersion = appVersionText()},
                                               *presenter);
    });
}

QString UpdaterController::noChecksText() { return tr("This build does not check for updates."); }

void UpdaterController::setEnabled(bool on) {
    // Set before the updater starts, so that a permission question asked during start() already
    // gets the new answer.
    enabled_ = on;
    if (on && !updater_ && makeUpdater_) {
        std::unique_ptr<UpdaterDriving> made = makeUpdater_();
        // When the factory returns null, updater_ stays empty and the next setEnabled(true) tries
        // again.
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
