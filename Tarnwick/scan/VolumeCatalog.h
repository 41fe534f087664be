#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Tarnwick/platform/MountInfo.h"
#include "Tarnwick/scan/VolumeInfo.h"

struct statvfs;

namespace Tarnwick {

// The mounted volumes the application shows as drives: the startup volume first, then the
// others in the kernel's order. Pseudo file systems, the system's own internal mounts, mounted
// files and repeated bind mounts are left out. A volume's id is its file system's UUID, followed
// by the mounted folder when that is not the file system's root. Reads the system afresh at every
// call.
struct VolumeCatalog {
    // A volume's size as df gives it: `total` is the used space plus `available`, so that
    // `total` − `available` is what df calls used. Blocks the file system holds back for the
    // administrator are in neither figure; counting them as used would show them as space no file
    // accounts for.
    struct Capacity {
        uint64_t total = 0;
        uint64_t available = 0;

        uint64_t used() const { return total - std::min(available, total); }
        bool operator==(const Capacity&) const = default;
    };

    // The capacity of a file system's statvfs figures: used = f_blocks − f_bfree, available =
    // f_bavail, each in units of f_frsize (f_bsize when that is 0, as df does). A server may report
    // anything: free blocks beyond the size count as nothing used, and products too large for 64 bits
    // stop at the largest count.
    static Capacity capacityOf(const struct statvfs& figures);

    // Where the catalog reads the system; tests replace them.
    struct Sources {
        std::function<std::vector<MountInfoEntry>()> mounts;
        // statvfs of a mount point; nothing when it fails or the path is no folder.
        std::function<std::optional<Capacity>(const std::string& path)> capacity;
        // UUID and label of the file system of a mount, from /dev/disk/by-uuid and /dev/disk/by-label.
        std::function<std::optional<std::string>(const MountInfoEntry& mount)> uuid;
        std::function<std::optional<std::string>(const MountInfoEntry& mount)> label;
        // Whether the mount's block device is fixed in the machine, from sysfs; false when unknown.
        std::function<bool(const MountInfoEntry& mount)> isInternal;

        static Sources system();
    };

    static std::vector<VolumeInfo> mountedVolumes(const Sources& sources = Sources::system());

    // The startup volume (taking the data volume's capacity when there is one) followed by the
    // other volumes, without the system volumes below "/System/Volumes/".
    static std::vector<VolumeInfo> merged(const std::vector<VolumeInfo>& described);

    // "disk" and the number of a device named /dev/diskN...; nothing for any other name.
    static std::optional<std::string> containerID(std::string_view source);

    static constexpr std::string_view dataVolumePath = "/System/Volumes/Data";
};

} // namespace Tarnwick
