// Folders, drives and dropped or opened items becoming scan roots.
#include "Sondrel/model/AppModel.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include <sys/stat.h>

#include "Sondrel/model/ScanRootPaths.h"
#include "Sondrel/model/ScanCoordinator.h"
#include "Tarnwick/scan/VolumeCatalog.h"

namespace Sondrel {

// Resolves the URL in steps: path bytes, then a real folder, then a comparison with the mounted
// volumes. Failing either of the first two gives nullopt; a path that matches no volume becomes a
// plain folder root.
std::optional<Tarnwick::ScanRoot> AppModel::scanRoot(const QUrl& url) const {
    const auto bytes = ScanRootPaths::pathBytes(url);
    if (!bytes) return std::nullopt;
    const auto resolved = ScanRootPaths::resolvedFolder(*bytes);
    if (!resolved) return std::nullopt;
    const std::string& path = *resolved;
    if (path == "/" || path == Tarnwick::VolumeCatalog::dataVolumePath) return Tarnwick::ScanRoot::startupDisk();
    const auto& mounted = volumes();
    // Only the exact mount path counts: "/Volumes/Data" becomes a volume root, while
    // "/Volumes/Data/Photos" stays a folder root.
    const auto volume = std::ranges::find(mounted, path, &Tarnwick::VolumeInfo::path);
    if (volume != mounted.end())
        return volume->isStartup ? Tarnwick::ScanRoot::startupDisk() : Tarnwick::ScanRoot::volume(path, volume->id);
    return Tarnwick::ScanRoot::folder(path);
}

bool AppModel::open(const std::vector<QUrl>& urls) {
    // A running scan refuses the request before any URL is looked at, so nothing is queued.
    if (!scanner_ || scanner_->scanningDisabled() || scanner_->running()) return false;
    std::optional<Tarnwick::ScanRoot> root;
    // The first URL that gives a root wins and the later ones are ignored, because one call starts
    // one scan.
    for (const QUrl& url : urls)
        if ((root = scanRoot(url))) break;
    if (!root) return false;
    if (!settings_.onboardingCompleted || welcomeRequested_) completeOnboarding();
    scanner_->requestScan(*root);
    return true;
}

void AppModel::chooseFolderToScan() {
    const std::optional<QUrl> chosen = folderPicker ? folderPicker() : std::nullopt;
    if (!chosen) return;
    // A folder rescan alone would let open() answer yes and then start nothing: say so instead.
    const bool busy = scanner_ && scanner_->isScanning();
    if (!busy && open({*chosen})) return;
    const QString message = busy ? tr("A scan is already running. Choose the folder again when it has finished.")
                                 : tr("That folder can't be scanned.");
    // A URL without path bytes still puts one entry, an empty string, in the path list.
    setActionProblem(ActionProblem{EmptyStateKind::Case::itemChanged, message, std::nullopt,
                                   {ScanRootPaths::pathBytes(*chosen).value_or(std::string())}});
}

} // namespace Sondrel
