#pragma once

#include <functional>
#include <memory>

#include <QObject>

#include "Sondrel/onboarding/UpdaterDriving.h"

namespace Sondrel {

// Switches update checking on and off from the "Check for updates" setting. The checker is made and
// started only the first time checking is turned on, and stays alive after that, refusing every check
// while the setting is off. GUI thread only.
class UpdaterController : public QObject {
    Q_OBJECT

public:
    using Factory = std::function<std::unique_ptr<UpdaterDriving>()>;

    explicit UpdaterController(Factory makeUpdater, QObject* parent = nullptr);
    ~UpdaterController() override;

    // The application's controller over the real checker, its alerts and the version file chosen at build
    // time; nothing when the build has no such address.
    static std::shared_ptr<UpdaterController> makeSystem();

    virtual void setEnabled(bool on);
    // A check the user asked for; nothing while checking is off or before a checker exists.
    virtual void checkNow();

    bool enabled() const { return enabled_; }
    UpdaterDriving* updater() const { return updater_.get(); }

private:
    Factory makeUpdater_;
    std::unique_ptr<UpdaterDriving> updater_;
    bool enabled_ = false;
};

} // namespace Sondrel
