#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Tarnwick {

// One mounted file system.
struct MountEntry {
    std::string path;   // where it is mounted (exact bytes)
    int32_t device = 0; // of the mount point, as its status reports it
    std::string fsType;
    bool isLocal = true;
    std::string source; // what is mounted
    std::string root;   // the folder of the file system mounted here: "/" unless a bind mount

    bool operator==(const MountEntry&) const = default;
};

// The list of mounted file systems.
class MountTable {
public:
    virtual ~MountTable() = default;
    virtual std::vector<MountEntry> mounts() const = 0;
};

} // namespace Tarnwick
