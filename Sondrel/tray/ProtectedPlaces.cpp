#include "Sondrel/tray/ProtectedPlaces.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <vector>

#include "Tarnwick/platform/DeviceNumber.h"
#include "Tarnwick/platform/MountInfo.h"

namespace Sondrel {

namespace {

using Tarnwick::FileIdentity;

std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::string parentOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {};
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// `path` is `folder` or lies inside it; both without trailing slashes.
bool isAtOrBelow(const std::string& path, const std::string& folder) {
    return folder == "/" || path == folder || (path.starts_with(folder) && path[folder.size()] == '/');
}

// `path` (at or below `from`) seen from `to` instead.
std::string rebased(const std::string& path, const std::string& from, const std::string& to) {
    const std::string rest = from == "/" ? path.substr(1) : path.substr(std::min(path.size(), from.size() + 1));
    if (rest.empty()) return to;
    return (to == "/" ? std::string() : to) + "/" + rest;
}

// The identity of what the path names, links followed as the user set them up.
std::optional<FileIdentity> identityAt(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return std::nullopt;
    return FileIdentity{Tarnwick::encodedDevice(status.st_dev), status.st_ino};
}

std::optional<std::string> resolved(const std::string& path) {
    char* result = ::realpath(path.c_str(), nullptr);
    if (!result) return std::nullopt;
    std::string text = result;
    std::free(result);
    return text;
}

// The same folder where the other mounts of its file system show it: a bind mount of the home, or of
// a folder above it, and the file system mounted a second time elsewhere.
std::vector<std::string> otherViews(const std::string& canonical, const std::vector<Tarnwick::MountInfoEntry>& mounts) {
    std::vector<std::string> views;
    struct statx status {};
    if (::statx(AT_FDCWD, canonical.c_str(), AT_NO_AUTOMOUNT, STATX_MNT_ID, &status) != 0 ||
        !(status.stx_mask & STATX_MNT_ID))
        return views;
    const auto holder = std::ranges::find_if(mounts, [&](const Tarnwick::MountInfoEntry& mount) {
        return static_cast<uint64_t>(mount.mountID) == status.stx_mnt_id;
    });
    if (holder == mounts.end() || !isAtOrBelow(canonical, holder->mountPoint)) return views;
    // The folder's path inside its file system.
    const std::string inside = rebased(canonical, holder->mountPoint, holder->root);
    for (const Tarnwick::MountInfoEntry& mount : mounts) {
        if (mount.major != holder->major || mount.minor != holder->minor || mount.mountID == holder->mountID) continue;
        if (isAtOrBelow(inside, mount.root)) views.push_back(rebased(inside, mount.root, mount.mountPoint));
    }
    return views;
}

} // namespace

void ProtectedPlaces::add(FileIdentity identity, Found found) {
    const auto [entry, added] = found_.try_emplace(identity, found);
    if (!added && found.itself && !entry->second.itself) entry->second = std::move(found);
}

std::optional<ProtectedPlaces::Found> ProtectedPlaces::find(FileIdentity identity) const {
    const auto entry = found_.find(identity);
    if (entry == found_.end()) return std::nullopt;
    return entry->second;
}

ProtectedPlaces ProtectedPlaces::onDisk(const Tarnwick::ProtectedPathTable& table, std::string_view home,
                                        const std::string& mountInfoPath) {
    const std::vector<Tarnwick::MountInfoEntry> mounts = Tarnwick::readMountInfo(mountInfoPath);
    std::set<std::string> mountPoints;
    for (const Tarnwick::MountInfoEntry& mount : mounts) mountPoints.insert(mount.mountPoint);

    std::vector<Tarnwick::ProtectedPathTable::Place> places;
    if (home.starts_with('/')) places.push_back({withoutTrailingSlashes(std::string(home)), Tarnwick::ProtectedPathTable::Place::Kind::home});
    places.insert(places.end(), table.places.begin(), table.places.end());

    ProtectedPlaces found;
    // Places are seen in order, so the first place above which a folder lies names it.
    for (const Tarnwick::ProtectedPathTable::Place& place : places) {
        const std::string path = withoutTrailingSlashes(place.path);
        if (!path.starts_with('/')) continue;
        if (place.kind == Tarnwick::ProtectedPathTable::Place::Kind::bin && mountPoints.contains(parentOf(path))) continue;
        const std::optional<FileIdentity> identity = identityAt(path);
        if (!identity) continue; // nothing there, so nothing to take along
        found.add(*identity, {place, true});
        std::vector<std::string> views{path};
        if (const std::optional<std::string> canonical = resolved(path)) {
            if (*canonical != path) views.push_back(*canonical);
            for (std::string& view : otherViews(*canonical, mounts)) views.push_back(std::move(view));
        }
        std::set<std::string> looked;
        for (const std::string& view : views) {
            if (const std::optional<FileIdentity> same = identityAt(view)) found.add(*same, {place, true});
            for (std::string above = parentOf(view); !above.empty(); above = parentOf(above)) {
                if (!looked.insert(above).second) break;
                if (const std::optional<FileIdentity> holder = identityAt(above)) found.add(*holder, {place, false});
                if (above == "/") break;
            }
        }
    }
    return found;
}

} // namespace Sondrel
