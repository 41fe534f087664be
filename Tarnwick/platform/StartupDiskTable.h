#pragma once

#include <string>
#include <vector>

namespace Tarnwick {

// Which mounts make up "the startup disk" and which folders of it a scan never enters. A value,
// so that tests can pass any layout and the running program the one of its system.
struct StartupDiskTable {
    // Mount paths whose devices the scan may list. "/" is always allowed.
    std::vector<std::string> volumePaths;
    // Whether a mount other than "/" counts only when it is a local block device ("/dev/..."),
    // which keeps tmpfs, network and pseudo file systems at those paths out.
    bool blockDevicesOnly = false;
    // Normalised paths never entered and never shown.
    std::vector<std::string> excludedPrefixes;

    // "/" plus the local block-device mounts of the system's own folders; kernel, device and
    // removable-media trees left out. /home is the user's data and is scanned.
    static const StartupDiskTable& linuxTable();

    // A system split into a read-only system volume at "/" and a data volume mounted below it.
    static const StartupDiskTable& splitVolumeTable();
};

} // namespace Tarnwick
