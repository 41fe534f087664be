#pragma once

#include <functional>
#include <memory>

#include <QObject>
#include <QUrl>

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

    // The application's controller over the real checker and its alerts, fetching the version file at
    // `address`; nothing without an address (a build configured without one never checks).
    static std::shared_ptr<UpdaterController> makeSystem(const QUrl& address);

    // What the settings say in a program that cannot check for updates.
    static QString noChecksText();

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
