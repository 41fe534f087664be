#include "Sondrel/tray/TrayDiskServices.h"

#include <fcntl.h>
#include <fts.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <unordered_set>

#include "Tarnwick/support/paths/ProtectedPaths.h"
#include "Tarnwick/cloud/CloudLocationFinder.h"
#include "Tarnwick/platform/DeviceNumber.h"
#include "Tarnwick/platform/MountInfo.h"
#include "Tarnwick/scan/MaterializationGuard.h"
#include "Tarnwick/support/UserHome.h"

namespace Sondrel {

namespace {

// The folder's path with its parent's links resolved, the last name kept.
std::optional<std::string> canonicalFolder(const std::string& path) {
    std::string text = path;
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    if (text == "/") return text;
    const size_t slash = text.rfind('/');
    if (slash == std::string::npos) return std::nullopt;
    char* parent = ::realpath(slash == 0 ? "/" : text.substr(0, slash).c_str(), nullptr);
    if (!parent) return std::nullopt;
    const std::string resolved = parent;
    std::free(parent);
    // Only the parent is resolved, so a link as the last name stays itself: with "/a" linking to
    // "/b", "/a/c" becomes "/b/c" even when "c" is a link. A parent of "/" adds nothing, which
    // avoids a double slash.
    return (resolved == "/" ? std::string() : resolved) + text.substr(slash);
}

// A mount point below the folder (or, `orItself`, at it): moving the folder would carry another file
// system with it. True when the table could not be read.
bool holdsMountPoint(const std::string& folder, const std::vector<Tarnwick::MountInfoEntry>& mounts, bool orItself) {
    if (mounts.empty()) return true;
    // The closing slash keeps "/mnt/ab" from counting as inside "/mnt/a".
    const std::string prefix = folder == "/" ? folder : folder + "/";
    for (const Tarnwick::MountInfoEntry& mount : mounts)
        if (mount.mountPoint.starts_with(prefix) || (orItself && mount.mountPoint == folder)) return true;
    return false;
}

// A path that cannot be examined counts as a mount root, which stops the walk; a kernel that does
// not report the flag gives false, leaving the mount table and device checks to decide.
bool isMountRoot(const char* path) {
    struct statx status {};
    if (::statx(AT_FDCWD, path, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, 0, &status) != 0) return true;
    return (status.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) && (status.stx_attributes & STATX_ATTR_MOUNT_ROOT);
}

// Owns one fts walk and closes it on every way out of the caller. Copying is barred because two
// owners would close the same handle.
class Walk {
public:
    explicit Walk(const std::string& path) : copy_(path) {
        char* roots[] = {copy_.data(), nullptr};
        // FTS_NOCHDIR leaves the working directory, shared by the whole process, alone.
        // FTS_PHYSICAL reports links instead of following them, and FTS_XDEV keeps the walk from
        // descending into another device.
        fts_ = ::fts_open(roots, FTS_NOCHDIR | FTS_PHYSICAL | FTS_XDEV, nullptr);
    }
    ~Walk() {
        if (fts_) ::fts_close(fts_);
    }
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;

    bool isOpen() const { return fts_ != nullptr; }
    FTSENT* next() { return ::fts_read(fts_); }

private:
    std::string copy_;
    FTS* fts_ = nullptr;
};

} // namespace

// Uses lstat, so a link gives its own identity and not its target's. Any failure gives nothing.
std::optional<Tarnwick::FileIdentity> liveIdentityOnDisk(const std::string& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) return std::nullopt;
    // The tree keeps devices in the kernel's 32-bit encoding; a raw st_dev never equals it.
    return Tarnwick::FileIdentity{Tarnwick::encodedDevice(status.st_dev), status.st_ino};
}

bool liveDatalessOnDisk(const std::string&) { return false; }

// Checks the mount table first, then walks the folder and stops at the first unreadable entry or
// foreign drive. A byte total is returned only when the walk reached its end, so a partial sum
// never gets out.
FolderOnDisk liveFolderOnDisk(const std::string& path) {
    using Finding = FolderOnDisk::Finding;
    struct stat folder {};
    if (::lstat(path.c_str(), &folder) != 0) return {Finding::unreadable, std::nullopt};
    if (!Tarnwick::MaterializationGuard::isInstalled()) return {Finding::unreadable, std::nullopt};
    const std::optional<std::string> canonical = canonicalFolder(path);
    if (!canonical) return {Finding::unreadable, std::nullopt};
    // The folder itself counts here too, unlike in liveDrivesInside. The canonical path is needed
    // because the mount table lists places by their resolved paths.
    if (holdsMountPoint(*canonical, Tarnwick::readMountInfo(), true)) return {Finding::mountedDrive, std::nullopt};
    Walk walk(path);
    if (!walk.isOpen()) return {Finding::unreadable, std::nullopt};
    // The bytes as the scan counts them: files, links and special files, a file of several links once.
    uint64_t allocated = 0;
    std::unordered_set<Tarnwick::FileIdentity> linked;
    for (;;) {
        // fts_read returns null both at the end and on failure; only errno, cleared before each
        // call, tells them apart.
        errno = 0;
        FTSENT* entry = walk.next();
        // The end of the walk, or a failure of the walk itself.
        if (!entry) {
            if (errno != 0) return {Finding::unreadable, std::nullopt};
            return {Finding::nothing, allocated};
        }
        switch (entry->fts_info) {
        case FTS_DNR:
        case FTS_ERR:
        case FTS_NS: return {Finding::unreadable, std::nullopt};
        // The second visit to a folder, after its contents; nothing is left to check.
        case FTS_DP: continue;
        case FTS_D:
            // A bind mount keeps the device: the mount flag tells it, for folders where mounts live.
            if (entry->fts_level > 0 && isMountRoot(entry->fts_accpath)) return {Finding::mountedDrive, std::nullopt};
            // FTS_XDEV still reports the folder where another device begins before skipping its
            // contents, so the device change shows up here.
            if (entry->fts_statp->st_dev != folder.st_dev) return {Finding::mountedDrive, std::nullopt};
            continue;
        default: {
            const struct stat& status = *entry->fts_statp;
            if (status.st_dev != folder.st_dev) return {Finding::mountedDrive, std::nullopt};
            // The first name of a multiply-linked file adds its bytes and later names are skipped.
            // Files with one link never enter the set, which keeps it small.
            if (status.st_nlink >= 2 && !linked.insert({Tarnwick::encodedDevice(status.st_dev), status.st_ino}).second) continue;
            // st_blocks counts units of 512 bytes whatever the file system's block size: 8 blocks
            // add 4096 bytes.
            allocated += static_cast<uint64_t>(status.st_blocks) * 512;
        }
        }
    }
}

std::function<bool(const std::string& path)> liveDrivesInside() {
    // The mount table is read once, when the function is made, so one plan's folders are all
    // judged by the same table. Get a new function to see later mounts.
    return [mounts = Tarnwick::readMountInfo()](const std::string& path) {
        const std::optional<std::string> canonical = canonicalFolder(path);
        // The top of a drive itself is the volume check's: the plan calls it protected.
        return !canonical || holdsMountPoint(*canonical, mounts, false);
    };
}

std::vector<std::string> liveSyncedFolders() {
    std::vector<std::string> folders;
    for (const Tarnwick::CloudLocation& location :
         Tarnwick::CloudLocationFinder::locations(Tarnwick::UserHome::path(), Tarnwick::CloudLocationFinder::FileSystem::system()))
        folders.push_back(location.path);
    return folders;
}

Tarnwick::EntryKind entryKindOf(Tarnwick::NodeFlags flags) {
    if (flags.contains(Tarnwick::NodeFlags::directory)) return Tarnwick::EntryKind::directory;
    if (flags.contains(Tarnwick::NodeFlags::symlink)) return Tarnwick::EntryKind::symlink;
    if (flags.contains(Tarnwick::NodeFlags::special)) return Tarnwick::EntryKind::special;
    return Tarnwick::EntryKind::file;
}

// Runs the validator first and looks at the birth time only when it finds the item the same and
// the scan recorded a birth.
Tarnwick::ValidationOutcome liveItemOnDisk(const TrayItemOnDisk& check) {
    const TrayItem& item = check.item;
    Tarnwick::ItemValidator::RecordedItem recorded;
    recorded.path = item.path;
    recorded.identity = item.identity;
    recorded.kind = entryKindOf(item.flags);
    // Folders, links and special files are recognised by identity and type alone; plain files also by
    // data length and modification time.
    const bool plainFile = recorded.kind == Tarnwick::EntryKind::file;
    recorded.isFolder = !plainFile;
    recorded.size = check.dataLength;
    recorded.modifiedSeconds = item.modified.seconds;
    if (plainFile) recorded.modifiedNanoseconds = item.modified.nanoseconds;
    const Tarnwick::ValidationOutcome outcome = Tarnwick::ItemValidator().validate(recorded);
    if (outcome != Tarnwick::ValidationOutcome::same || !check.born) return outcome;
    // A file deleted and made again at the same path can get the freed inode back; its birth differs.
    struct statx status {};
    if (::statx(AT_FDCWD, item.path.c_str(), AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, STATX_BTIME, &status) != 0)
        return Tarnwick::ValidationOutcome::changed;
    // A file system that gives no birth time leaves the validator's answer standing.
    if (!(status.stx_mask & STATX_BTIME)) return outcome;
    const bool sameBirth = status.stx_btime.tv_sec == check.born->seconds &&
                           static_cast<int32_t>(status.stx_btime.tv_nsec) == check.born->nanoseconds;
    return sameBirth ? outcome : Tarnwick::ValidationOutcome::changed;
}

// Gives true or false when the disk can tell, and nothing when it cannot, so callers must treat an
// empty answer as unknown and not as false.
std::optional<bool> liveIsVolume(const std::string& path) {
    struct statx status {};
    if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, 0, &status) != 0) {
        // Nothing there: no volume either, and the check of the disk right before the move says gone.
        if (errno == ENOENT || errno == ENOTDIR) return false;
        return std::nullopt;
    }
    // The mask says whether the kernel reports this flag at all; without it, an unset flag would
    // prove nothing and the mount table is compared instead.
    if (status.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) return (status.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
    const std::optional<std::string> canonical = canonicalFolder(path);
    const std::vector<Tarnwick::MountInfoEntry> mounts = Tarnwick::readMountInfo();
    if (!canonical || mounts.empty()) return std::nullopt;
    for (const Tarnwick::MountInfoEntry& mount : mounts)
        if (mount.mountPoint == *canonical) return true;
    return false;
}

TrayDiskServices TrayDiskServices::live(Tarnwick::ProtectedPathTable table) {
    // The values are matched by position, so their order must follow the members of
    // TrayDiskServices. The lambdas hold their own copies of the table, since they outlive this
    // call.
    return {liveIdentityOnDisk,
            liveDatalessOnDisk,
            liveFolderOnDisk,
            liveSyncedFolders,
            liveItemOnDisk,
            liveIsVolume,
            [table](const std::string& path, const std::optional<std::string>& root, const std::string& home) {
                const std::optional<std::string_view> rootView = root ? std::optional<std::string_view>(*root) : std::nullopt;
                return Tarnwick::isProtectedOnDisk(path, rootView, home, table);
            },
            liveDrivesInside,
            [table](const std::string& home) { return ProtectedPlaces::onDisk(table, home); }};
}

TrayDiskServices TrayDiskServices::sample(std::shared_ptr<const Tarnwick::ScanTree> tree) {
    TrayDiskServices services;
    // Capturing the shared pointer keeps the tree alive as long as the services. With no tree, or
    // a path it lacks, there is no identity, and itemOnDisk then reports the item missing.
    services.identityOnDisk = [tree](const std::string& path) -> std::optional<Tarnwick::FileIdentity> {
        if (!tree) return std::nullopt;
        const std::optional<int32_t> node = tree->nodeAtPath(path);
        if (!node) return std::nullopt;
        return tree->identity(*node);
    };
    services.datalessOnDisk = [](const std::string&) { return false; };
    // Reports no obstacle but also no byte count, as nothing is walked.
    services.folderOnDisk = [](const std::string&) { return FolderOnDisk{FolderOnDisk::Finding::nothing, std::nullopt}; };
    services.syncedFolders = [] { return std::vector<std::string>{}; };
    // Copies identityOnDisk, so that must be set before this line. Identity alone decides here;
    // size and times are not compared.
    services.itemOnDisk = [identity = services.identityOnDisk](const TrayItemOnDisk& check) {
        const std::optional<Tarnwick::FileIdentity> found = identity(check.item.path);
        if (!found) return Tarnwick::ValidationOutcome::missing;
        return *found == check.item.identity ? Tarnwick::ValidationOutcome::same : Tarnwick::ValidationOutcome::changed;
    };
    services.isVolume = [](const std::string&) { return std::optional<bool>(false); };
    services.isProtected = [table = Tarnwick::ProtectedPathTable::linux(Tarnwick::UserHome::path(), {}, {}, {})](
                               const std::string& path, const std::optional<std::string>& root, const std::string& home) {
        const std::optional<std::string_view> rootView = root ? std::optional<std::string_view>(*root) : std::nullopt;
        return Tarnwick::isProtectedPath(path, rootView, home, table);
    };
    // Two levels, as in the live version: the outer call makes the function that is then asked
    // about each folder.
    services.drivesInside = [] { return [](const std::string&) { return false; }; };
    services.protectedPlaces = [](const std::string&) { return ProtectedPlaces(); };
    return services;
}

} // namespace Sondrel
