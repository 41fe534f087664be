#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Tarnwick {

// One mounted file system.
struct MountEntry {
    std::string path;   // where it is mounted (exact bytes)
    // Of the mounted file system, as the mount table names it. Files of a btrfs subvolume carry
    // another device in their status; the mount is identified by `mountID` instead.
    int32_t device = 0;
    std::string fsType;
    bool isLocal = true;
    std::string source; // what is mounted
    std::string root;   // the folder of the file system mounted here: "/" unless a bind mount
    int64_t mountID = 0; // the kernel's identifier of this mount; 0 when unknown

    bool operator==(const MountEntry&) const = default;
};

// The list of mounted file systems.
class MountTable {
public:
    virtual ~MountTable() = default;
    virtual std::vector<MountEntry> mounts() const = 0;
};

} // namespace Tarnwick
