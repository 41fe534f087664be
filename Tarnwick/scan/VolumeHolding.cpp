/*
 * Finds the volume for a path by comparing text alone, keeping the longest mount path that matches
 * on a folder boundary.
 */
#include "Tarnwick/scan/VolumeHolding.h"

namespace Tarnwick {

namespace {

bool isAtOrBelow(std::string_view path, std::string_view mount) {
    while (mount.size() > 1 && mount.ends_with('/')) mount.remove_suffix(1);
    // The boundary test below would fail here: for "/home", the character after "/" is 'h'.
    if (mount == "/") return path.starts_with('/');
    if (!path.starts_with(mount)) return false;
    // For mount "/data", "/data/x" matches but "/database" does not, as its next character is 'b'.
    return path.size() == mount.size() || path[mount.size()] == '/';
}

} // namespace

const VolumeInfo* volumeHolding(std::span<const VolumeInfo> volumes, std::string_view path) {
    const VolumeInfo* best = nullptr;
    for (const VolumeInfo& volume : volumes) {
        if (volume.path.empty() || !isAtOrBelow(path, volume.path)) continue;
        // Among mount paths of equal length the first listed stays.
        if (best == nullptr || volume.path.size() > best->path.size()) best = &volume;
    }
    return best;
}

} // namespace Tarnwick
