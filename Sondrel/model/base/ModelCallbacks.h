#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Tarnwick/scan/ScanResult.h"
#include "Tarnwick/scan/ScanRoot.h"
#include "Tarnwick/scan/VolumeCatalog.h"
#include "Tarnwick/scan/VolumeInfo.h"
#include "Tarnwick/search/NameIndex.h"
#include "Tarnwick/search/NameSearchResults.h"
#include "Tarnwick/store/SavedScanSummary.h"
#include "Tarnwick/store/ScanStore.h"

// The system's answers behind the model's injected callbacks. Each is safe on any thread.
namespace Sondrel::ModelCallbacks {

// How many hits of each kind a palette name search keeps.
inline constexpr int64_t nameSearchLimit = 50;

// statvfs: f_bavail × f_frsize; nothing when the call fails.
std::optional<uint64_t> volumeFreeSpace(const std::string& path);
// The names in `binFolder` (the Bin's folder of items); the empty set when it cannot be read.
std::set<std::string> namesIn(const std::string& binFolder);
// The names in the user's Bin ($XDG_DATA_HOME/Trash/files).
std::set<std::string> binNames();

Tarnwick::NameSearchResults searchNames(const Tarnwick::NameIndex& index, std::string_view query);
std::optional<Tarnwick::ScanResult> loadSavedScan(const Tarnwick::ScanStore& store, const Tarnwick::ScanRoot& root);
std::vector<Tarnwick::SavedScanSummary> listSavedScans(const Tarnwick::ScanStore& store);
// Nothing when the names are too many for an index.
std::shared_ptr<const Tarnwick::NameIndex> buildNameIndex(std::shared_ptr<const Tarnwick::ScanTree> tree);

std::vector<Tarnwick::VolumeInfo> mountedVolumes();
// The volumes with `name` for a startup volume whose file system has no label, which the catalog
// names after its mount folder, "/".
std::vector<Tarnwick::VolumeInfo> withStartupDiskNamed(std::vector<Tarnwick::VolumeInfo> volumes, const std::string& name);
// The volume list without reading the capacity of network mounts (shown as 0 bytes): a server that
// does not answer would hold statvfs, and with it the caller, for minutes.
std::vector<Tarnwick::VolumeInfo> mountedVolumesSkippingNetworkCapacity(
    const Tarnwick::VolumeCatalog::Sources& sources = Tarnwick::VolumeCatalog::Sources::system());

// `path` with links resolved (itself when that fails), without a trailing "/" unless it is "/".
std::string normalizedFolderPath(const std::string& path);

} // namespace Sondrel::ModelCallbacks
