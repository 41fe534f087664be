#include "Sondrel/tray/ProtectedPlaces.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <vector>

#include "Tarnwick/platform/DeviceNumber.h"
#include "Tarnwick/platform/MountInfo.h"
#include "Tarnwick/support/PathParts.h"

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

// The identity of what the path names, links followed as the user set them up.
std::optional<FileIdentity> identityAt(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return std::nullopt;
    return FileIdentity{Tarnwick::encodedDevice(status.st_dev), status.st_ino};
}

// The mount that shows `canonical` (a path without links), by the mount id of what is there.
const Tarnwick::MountInfoEntry* holderOf(const std::string& canonical, const std::vector<Tarnwick::MountInfoEntry>& mounts) {
    struct statx status {};
    if (::statx(AT_FDCWD, canonical.c_str(), AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, STATX_MNT_ID, &status) != 0 ||
        !(status.stx_mask & STATX_MNT_ID))
        return nullptr;
    const auto holder = std::ranges::find_if(mounts, [&](const Tarnwick::MountInfoEntry& mount) {
        return static_cast<uint64_t>(mount.mountID) == status.stx_mnt_id;
    });
    if (holder == mounts.end() || !Tarnwick::pathInFileSystem(*holder, canonical)) return nullptr;
    return &*holder;
}

// The same object where the other mounts of its file system show it: a bind mount of it, or of a
// folder above it, and the file system mounted a second time elsewhere.
std::vector<std::string> otherViews(const std::string& canonical, const std::vector<Tarnwick::MountInfoEntry>& mounts) {
    std::vector<std::string> views;
    const Tarnwick::MountInfoEntry* holder = holderOf(canonical, mounts);
    if (!holder) return views;
    // Its path inside its file system.
    const std::optional<std::string> inside = Tarnwick::pathInFileSystem(*holder, canonical);
    for (const Tarnwick::MountInfoEntry& mount : mounts) {
        if (mount.major != holder->major || mount.minor != holder->minor || mount.mountID == holder->mountID) continue;
        if (std::optional<std::string> view = Tarnwick::pathThroughMount(mount, *inside)) views.push_back(std::move(*view));
    }
    return views;
}

// The parent resolved, the last name kept: a link is judged as the link it is.
std::optional<std::string> canonicalItem(const std::string& path) {
    const std::string text = withoutTrailingSlashes(path);
    if (text == "/") return text;
    const std::string parent = parentOf(text);
    if (parent.empty()) return std::nullopt;
    const std::optional<std::string> resolvedParent = Tarnwick::realPath(parent);
    if (!resolvedParent) return std::nullopt;
    return (*resolvedParent == "/" ? std::string() : *resolvedParent) + text.substr(text.rfind('/'));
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

std::vector<std::string> ProtectedPlaces::otherPaths(const std::string& path) const {
    if (mounts_.empty()) return {};
    const std::optional<std::string> canonical = canonicalItem(path);
    if (!canonical) return {};
    std::vector<std::string> paths = otherViews(*canonical, mounts_);
    if (*canonical != withoutTrailingSlashes(path)) paths.insert(paths.begin(), *canonical);
    return paths;
}

ProtectedPlaces ProtectedPlaces::onDisk(const Tarnwick::ProtectedPathTable& table, std::string_view home,
                                        const std::string& mountInfoPath) {
    const std::vector<Tarnwick::MountInfoEntry> mounts = Tarnwick::readMountInfo(mountInfoPath);
    std::set<std::string> mountPoints;
    for (const Tarnwick::MountInfoEntry& mount : mounts) mountPoints.insert(mount.mountPoint);
    using Kind = Tarnwick::ProtectedPathTable::Place::Kind;

    std::vector<Tarnwick::ProtectedPathTable::Place> places;
    if (home.starts_with('/')) places.push_back({withoutTrailingSlashes(std::string(home)), Kind::home});
    places.insert(places.end(), table.places.begin(), table.places.end());

    ProtectedPlaces found;
    found.mounts_ = mounts;
    // Places are seen in order, so the first place above which a folder lies names it.
    for (const Tarnwick::ProtectedPathTable::Place& place : places) {
        const std::string path = withoutTrailingSlashes(place.path);
        if (!path.starts_with('/')) continue;
        const std::optional<FileIdentity> identity = identityAt(path);
        if (!identity) continue; // nothing there, so nothing to take along
        found.add(*identity, {place, true});
        if (place.kind == Kind::bin) {
            // The Bin's own folders are the Bin, however they are reached; a shared Trash folder at a
            // drive's top holds the user's own below it.
            std::vector<std::string> own{path + "/files", path + "/info"};
            if (path.ends_with("/.Trash")) {
                const std::string mine = path + "/" + std::to_string(::getuid());
                own.insert(own.end(), {mine, mine + "/files", mine + "/info"});
            }
            for (const std::string& folder : own)
                if (const std::optional<FileIdentity> part = identityAt(folder)) found.add(*part, {place, true});
            // A Trash folder at the top of a drive is left to the mount check: every folder above it holds the drive.
            if (mountPoints.contains(parentOf(path))) continue;
        }
        std::vector<std::string> views{path};
        if (const std::optional<std::string> canonical = Tarnwick::realPath(path)) {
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
