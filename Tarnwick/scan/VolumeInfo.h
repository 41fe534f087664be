#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace Tarnwick {

// What `importantAvailable` holds beyond `available`: space the system frees by itself.
// Absent unless `importantAvailable` is present and not below `available`.
constexpr std::optional<uint64_t> purgeableBytes(std::optional<uint64_t> importantAvailable, uint64_t available) {
    if (!importantAvailable || *importantAvailable < available) return std::nullopt;
    return *importantAvailable - available;
}

// One mounted volume that the user can scan.
struct VolumeInfo {
    std::string id;   // the file system's UUID, else the mount path
    std::string name; // its label, else the last component of the mount path
    std::string path; // where it is mounted
    uint64_t total = 0;
    uint64_t available = 0;
    std::optional<uint64_t> importantAvailable; // free plus purgeable space, when reported
    bool isInternal = false;
    bool isNetwork = false;
    bool isStartup = false;
    std::optional<std::string> containerID; // volumes that share one share their free space
    std::string fileSystem;

    std::optional<uint64_t> purgeable() const { return purgeableBytes(importantAvailable, available); }

    bool operator==(const VolumeInfo&) const = default;
};

} // namespace Tarnwick
