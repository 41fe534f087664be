#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QString>

#include "Sondrel/scanning/EmptyStateKind.h"
#include "Tarnwick/model/ScanTree.h"
#include "Tarnwick/scan/ScanResult.h"
#include "Tarnwick/scan/ScanRoot.h"
#include "Tarnwick/scan/VolumeInfo.h"
#include "Tarnwick/store/ScanStore.h"

namespace Sondrel {

class DiagnosticsLog;

// What the scan coordinator reads and changes of the application model, and nothing else; the
// application model answers through an adapter, tests through a fake. GUI thread only.
class ScanCoordinatorModel {
public:
    // Where the main window is, as far as a scan cares.
    enum class Screen : uint8_t { scanning, explore, other };

    virtual ~ScanCoordinatorModel() = default;

    // False once the model it stands for is gone; the coordinator then changes nothing.
    virtual bool isAlive() const { return true; }

    virtual void setScanStore(std::shared_ptr<const Tarnwick::ScanStore> store) = 0;
    // A saved scan still being opened is dropped when it arrives.
    virtual void advanceOpenRequest() = 0;
    virtual void setScanProblem(std::optional<EmptyStateKind> problem) = 0;

    virtual Screen screen() const = 0;
    virtual void showScanning() = 0;
    virtual void showOverview() = 0;
    // Explore at `path`; nothing: at the scan's root.
    virtual void showExplore(std::optional<std::string> path) = 0;

    virtual bool useBinaryUnits() const = 0;
    virtual std::vector<std::string> exclusions() const = 0;
    virtual std::vector<Tarnwick::VolumeInfo> volumes() const = 0;
    virtual std::optional<Tarnwick::ScanResult> activeScan() const = 0;
    virtual bool isOnNetworkVolume(const std::string& path) const = 0;
    virtual Tarnwick::ScanRoot resolvedRoot(const Tarnwick::ScanRoot& root) const = 0;
    virtual QString startupDiskName() const = 0;

    // `fresh`: a scan has just produced it (the duplicate check starts too).
    virtual void adoptScanResult(const Tarnwick::ScanResult& result, bool fresh) = 0;
    virtual void loadSavedScans() = 0;
    virtual void requestNameIndex(std::shared_ptr<const Tarnwick::ScanTree> tree) = 0;
    virtual DiagnosticsLog& diagnostics() = 0;
};

} // namespace Sondrel
