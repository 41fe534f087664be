#pragma once

#include <functional>
#include <memory>

namespace Sondrel {

// Drives the update check.
class UpdaterBridge {
public:
    virtual ~UpdaterBridge();
    virtual void start();
};

// Switches automatic update checks on and off; the bridge is made on the first switch-on.
class UpdaterController {
public:
    using Maker = std::function<std::unique_ptr<UpdaterBridge>()>;

    explicit UpdaterController(Maker makeUpdater);
    virtual ~UpdaterController();

    // The application's controller, or nothing while update checks are not built.
    static std::shared_ptr<UpdaterController> makeSystem();

    virtual void setEnabled(bool enabled);

    bool enabled() const { return enabled_; }
    UpdaterBridge* updater() const { return updater_.get(); }

private:
    Maker makeUpdater_;
    std::unique_ptr<UpdaterBridge> updater_;
    bool enabled_ = false;
};

} // namespace Sondrel
