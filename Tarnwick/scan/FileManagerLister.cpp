/*
 * Lists a folder in two passes over one open descriptor: readdir collects the names, then statx
 * describes each item relative to that descriptor. A failure to open or read the folder fails the
 * whole call, while a failed status call turns just that item into a failed entry in its place.
 * Device numbers are encoded the same way for the folder and its items, so they can be compared to
 * find mount points.
 */
#include "Tarnwick/scan/FileManagerLister.h"

#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Tarnwick/model/values/BirthTime.h"
#include "Tarnwick/platform/DeviceNumber.h"
#include "Tarnwick/platform/ResourceFork.h"
#include "Tarnwick/scan/ListingRetry.h"
#include "Tarnwick/scan/RefusedLink.h"

namespace Tarnwick {

namespace {

// Paths of this many bytes or more are refused before any system call: 999 passes, 1000 does not.
constexpr size_t longPathBytes = 1000;
constexpr unsigned statxMask = STATX_TYPE | STATX_MODE | STATX_NLINK | STATX_INO | STATX_SIZE | STATX_BLOCKS |
                               STATX_MTIME | STATX_BTIME;

// Closes the stream, and with it the descriptor it took over, on every way out of the listing.
struct DirectoryStream {
    DIR* stream = nullptr;
    ~DirectoryStream() {
        if (stream) ::closedir(stream);
    }
};

EntryKind kindOf(uint16_t mode) {
    switch (mode & S_IFMT) {
    case S_IFDIR: return EntryKind::directory;
    case S_IFREG: return EntryKind::file;
    case S_IFLNK: return EntryKind::symlink;
    default: return EntryKind::special;
    }
}

// One item, described by its status without following a final link.
ListedEntry describe(int directory, int32_t folderDevice, const std::string& folderPath, std::string name) {
    struct statx status;
    const int result = retryingInterrupts(
        [&] { return ::statx(directory, name.c_str(), AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, statxMask, &status); });
    if (result != 0) return ListedEntry::failed(std::move(name), ListingError::fromErrno(errno));

    RawEntry raw;
    raw.kind = kindOf(status.stx_mode);
    raw.identity = FileIdentity{encodedDevice(status.stx_dev_major, status.stx_dev_minor), status.stx_ino};
    raw.modified = FileTimestamp::narrowing(status.stx_mtime.tv_sec, status.stx_mtime.tv_nsec);
    // statx may succeed without a birth time, so the mask it returned is checked before the field
    // is read.
    if (status.stx_mask & STATX_BTIME) raw.added = knownBirthTime(status.stx_btime.tv_sec, status.stx_btime.tv_nsec);
    raw.residency = Residency::local; // Linux has no dataless files
    if (raw.kind == EntryKind::directory) {
        // A volume root, as the kernel marks it; a kernel that cannot tell is asked by device.
        raw.isMountPoint = (status.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT)
                               ? (status.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0
                               : raw.identity.device != folderDevice;
    } else {
        raw.linkCount = status.stx_nlink;
        // statx counts blocks in units of 512 bytes, whatever the file system's own block size: 8
        // blocks are 4096 bytes.
        raw.allocatedSize = status.stx_blocks * 512;
        if (status.stx_mask & STATX_SIZE) {
            raw.logicalSize = status.stx_size;
            raw.dataLength = status.stx_size;
        } else {
            // Without a size from statx, the resource fork's size is looked up by full path. The
            // slash is added only where needed: "/" gives "/name", "/a" gives "/a/name".
            std::string fullPath = folderPath;
            if (fullPath.empty() || fullPath.back() != '/') fullPath += '/';
            fullPath += name;
            const std::optional<uint64_t> forkSize = resourceForkSize(fullPath);
            if (!forkSize) return ListedEntry::failed(std::move(name), ListingError::other(ENODATA));
            raw.logicalSize = *forkSize;
        }
    }
    raw.name = std::move(name);
    return ListedEntry::entry(std::move(raw));
}

} // namespace

Listing FileManagerLister::list(const std::string& path, FinalLink finalLink) const {
    if (path.size() >= longPathBytes) return std::unexpected(ListingError::nameTooLong());
    const bool refuseLink = finalLink == FinalLink::refuse;
    const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (refuseLink ? O_NOFOLLOW : 0);
    const int fd = retryingInterrupts([&] { return ::open(path.c_str(), flags); });
    if (fd < 0) {
        // The path goes along with errno because, with O_DIRECTORY set, Linux can report a refused
        // link as ENOTDIR, just as it does a plain file.
        if (refuseLink && isRefusedLink(errno, AT_FDCWD, path.c_str()))
            return std::unexpected(ListingError::vanished());
        return std::unexpected(ListingError::fromErrno(errno));
    }
    struct stat folder;
    if (::fstat(fd, &folder) != 0) {
        // Saved first, since close may overwrite errno.
        const int error = errno;
        ::close(fd);
        return std::unexpected(ListingError::fromErrno(error));
    }
    // On success the stream owns fd, so closing it by hand is right only in the failure branch
    // below.
    DirectoryStream directory{::fdopendir(fd)};
    if (!directory.stream) {
        const int error = errno;
        ::close(fd);
        return std::unexpected(ListingError::fromErrno(error));
    }

    // Names first, then one status call each, as the file manager reads a folder.
    std::vector<std::string> names;
    for (;;) {
        // readdir returns null both at the end and on an error; only an errno cleared beforehand
        // tells them apart.
        errno = 0;
        const struct dirent* item = ::readdir(directory.stream);
        if (!item) {
            if (errno != 0) return std::unexpected(ListingError::fromErrno(errno));
            break;
        }
        const char* name = item->d_name;
        // Skips exactly "." and ".."; names such as ".a" or "..." are kept.
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
        names.emplace_back(name);
    }

    const int32_t folderDevice = encodedDevice(folder.st_dev);
    std::vector<ListedEntry> entries;
    entries.reserve(names.size());
    for (std::string& name : names)
        entries.push_back(describe(::dirfd(directory.stream), folderDevice, path, std::move(name)));
    return entries;
}

} // namespace Tarnwick
