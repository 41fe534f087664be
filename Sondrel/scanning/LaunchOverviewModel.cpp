/*
 * Works out what the start screen lists: the saved scans as they are, then the drives that none of
 * them covers. A drive and a scan are matched by the identity key of their scan root.
 */
#include "Sondrel/scanning/LaunchOverviewModel.h"

#include <algorithm>

#include "Tarnwick/scan/ScanRoot.h"

namespace Sondrel {

LaunchOverviewModel LaunchOverviewModel::make(const std::vector<Tarnwick::SavedScanSummary>& summaries,
                                              const std::vector<Tarnwick::VolumeInfo>& volumes,
                                              std::chrono::system_clock::time_point now, bool binary, AppModel*) {
    // Summaries are copied unfiltered, so a scan keeps its card even when its drive is not among
    // the volumes.
    LaunchOverviewModel content{summaries, {}, now, binary};
    for (const auto& volume : volumes) {
        // The startup drive has its own root, so its key must be built from that and not from its
        // path and id, or it would not be matched with its saved scan.
        const std::string key = volume.isStartup ? Tarnwick::ScanRoot::startupDisk().identityKey()
                                                 : Tarnwick::ScanRoot::volume(volume.path, volume.id).identityKey();
        const bool saved = std::ranges::any_of(
            summaries, [&](const Tarnwick::SavedScanSummary& summary) { return summary.root.identityKey() == key; });
        if (!saved) content.drives.push_back(volume);
    }
    return content;
}

} // namespace Sondrel
