/*
 * Turns each row of the parsed mountinfo table into one mount entry, in table order, judging local
 * or network by the file system type alone.
 */
#include "Tarnwick/scan/SystemMountTable.h"

#include "Tarnwick/platform/DeviceNumber.h"
#include "Tarnwick/platform/MountInfo.h"

namespace Tarnwick {

std::vector<MountEntry> SystemMountTable::mounts() const {
    std::vector<MountInfoEntry> table = readMountInfo(mountInfoPath);
    std::vector<MountEntry> entries;
    entries.reserve(table.size());
    for (MountInfoEntry& mount : table) {
        // Must be worked out before the entry below moves fsType away.
        const bool isLocal = !isNetworkFileSystem(mount.fsType);
        entries.push_back(MountEntry{
            .path = std::move(mount.mountPoint),
            .device = encodedDevice(mount.major, mount.minor),
            .fsType = std::move(mount.fsType),
            .isLocal = isLocal,
            .source = std::move(mount.source),
            .root = std::move(mount.root),
            .mountID = mount.mountID,
        });
    }
    return entries;
}

} // namespace Tarnwick
