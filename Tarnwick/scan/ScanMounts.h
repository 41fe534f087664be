#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Tarnwick/scan/MountTable.h"
#include "Tarnwick/scan/ScanScope.h"

namespace Tarnwick {

// What a scan needs to know of the mounts: the device of every mount by its normalised path, and
// the mounts it must not enter although their device is allowed: further mounts (bind mounts) of
// a file-system folder that the scan already reaches through another mount inside its scope.
// Counting those would count the same files twice. Made once per scan, in time that grows with
// the number of mounts (a machine may carry thousands of bind mounts).
struct ScanMounts {
    std::unordered_map<std::string, int32_t> devices;
    std::unordered_set<std::string> shadowed;

    // `exclusions` are the scope's user exclusions, normalised.
    static ScanMounts of(const std::vector<MountEntry>& mounts, const ScanScope& scope,
                         const std::vector<std::string>& exclusions);
};

} // namespace Tarnwick
