#pragma once

#include <functional>

namespace Sondrel {

// What the application asks of the update checker. One implementation drives the real checker
// (UpdaterBridge); tests drive fakes.
class UpdaterDriving {
public:
    virtual ~UpdaterDriving() = default;

    // Answers whether a check may run now; a missing answer counts as no.
    virtual void setMayCheck(std::function<bool()> mayCheck) = 0;
    virtual const std::function<bool()>& mayCheck() const = 0;
    virtual bool automaticallyChecks() const = 0;
    virtual void setAutomaticallyChecks(bool on) = 0;
    virtual void start() = 0;
    // A check the user asked for: the checker shows its outcome itself.
    virtual void checkNow() = 0;
};

} // namespace Sondrel
