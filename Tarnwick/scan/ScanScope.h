#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Tarnwick/platform/StartupDiskTable.h"

namespace Tarnwick {

class MountTable;

// The answer of a scope for one path.
enum class ScopeDecision : uint8_t {
    include = 0,        // list, count and show the item
    excludedByUser = 1, // show the item, with no size, and do not enter it
    outsideScope = 2,   // leave the item out of the scan entirely
};

// Which paths a scan may enter. Paths are compared as bytes, whole component by whole component:
// "/media" covers /media and /media/usb but not /mediaX.
struct ScanScope {
    // The device of a path without following a final link, or nothing when it cannot be examined.
    using DeviceOfPath = std::function<std::optional<int32_t>(const std::string& path)>;

    std::string rootPath;
    std::set<int32_t> allowedDevices;
    std::vector<std::string> excludedPrefixes;
    // Stored as given; normalised when a decision is made.
    std::vector<std::string> userExclusions;

    ScanScope() = default;
    // A folder or a mounted volume: only the root's own device.
    ScanScope(std::string_view rootPath, int32_t device);
    // Root and excluded prefixes are normalised; devices and user exclusions kept as given.
    ScanScope(std::string_view rootPath, std::set<int32_t> allowedDevices, const std::vector<std::string>& excludedPrefixes,
              std::vector<std::string> userExclusions);

    // The whole startup disk, as the table describes it. When the mount table yields no "/"
    // entry (unreadable, or "/" missing from it) the device of "/" itself is allowed, so that a
    // broken mount table never turns into an almost empty scan; when even that cannot be
    // examined the scope allows nothing and the scan fails.
    static ScanScope startupDisk(const MountTable& mounts, const StartupDiskTable& table = StartupDiskTable::linuxTable(),
                                 const DeviceOfPath& deviceOfPath = systemDeviceOfPath);

    // The decision for any path; the path and the user exclusions are normalised first.
    ScopeDecision decision(std::string_view path, int32_t device) const;
    // The same for a normalised path, with the user exclusions already normalised by the caller.
    ScopeDecision decision(std::string_view path, int32_t device, const std::vector<std::string>& exclusions) const;

    // The user exclusions, normalised.
    std::vector<std::string> normalizedExclusions() const;

    static std::optional<int32_t> systemDeviceOfPath(const std::string& path);

    bool operator==(const ScanScope&) const = default;
};

// Whether `path` is `prefix` or lies below it ("/" covers every absolute path).
bool isPathAtOrBelow(std::string_view path, std::string_view prefix);

} // namespace Tarnwick
