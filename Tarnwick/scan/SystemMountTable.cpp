#include "Tarnwick/scan/SystemMountTable.h"

#include <sys/stat.h>

#include "Tarnwick/platform/DeviceNumber.h"
#include "Tarnwick/platform/MountInfo.h"

namespace Tarnwick {

std::vector<MountEntry> SystemMountTable::mounts() const {
    std::vector<MountEntry> entries;
    for (MountInfoEntry& mount : readMountInfo(mountInfoPath)) {
        struct stat status;
        if (::lstat(mount.mountPoint.c_str(), &status) != 0) continue;
        const bool isLocal = !isNetworkFileSystem(mount.fsType);
        entries.push_back(MountEntry{
            .path = std::move(mount.mountPoint),
            .device = encodedDevice(status.st_dev),
            .fsType = std::move(mount.fsType),
            .isLocal = isLocal,
            .source = std::move(mount.source),
            .root = std::move(mount.root),
        });
    }
    return entries;
}

} // namespace Tarnwick
