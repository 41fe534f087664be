#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Tarnwick/model/FileIdentity.h"
#include "Tarnwick/model/ScanTree.h"

namespace Sondrel {

// What the tray asks the disk, replaceable as a whole: the running program answers from the disk, the
// sample data from its tree.
struct TrayDiskServices {
    // The identity of the object at a path now (never following a final link); nothing when it cannot
    // be examined.
    std::function<std::optional<Tarnwick::FileIdentity>(const std::string& path)> identityOnDisk;
    // Whether the file's data is only in the cloud.
    std::function<bool(const std::string& path)> datalessOnDisk;
    // Whether a folder must not be moved: it holds cloud-only items or a mounted drive, or cannot be
    // fully looked into.
    std::function<bool(const std::string& path)> folderHoldsCloudOnDisk;
    // Folders whose contents a sync service mirrors.
    std::function<std::vector<std::string>()> syncedFolders;

    static TrayDiskServices live();
    static TrayDiskServices sample(std::shared_ptr<const Tarnwick::ScanTree> tree);
};

// The live services on their own.
std::optional<Tarnwick::FileIdentity> liveIdentityOnDisk(const std::string& path);
bool liveDatalessOnDisk(const std::string& path);
bool liveFolderHoldsCloudOnDisk(const std::string& path);
std::vector<std::string> liveSyncedFolders();

} // namespace Sondrel
