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

// The scanned folder of the commands' tests, "/home/ann/data":
//   a.mov (file), docs/ (folder, holding notes.txt), Tool.app (package folder), movies/ (folder)
struct CommandsTree {
    static constexpr const char* rootPath = "/home/ann/data";
    // Every call makes a result of a new tree generation.
    static Tarnwick::ScanResult result(const std::string& root = rootPath);
};

// A model with fake coordinators over hand-run executors, optionally showing a scan.
struct CommandsFixture {
    ManualExecutor gui;
    ManualExecutor userInitiated;
    ManualExecutor utility;
    std::shared_ptr<MemoryDefaultsStore> defaults = std::make_shared<MemoryDefaultsStore>();
    FakeDiagnosticsLog log;
    CallLog calls = makeCallLog();
    std::shared_ptr<FakeReviewTray> tray = std::make_shared<FakeReviewTray>(makeCallLog());
    std::unique_ptr<AppModel> model;
    std::shared_ptr<FakeScanCoordinator> scanner;
    std::shared_ptr<FakeInsightsCoordinator> insights;

    CommandsFixture();
    ~CommandsFixture();

    // Shows `result` as the active scan, with its name index when `indexed`.
    void show(const Tarnwick::ScanResult& result, bool indexed = true);
    // The node at `path` below the root ("" for the root) in the shown scan.
    int32_t node(const std::string& relative) const;
    void runAll();
};

} // namespace Sondrel::Testing
