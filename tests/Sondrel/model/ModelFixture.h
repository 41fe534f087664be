#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Sondrel/fakes/FakeCoordinators.h"
#include "Sondrel/fakes/FakeDiagnosticsLog.h"
#include "Sondrel/model/AppModel.h"
#include "Sondrel/model/base/ManualExecutor.h"
#include "Sondrel/model/base/MemoryDefaultsStore.h"
#include "Sondrel/model/base/MemoryPasteboard.h"

namespace Sondrel::Testing {

// A model over an in-memory settings store, a fake diagnostics log and hand-run executors.
struct ModelFixture {
    ManualExecutor gui;
    ManualExecutor userInitiated;
    ManualExecutor utility;
    std::shared_ptr<MemoryDefaultsStore> defaults = std::make_shared<MemoryDefaultsStore>();
    FakeDiagnosticsLog log;
    CallLog calls = makeCallLog();
    CallLog trayCalls = makeCallLog();
    std::shared_ptr<FakeReviewTray> tray = std::make_shared<FakeReviewTray>(trayCalls);
    std::unique_ptr<AppModel> model;

    explicit ModelFixture(bool withStore = true) {
        model = std::make_unique<AppModel>(withStore ? defaults : nullptr,
                                           AppModel::Executors{&gui, &userInitiated, &utility}, tray);
        model->diagnostics = &log;
        model->pasteboard = std::make_shared<MemoryPasteboard>();
    }
    ~ModelFixture() { model.reset(); }

    void runAll() {
        while (userInitiated.runAll() + utility.runAll() + gui.runAll() > 0) {}
    }
};

// A finished result of `root` over a small tree at `rootPath`: the root folder with one file "a" and
// one folder "b". Every call makes a tree of a new generation.
Tarnwick::ScanResult resultOf(const Tarnwick::ScanRoot& root, const std::string& rootPath);

// A saved-scan store under `dataHome` (as $XDG_DATA_HOME).
std::shared_ptr<const Tarnwick::ScanStore> storeIn(const std::string& dataHome);

// Counts the model's notifications per property while it lives.
class NotificationCounter {
public:
    explicit NotificationCounter(const AppModel& model);
    int count(AppModelProperty property) const;
    int total() const { return static_cast<int>(ids_.size()); }
    void clear() { ids_.clear(); }

private:
    std::vector<int> ids_;
    QMetaObject::Connection connection_;

public:
    ~NotificationCounter();
};

} // namespace Sondrel::Testing
