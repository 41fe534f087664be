#include "Tarnwick/scan/ScanMounts.h"

#include <cstring>
#include <string_view>

#include "Tarnwick/scan/base/PathNormalization.h"

namespace Tarnwick {

namespace {

// A mount through which the scan may reach a file-system folder: its path shows that folder.
struct Showing {
    size_t index = 0;
    std::string path;
};

std::string keyOf(int32_t device, std::string_view root) {
    std::string key(sizeof device, '\0');
    std::memcpy(key.data(), &device, sizeof device);
    key += root;
    return key;
}

// The folder above `path` ("/" above a top-level folder); `path` is not "/".
std::string_view parentOf(std::string_view path) {
    const size_t slash = path.rfind('/');
    return slash == 0 || slash == std::string_view::npos ? std::string_view("/") : path.substr(0, slash);
}

// Whether the content of mount `i` (at `target`) is reached through another mount the scan
// enters: one of the same folder listed earlier, or one of a folder above it on its file system.
bool isShadowed(const std::vector<MountEntry>& mounts, size_t i, const std::string& target,
                const std::unordered_map<std::string, std::vector<Showing>>& reachable, const ScanScope& scope,
                const std::vector<std::string>& exclusions) {
    const MountEntry& mount = mounts[i];
    std::string_view folder = mount.root;
    for (;;) {
        const auto group = reachable.find(keyOf(mount.device, folder));
        if (group != reachable.end()) {
            const bool sameFolder = folder.size() == mount.root.size();
            const std::string_view below = std::string_view(mount.root).substr(folder == "/" ? 0 : folder.size());
            for (const Showing& other : group->second) {
                // Of two mounts of one folder, the first one counts.
                if (sameFolder && other.index >= i) break;
                const std::string source =
                    below.empty() ? other.path : normalizedPath(other.path + "/" + std::string(below));
                if (isPathAtOrBelow(source, target)) continue;
                if (scope.decision(source, mount.device, exclusions) == ScopeDecision::include) return true;
            }
        }
        if (folder == "/" || folder.empty()) return false;
        folder = parentOf(folder);
    }
}

} // namespace

ScanMounts ScanMounts::of(const std::vector<MountEntry>& mounts, const ScanScope& scope,
                          const std::vector<std::string>& exclusions) {
    ScanMounts result;
    result.devices.reserve(mounts.size());
    std::vector<std::string> paths;
    paths.reserve(mounts.size());
    // By file-system folder (device and root): the mounts of it through which the scan can reach
    // anything. A mount whose path the scope leaves out shows nothing the scan reaches below it,
    // unless the scan's root lies below that path; the others are never looked at again.
    std::unordered_map<std::string, std::vector<Showing>> reachable;
    reachable.reserve(mounts.size());
    for (size_t i = 0; i < mounts.size(); ++i) {
        const MountEntry& mount = mounts[i];
        paths.push_back(normalizedPath(mount.path));
        result.devices[paths.back()] = mount.device;
        const bool reaches = scope.decision(paths.back(), mount.device, exclusions) == ScopeDecision::include ||
                             isPathAtOrBelow(scope.rootPath, paths.back());
        if (reaches) reachable[keyOf(mount.device, mount.root)].push_back(Showing{i, paths.back()});
    }

    for (size_t i = 0; i < mounts.size(); ++i) {
        if (isShadowed(mounts, i, paths[i], reachable, scope, exclusions)) result.shadowed.insert(paths[i]);
    }
    return result;
}

} // namespace Tarnwick
