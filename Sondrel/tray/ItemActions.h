#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Sondrel/explore/InfoPanelModel.h"
#include "Sondrel/tray/ActionOutcome.h"
#include "Tarnwick/cloud/Residency.h"
#include "Tarnwick/model/ScanTree.h"

namespace Sondrel {

class Pasteboard;

// The actions on one item of a scan: reveal it, preview it, exclude its folder. GUI thread only.
class ItemActions {
public:
    struct Callbacks {
        // Whether the scan on screen is of a drive that is no longer there.
        std::function<bool()> isOffline;
        // Asks whether to exclude the folder from scans.
        std::function<bool(const std::string& path)> confirmExclude;
        std::function<void(const std::string& path)> addExclusion;
        std::function<void(const std::string& path)> onRescan;
        std::shared_ptr<Pasteboard> pasteboard;
        std::function<Tarnwick::Residency(const std::string& path)> residency;
    };

    explicit ItemActions(Callbacks callbacks);
    virtual ~ItemActions();

    // Checks the item against the disk and reveals it in the file manager.
    virtual ActionOutcome showInFinder(int32_t node, const Tarnwick::ScanTree& tree);
    // Clears the item for use and previews it.
    virtual ActionOutcome quickLook(int32_t node, const Tarnwick::ScanTree& tree);
    // Least forms until the item actions land: each checks only whether the scanned volume is offline.
    virtual ActionOutcome open(int32_t node, const Tarnwick::ScanTree& tree);
    virtual ActionOutcome openInTerminal(int32_t node, const Tarnwick::ScanTree& tree);
    virtual ActionOutcome excludeFromScans(int32_t node, const Tarnwick::ScanTree& tree);
    // The Info panel's facts of the item; the least form gives those of the scan.
    virtual InfoPanelModel infoPanelModel(int32_t node, const Tarnwick::ScanTree& tree);

    const Callbacks& callbacks() const { return callbacks_; }

private:
    Callbacks callbacks_;
};

} // namespace Sondrel
