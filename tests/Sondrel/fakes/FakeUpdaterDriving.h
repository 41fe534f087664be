/*
 * Stands in for the updater in tests: it keeps the settings it is handed and counts starts and
 * checks without doing either.
 */
#pragma once

#include <functional>

#include "Sondrel/onboarding/UpdaterDriving.h"

// Records what the update controller asks of its driver.
class FakeUpdaterDriving final : public Sondrel::UpdaterDriving {
public:
    void setMayCheck(std::function<bool()> mayCheck) override { mayCheck_ = std::move(mayCheck); }
    // Holds an empty function until setMayCheck is called, and calling that would throw.
    const std::function<bool()>& mayCheck() const override { return mayCheck_; }
    bool automaticallyChecks() const override { return automatic; }
    void setAutomaticallyChecks(bool on) override { automatic = on; }
    void start() override { ++starts; }
    void checkNow() override { ++checks; }

    bool automatic = false;
    int starts = 0;
    int checks = 0;

private:
    std::function<bool()> mayCheck_;
};
