#include "Tarnwick/scan/ScanScope.h"

#include <sys/stat.h>

#include "Tarnwick/platform/DeviceNumber.h"
#include "Tarnwick/scan/MountTable.h"
#include "Tarnwick/scan/PathNormalization.h"

namespace Tarnwick {

bool isPathAtOrBelow(std::string_view path, std::string_view prefix) {
    if (prefix == "/") return path.starts_with('/');
    if (!path.starts_with(prefix)) return false;
    return path.size() == prefix.size() || path[prefix.size()] == '/';
}

ScanScope::ScanScope(std::string_view rootPath, int32_t device)
    : rootPath(normalizedPath(rootPath)), allowedDevices{device} {}

ScanScope::ScanScope(std::string_view rootPath, std::set<int32_t> allowedDevices,
                     const std::vector<std::string>& excludedPrefixes, std::vector<std::string> userExclusions)
    : rootPath(normalizedPath(rootPath)), allowedDevices(std::move(allowedDevices)),
      userExclusions(std::move(userExclusions)) {
    for (const std::string& prefix : excludedPrefixes) this->excludedPrefixes.push_back(normalizedPath(prefix));
}

std::optional<int32_t> ScanScope::systemDeviceOfPath(const std::string& path) {
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0) return std::nullopt;
    return encodedDevice(status.st_dev);
}

ScanScope ScanScope::startupDisk(const MountTable& mounts, const StartupDiskTable& table,
                                 const DeviceOfPath& deviceOfPath) {
    ScanScope scope;
    scope.rootPath = normalizedPath("/");
    bool sawRoot = false;
    for (const MountEntry& mount : mounts.mounts()) {
        const bool isRoot = mount.path == "/";
        bool wanted = false;
        for (const std::string& path : table.volumePaths) wanted = wanted || mount.path == path;
        if (!wanted) continue;
        if (!isRoot && table.blockDevicesOnly && !(mount.isLocal && mount.source.starts_with("/dev/"))) continue;
        scope.allowedDevices.insert(mount.device);
        sawRoot = sawRoot || isRoot;
    }
    if (!sawRoot) {
        if (auto device = deviceOfPath("/")) scope.allowedDevices.insert(*device);
    }
    for (const std::string& prefix : table.excludedPrefixes) scope.excludedPrefixes.push_back(normalizedPath(prefix));
    return scope;
}

std::vector<std::string> ScanScope::normalizedExclusions() const {
    std::vector<std::string> exclusions;
    exclusions.reserve(userExclusions.size());
    for (const std::string& exclusion : userExclusions) exclusions.push_back(normalizedPath(exclusion));
    return exclusions;
}

ScopeDecision ScanScope::decision(std::string_view path, int32_t device) const {
    return decision(normalizedPath(path), device, normalizedExclusions());
}

ScopeDecision ScanScope::decision(std::string_view path, int32_t device,
                                  const std::vector<std::string>& exclusions) const {
    if (!isPathAtOrBelow(path, rootPath)) return ScopeDecision::outsideScope;
    // The user's exclusions win over device and prefix tests, so an excluded item is shown.
    for (const std::string& exclusion : exclusions) {
        if (isPathAtOrBelow(path, exclusion)) return ScopeDecision::excludedByUser;
    }
    if (!allowedDevices.contains(device)) return ScopeDecision::outsideScope;
    for (const std::string& prefix : excludedPrefixes) {
        if (isPathAtOrBelow(path, prefix)) return ScopeDecision::outsideScope;
    }
    return ScopeDecision::include;
}

} // namespace Tarnwick
