/*
 * Replaces the coordinators, the updater and the review tray with versions that log their
 * overridden calls. The log is held through a shared pointer, so one list given to several fakes
 * shows how their calls interleave, and it lives as long as anyone holds it. The coordinators'
 * overrides stop at recording, while the updater and the tray record first and then run the base
 * class's method. Arguments that a log line cannot hold in full are kept in public members.
 */
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Sondrel/model/InsightsCoordinator.h"
#include "Sondrel/model/AppModel.h"
#include "Sondrel/onboarding/UpdaterController.h"
#include "Sondrel/model/PhotosCoordinator.h"
#include "Sondrel/model/ScanCoordinator.h"
#include "Sondrel/tray/ReviewTray.h"

namespace Sondrel::Testing {

// What the fakes were asked, in order, across all of them: "photos.start", "insights.settings", …
using CallLog = std::shared_ptr<std::vector<std::string>>;

// The fakes write through the pointer without checking it, so they need a log from here or another
// that is not null.
inline CallLog makeCallLog() { return std::make_shared<std::vector<std::string>>(); }

class FakeScanCoordinator : public ScanCoordinator {
public:
    FakeScanCoordinator(AppModel& model, std::shared_ptr<const Tarnwick::ScanStore> store, CallLog calls)
        : ScanCoordinator(model.scanCoordinatorModel(), std::move(store), ScanEnvironment{}, model.guiExecutor(),
                          model.utilityExecutor()),
          calls_(std::move(calls)) {}

    void requestScan(const Tarnwick::ScanRoot& root) override {
        calls_->push_back("scanner.request " + root.identityKey());
        // The log line has only the identity key, so the whole root is kept here. No scan starts;
        // a test sets the scan state itself through the setters made public below.
        requested.push_back(root);
    }
    void rescanFolder(const std::string& path, bool folderOnly) override {
        calls_->push_back("scanner.rescan " + path + (folderOnly ? " folderOnly" : ""));
    }
    void shutDown() override { calls_->push_back("scanner.shutDown"); }

    using ScanCoordinator::setLastRoot;
    using ScanCoordinator::setRescanning;
    using ScanCoordinator::setRunning;
    using ScanCoordinator::setScreen;

    std::vector<Tarnwick::ScanRoot> requested;

protected:
    // Protected in a class that is not final, so a derived fake can write to the same log.
    CallLog calls_;
};

class FakeInsightsCoordinator final : public InsightsCoordinator {
public:
    FakeInsightsCoordinator(AppModel* model, CallLog calls)
        : InsightsCoordinator(model, InsightsEnvironment{}), calls_(std::move(calls)) {}

    void reset() override { calls_->push_back("insights.reset"); }
    void scanResultDidChange(bool scanJustEnded) override {
        calls_->push_back(scanJustEnded ? "insights.scanResult ended" : "insights.scanResult shown");
    }
    void settingsDidChange(const AppSettings& previous) override {
        calls_->push_back("insights.settings");
        // Stored as a copy, because the log says only that the settings changed and not what they
        // were before.
        previousSettings.push_back(previous);
    }
    void checkDuplicates(std::optional<std::string> scope) override {
        // A missing scope is logged as "-", which keeps it apart from an empty path.
        calls_->push_back("insights.checkDuplicates " + scope.value_or("-"));
    }
    void shutDown() override { calls_->push_back("insights.shutDown"); }

    std::vector<AppSettings> previousSettings;

private:
    CallLog calls_;
};

class FakePhotosCoordinator final : public PhotosCoordinator {
public:
    FakePhotosCoordinator(AppModel* model, CallLog calls) : PhotosCoordinator(model, nullptr), calls_(std::move(calls)) {}

    void start() override { calls_->push_back("photos.start"); }
    void stop() override { calls_->push_back("photos.stop"); }
    void shutDown() override { calls_->push_back("photos.shutDown"); }

private:
    CallLog calls_;
};

class FakeUpdaterController final : public UpdaterController {
public:
    explicit FakeUpdaterController(CallLog calls) : UpdaterController(nullptr), calls_(std::move(calls)) {}

    void setEnabled(bool enabled) override {
        calls_->push_back(enabled ? "updater.on" : "updater.off");
        // Passed on after logging, so the base class follows the switch. The log gets an entry on
        // every call, even when the value is the same as before.
        UpdaterController::setEnabled(enabled);
    }

private:
    CallLog calls_;
};

// A tray that records when the model hands it a tree or takes it away.
class FakeReviewTray final : public ReviewTray {
public:
    explicit FakeReviewTray(CallLog calls) : calls_(std::move(calls)) {}

    void reread(TreePointer tree) override {
        calls_->push_back("tray.reread");
        // Copied before the move below, which may leave the parameter empty.
        lastTree = tree;
        ReviewTray::reread(std::move(tree));
    }
    void forgetTree() override {
        calls_->push_back("tray.forgetTree");
        // Gives up the fake's own pointer as well, so an empty lastTree means that no tree was
        // handed over or that the last one was taken away.
        lastTree.reset();
        ReviewTray::forgetTree();
    }

    TreePointer lastTree;

private:
    CallLog calls_;
};

} // namespace Sondrel::Testing
