#pragma once

#include <functional>
#include <optional>

#include "Sondrel/onboarding/UpdateChecker.h"
#include "Sondrel/onboarding/UpdaterDriving.h"

namespace Sondrel {

// Drives the update checker for the application and answers its question before every check: yes only
// while `mayCheck` says so; otherwise a refusal, code 1 in the domain "Sondrel.updates".
class UpdaterBridge final : public UpdaterDriving {
public:
    UpdaterBridge(UpdateChecker::Settings settings, UpdatePresenter& presenter);

    void setMayCheck(std::function<bool()> mayCheck) override { mayCheck_ = std::move(mayCheck); }
    const std::function<bool()>& mayCheck() const override { return mayCheck_; }
    bool automaticallyChecks() const override { return checker_.automaticallyChecks(); }
    void setAutomaticallyChecks(bool on) override { checker_.setAutomaticallyChecks(on); }
    void start() override { checker_.start(); }
    void checkNow() override { checker_.checkNow(); }

    // The answer to the checker: nothing to allow the check, else the refusal.
    std::optional<UpdateRefusal> mayPerformCheck() const;

    UpdateChecker& checker() { return checker_; }

    static constexpr const char* errorDomain = "Sondrel.updates";

    // The version file's address chosen when the program was built (VELORIN_UPDATE_URL); empty when the
    // build has none, and then the application makes no update controller.
    static QUrl configuredAddress();

private:
    std::function<bool()> mayCheck_;
    UpdateChecker checker_;
};

} // namespace Sondrel
