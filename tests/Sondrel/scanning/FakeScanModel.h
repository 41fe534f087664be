/*
 * Stands in for the application model when the scan coordinator is tested. A test fills the public
 * fields that the const getters answer from, runs the coordinator, then reads what the overridden
 * setters stored. The screen calls move `where` and append to `shown`, while adopt, reload and
 * index requests share the list `calls`, so their relative order can be checked.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Sondrel/reports/DiagnosticsLog.h"
#include "Sondrel/scanning/ScanCoordinatorModel.h"
#include "Tarnwick/support/paths/PathRedactor.h"

// The application model as the scan coordinator sees it, recording what it is told.
class FakeScanModel final : public Sondrel::ScanCoordinatorModel {
public:
    using Screen = Sondrel::ScanCoordinatorModel::Screen;

    std::shared_ptr<const Tarnwick::ScanStore> store;
    int openRequests = 0;
    std::optional<Sondrel::EmptyStateKind> problem;
    // Holds each value given to setScanProblem, nullopt included, so a problem that was set and
    // then cleared can still be seen; `problem` has only the latest.
    std::vector<std::optional<Sondrel::EmptyStateKind>> problems;
    Screen where = Screen::other;
    // "scanning", "overview", "explore" or "explore:<path>", in the order they were shown.
    std::vector<std::string> shown;
    bool binary = false;
    std::vector<std::string> excluded;
    std::vector<Tarnwick::VolumeInfo> mounted;
    std::optional<Tarnwick::ScanResult> active;
    std::vector<std::string> networkPaths;
    // A volume root moved to this path (same uuid) when set.
    std::optional<std::string> movedVolumePath;
    std::vector<std::pair<Tarnwick::ScanResult, bool>> adopted;
    // "adopt", "reload", "index" in order.
    std::vector<std::string> calls;
    // Outside the application's folders: lines stay in memory.
    Sondrel::DiagnosticsLog log{"/nonexistent/velorin-test-log", Tarnwick::PathRedactor("/home/ann", "salt")};


    void setScanStore(std::shared_ptr<const Tarnwick::ScanStore> given) override { store = std::move(given); }
    void advanceOpenRequest() override { ++openRequests; }
    void setScanProblem(std::optional<Sondrel::EmptyStateKind> given) override {
        problem = given;
        problems.push_back(given);
    }
    Screen screen() const override { return where; }
    void showScanning() override {
        where = Screen::scanning;
        shown.push_back("scanning");
    }
    // Stored as Screen::other, which is also the starting value, so only `shown` tells a shown
    // overview from no call at all.
    void showOverview() override {
        where = Screen::other;
        shown.push_back("overview");
    }
    void showExplore(std::optional<std::string> path) override {
        where = Screen::explore;
        shown.push_back(path ? "explore:" + *path : "explore");
    }
    bool useBinaryUnits() const override { return binary; }
    std::vector<std::string> exclusions() const override { return excluded; }
    std::vector<Tarnwick::VolumeInfo> volumes() const override { return mounted; }
    std::optional<Tarnwick::ScanResult> activeScan() const override { return active; }
    bool isOnNetworkVolume(const std::string& path) const override {
        // The added slash keeps siblings out: with "/mnt/nas" listed, "/mnt/nas/a" matches but
        // "/mnt/nas2" does not.
        for (const std::string& mount : networkPaths)
            if (path == mount || path.starts_with(mount + "/")) return true;
        return false;
    }
    // Only a volume root moves, and it keeps its uuid, so it still names the same volume; other
    // roots come back unchanged.
    Tarnwick::ScanRoot resolvedRoot(const Tarnwick::ScanRoot& root) const override {
        if (movedVolumePath && std::holds_alternative<Tarnwick::ScanRoot::Volume>(root.value))
            return Tarnwick::ScanRoot::volume(*movedVolumePath, std::get<Tarnwick::ScanRoot::Volume>(root.value).uuid);
        return root;
    }
    QString startupDiskName() const override { return "Root Disk"; }
    void adoptScanResult(const Tarnwick::ScanResult& result, bool fresh) override {
        adopted.emplace_back(result, fresh);
        // A later activeScan() answers with this result, whether it was fresh or not.
        active = result;
        calls.push_back("adopt");
    }
    void loadSavedScans() override { calls.push_back("reload"); }
    // The tree is dropped; only the request and its place in the order are kept.
    void requestNameIndex(std::shared_ptr<const Tarnwick::ScanTree>) override { calls.push_back("index"); }
    Sondrel::DiagnosticsLog& diagnostics() override { return log; }
};
