#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Tarnwick {

// One line of /proc/self/mountinfo with its escapes decoded. Paths are exact bytes.
struct MountInfoEntry {
    int32_t mountID = 0;
    int32_t parentID = 0;
    uint32_t major = 0;
    uint32_t minor = 0;
    std::string root;       // the folder of the file system that is mounted here ("/" unless a bind mount)
    std::string mountPoint; // where it is mounted
    std::string options;    // per-mount options
    std::string fsType;
    std::string source;     // what is mounted, such as /dev/sda1

    bool operator==(const MountInfoEntry&) const = default;
};

// The lines of a mountinfo text, in order; malformed lines are skipped.
std::vector<MountInfoEntry> parseMountInfo(std::string_view text);

// The kernel's octal escapes ("\040" for a space) turned back into bytes.
std::string decodedMountField(std::string_view field);

// `path` (canonical, at or below the mount's mount point) as the path inside the mounted file system,
// by the mount's root; nothing when it does not lie below the mount point. A bind mount of /srv at
// /view shows /view/x as /srv/x.
std::optional<std::string> pathInFileSystem(const MountInfoEntry& mount, std::string_view path);

// The inverse: where `mount` shows the file system's `inside`; nothing when it lies outside the
// mount's root.
std::optional<std::string> pathThroughMount(const MountInfoEntry& mount, std::string_view inside);

// The mounts of this process, read afresh; empty when the table cannot be read.
std::vector<MountInfoEntry> readMountInfo(const std::string& path = "/proc/self/mountinfo");

// File systems whose data lives on another machine.
bool isNetworkFileSystem(std::string_view fsType);

// File systems that keep snapshots of themselves, which can hold on to the space of removed files.
bool keepsSnapshots(std::string_view fsType);

// File systems that hold no user data of their own (kernel interfaces, memory, containers' plumbing).
bool isPseudoFileSystem(std::string_view fsType);

} // namespace Tarnwick
