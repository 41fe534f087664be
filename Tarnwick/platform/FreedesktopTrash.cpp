/*
 * Moves one file or folder into a Trash folder by renaming it, without ever copying its contents.
 * The work starts in `move`, which checks that the item is still the expected one, refuses mount
 * points and Trash folders, and picks the Trash in the data folder when that is on the item's
 * mount, or else one at the top of that mount. `moveInto` then writes the info file, renames the
 * item beside it, and `checkedArrival` looks at what really landed. Folders are held as open
 * descriptors between these steps, so later calls don't depend on a path still meaning the same
 * place. Failures travel back as an error number with a sentence for the user, so `errno` has to
 * be read before another call can change it.
 */
#include "Tarnwick/platform/FreedesktopTrash.h"

#include <cerrno>
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "Tarnwick/platform/DeviceNumber.h"
#include "Tarnwick/platform/MountInfo.h"
#include "Tarnwick/platform/XdgEnvironment.h"
#include "Tarnwick/support/PathParts.h"

namespace Tarnwick {

namespace {

constexpr std::string_view infoSuffix = ".trashinfo";
// The info file is named after the trashed item plus the suffix, and both names must fit in
// NAME_MAX. With 255 bytes allowed and a suffix of 10, an item's name may take 245.
constexpr size_t longestTrashName = NAME_MAX - infoSuffix.size();
// Ends the search for a free name, so a Trash where every candidate is taken gives a failure
// instead of an endless loop.
constexpr int mostNameAttempts = 100000;

// Sole owner of a file descriptor, closed on destruction. Declaring the move operations rules out
// copies, so no descriptor is closed twice; -1 stands for none, and a failed open can be wrapped
// as it is and tested with `isOpen`.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        if (this != &other) {
            // The descriptor held so far is closed only here, after the new one was opened.
            // `homeTrashFolder` relies on that when it opens a child through the parent it is
            // about to replace.
            if (fd_ >= 0) ::close(fd_);
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    int get() const { return fd_; }
    bool isOpen() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

std::string errorText(int error) {
    // Gives a null pointer for a number it doesn't know, hence the fallback with the bare number.
    // The text is not translated, which suits the English sentences around it.
    const char* description = ::strerrordesc_np(error);
    return description ? description : "Unknown error " + std::to_string(error);
}

// The sentence for an error number, as it reads after "couldn't be moved. ".
TrashFailure failure(int error) {
    switch (error) {
    case ENOENT: return {error, "It is no longer there."};
    case EXDEV: return {error, "Its Trash folder is on another drive, and Velorin never copies items between drives."};
    case EROFS: return {error, "Its drive is read-only."};
    case ENOSPC:
    case EDQUOT: return {error, "Its drive is full."};
    case EACCES:
    case EPERM: return {error, "Velorin isn't allowed to move it (" + errorText(error) + ")."};
    case EBUSY: return {error, "It is in use by the system (" + errorText(error) + ")."};
    default: return {error, "The system answered: " + errorText(error) + "."};
    }
}

TrashFailure failure(int error, std::string sentence) { return {error, std::move(sentence)}; }

// The root keeps its single slash: "/a/b//" becomes "/a/b", while "///" becomes "/".
std::string withoutTrailingSlashes(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    return std::string(path);
}

std::string joined(std::string_view folder, std::string_view name) {
    // The root already ends in a slash, so it is dropped first: "/" and "a" give "/a" rather than
    // "//a".
    std::string path(folder == "/" ? std::string_view() : folder);
    path += '/';
    path += name;
    return path;
}

std::optional<EntryKind> kindOf(uint16_t mode) {
    // Only the type bits count, so permission bits never affect the comparison in `move`. Devices,
    // sockets and pipes all fall under special.
    switch (mode & S_IFMT) {
    case S_IFDIR: return EntryKind::directory;
    case S_IFREG: return EntryKind::file;
    case S_IFLNK: return EntryKind::symlink;
    default: return EntryKind::special;
    }
}

// Where an item lives: the mount it is on, or where the kernel cannot say, its device.
struct Placement {
    std::optional<uint64_t> mountID;
    int32_t device = 0;

    bool sameAs(const Placement& other) const {
        // The mount id is the stricter test: two bind mounts of one file system share a device,
        // yet a rename between them fails with EXDEV. The device decides only when either side
        // lacks an id.
        if (mountID && other.mountID) return *mountID == *other.mountID;
        return device == other.device;
    }
};

Placement placementOf(const struct statx& status) {
    Placement placement;
    placement.device = encodedDevice(status.stx_dev_major, status.stx_dev_minor);
    // The kernel reports in `stx_mask` which fields it filled in. Without that bit the id would be
    // a meaningless zero, so it stays empty and the device is used instead.
    if (status.stx_mask & STATX_MNT_ID) placement.mountID = status.stx_mnt_id;
    return placement;
}

// The placement of the deepest existing folder of `path`, following links as the user set them up.
std::optional<Placement> placementOfNearestExisting(std::string path) {
    // Climbs one folder at a time until something exists: with "/home/a/.local/share" missing,
    // "/home/a/.local" is tried next. The path must be absolute, since each step cuts at the last
    // slash and the climb ends at "/".
    for (;;) {
        struct statx status {};
        if (::statx(AT_FDCWD, path.c_str(), AT_NO_AUTOMOUNT, STATX_MNT_ID, &status) == 0) return placementOf(status);
        // Only a missing part is a reason to climb. Another error, such as a denied search, says
        // nothing about where the folder would be, so no placement is claimed.
        if (errno != ENOENT && errno != ENOTDIR) return std::nullopt;
        if (path == "/") return std::nullopt;
        const size_t slash = path.rfind('/');
        path = slash == 0 ? std::string("/") : path.substr(0, slash);
    }
}

// The mount that holds an item: by mount id, or where that is missing, the longest mount point on the
// item's device that is a prefix of its path.
std::optional<MountInfoEntry> mountOf(const std::vector<MountInfoEntry>& mounts, const Placement& placement,
                                      std::string_view canonicalPath) {
    if (placement.mountID) {
        for (const MountInfoEntry& mount : mounts)
            if (static_cast<uint64_t>(mount.mountID) == *placement.mountID) return mount;
        // A known id that isn't in the table gives nothing; falling back to the device could pick
        // a different mount of the same file system.
        return std::nullopt;
    }
    std::optional<MountInfoEntry> best;
    for (const MountInfoEntry& mount : mounts) {
        if (encodedDevice(mount.major, mount.minor) != placement.device) continue;
        // The added slash keeps "/mnt/usb" from claiming "/mnt/usbstick/a". Among mount points
        // that do hold the path the longest wins, so "/mnt/usb" beats "/" for "/mnt/usb/a" when
        // both are on the device.
        const bool holds = mount.mountPoint == "/" || canonicalPath == mount.mountPoint ||
                           canonicalPath.starts_with(mount.mountPoint + "/");
        if (holds && (!best || mount.mountPoint.size() > best->mountPoint.size())) best = mount;
    }
    return best;
}

// Stricter than `isOwnClosedFolder`: the permission bits must be exactly 0700, as the Trash
// folders at the top of a drive require. Asking the descriptor rather than a path means the answer
// is about the very folder that will be used.
bool isOwnPrivateFolder(int fd, uid_t uid) {
    struct stat status {};
    return ::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == uid &&
           (status.st_mode & 0777) == 0700;
}

// A folder of the user's own that nobody else can write in: another user, or anyone in a group, could
// otherwise take items out of it or plant their own.
bool isOwnClosedFolder(int fd, uid_t uid) {
    struct stat status {};
    // The mask 022 covers the write bits of group and others, so 0755 passes and 0775 doesn't.
    // Reading by others is accepted here.
    return ::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == uid && (status.st_mode & 022) == 0;
}

TrashFailure notOwnTrash() {
    return {EPERM, "Its Trash folder belongs to someone else or others can write in it, so Velorin doesn't use it."};
}

std::optional<FileIdentity> identityOf(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) return std::nullopt;
    // The device is put in the same encoded form as the identity handed to `move`; raw `st_dev`
    // values would not be comparable with it.
    return FileIdentity{encodedDevice(status.st_dev), status.st_ino};
}

// A mount point strictly inside `folder` (a canonical path), or the mounts cannot be read.
bool holdsMountPoint(const std::vector<MountInfoEntry>& mounts, const std::string& folder) {
    // An empty table counts as a failed read, and the answer is then the cautious one: callers
    // refuse the move, or try to undo it.
    if (mounts.empty()) return true;
    // The closing slash limits the match to what lies below: for "/a/b", "/a/b/c" counts but
    // "/a/bc" and "/a/b" itself don't. `move` therefore tests for the folder itself separately.
    const std::string prefix = folder == "/" ? folder : folder + "/";
    return std::ranges::any_of(mounts, [&](const MountInfoEntry& mount) { return mount.mountPoint.starts_with(prefix); });
}

// A single write may take only part of the text or be interrupted, so it goes on with the rest
// until nothing is left. On false, `errno` still holds the cause for the caller.
bool writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        text.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

bool nameIsTaken(int folder, const std::string& name) {
    struct stat status {};
    // Links are not followed, so a dangling one also occupies its name. Any error but ENOENT
    // counts as taken too: a name is used only when it is known to be free.
    return ::fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT;
}

bool isDashTrashName(std::string_view name) {
    constexpr std::string_view prefix = ".Trash-";
    // Needs at least one digit after the prefix: ".Trash-1000" matches, ".Trash-" and ".Trash-10a"
    // don't. The digits may be any user's, not just the current one's.
    if (!name.starts_with(prefix) || name.size() == prefix.size()) return false;
    return std::ranges::all_of(name.substr(prefix.size()), [](char c) { return c >= '0' && c <= '9'; });
}

// Parts below the top of a mount that name a Trash folder there: .Trash, a user's folder in it,
// .Trash-<uid>, or the files or info folder of a user's Trash.
bool namesTrashFolder(const std::vector<std::string_view>& parts) {
    const auto ownFolder = [](std::string_view name) { return name == "files" || name == "info"; };
    if (parts.empty()) return false;
    // Depth matters: ".Trash/1000" and ".Trash/1000/files" are Trash folders, but
    // ".Trash/1000/files/old" is an ordinary item inside one and gives false.
    if (parts[0] == ".Trash") return parts.size() <= 2 || (parts.size() == 3 && ownFolder(parts[2]));
    if (isDashTrashName(parts[0])) return parts.size() == 1 || (parts.size() == 2 && ownFolder(parts[1]));
    return false;
}

// Whether `canonicalPath`, shown by `holder`, is a Trash folder at the top of any mount of its file
// system: a bind mount of a drive's Trash shows it without the name, but its place inside the file
// system says what it is. A move through any of those mounts would use that Trash.
bool isDriveTrashFolder(const std::vector<MountInfoEntry>& mounts, const MountInfoEntry& holder,
                        std::string_view canonicalPath) {
    // The path is turned into one inside the file system, then tried through every mount with the
    // same device numbers. If either translation gives nothing, that mount cannot show the folder
    // as a Trash.
    const std::optional<std::string> inside = pathInFileSystem(holder, canonicalPath);
    if (!inside) return false;
    for (const MountInfoEntry& mount : mounts) {
        if (mount.major != holder.major || mount.minor != holder.minor) continue;
        MountInfoEntry fromTop = mount;
        // With "/" as mount point the resulting path is counted from the top of this mount, which
        // is the form `namesTrashFolder` expects. Only the copy is altered.
        fromTop.mountPoint = "/";
        if (const std::optional<std::string> below = pathThroughMount(fromTop, *inside); below && namesTrashFolder(pathParts(*below)))
            return true;
    }
    return false;
}

// The path of an open folder, as the table of mounts names paths; nothing when the system cannot say.
std::optional<std::string> pathOfDescriptor(int fd) {
    char link[PATH_MAX + 1];
    const std::string proc = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t length = ::readlink(proc.c_str(), link, PATH_MAX);
    if (length <= 0 || link[0] != '/') return std::nullopt;
    // `readlink` adds no closing zero, so the length it returned decides where the path ends.
    return std::string(link, static_cast<size_t>(length));
}

} // namespace

// An opened Trash, ready to receive items. The two descriptors stay open for as long as it lives,
// and `moveInto` works through them; `path` serves only to tell the caller where the item went.
struct FreedesktopTrash::TrashFolder {
    std::string path;
    Descriptor files;
    Descriptor info;
    std::vector<FileIdentity> own; // the Trash folder itself, its files and its info folder
};

FreedesktopTrash::Calls FreedesktopTrash::Calls::system() {
    Calls calls;
    // These three calls go through replaceable functions, so a caller can supply others. Each
    // returns -1 and sets `errno` like the system call, and a replacement must keep to that
    // because the methods read `errno` right after.
    calls.mkdirat = [](int dirfd, const char* name, mode_t mode) { return ::mkdirat(dirfd, name, mode); };
    calls.renameat2 = [](int fromDir, const char* fromName, int toDir, const char* toName, unsigned flags) {
        return ::renameat2(fromDir, fromName, toDir, toName, flags);
    };
    // `openat` takes its mode as an optional argument; here it is always passed, and the system
    // ignores it unless a file may be created.
    calls.openat = [](int dirfd, const char* name, int flags, mode_t mode) { return ::openat(dirfd, name, flags, mode); };
    return calls;
}

FreedesktopTrash::Environment FreedesktopTrash::Environment::current() {
    Environment environment;
    // An unset variable stays empty rather than becoming an empty string; passing the null pointer
    // from `getenv` to a string would be undefined behaviour.
    if (const char* home = std::getenv("HOME")) environment.home = home;
    if (const char* dataHome = std::getenv("XDG_DATA_HOME")) environment.xdgDataHome = dataHome;
    environment.uid = ::getuid();
    return environment;
}

FreedesktopTrash::FreedesktopTrash(Environment environment, Calls calls)
    : environment_(std::move(environment)), calls_(std::move(calls)) {
    // `moveInto` calls the clock without a check, so an environment that came without one gets the
    // system time here.
    if (!environment_.clock) environment_.clock = [] { return std::time(nullptr); };
}

std::optional<std::string> FreedesktopTrash::dataHome() const {
    const std::string home = environment_.home.value_or("");
    // At least one of the two must be an absolute path, or there is nothing to build on. A missing
    // HOME is therefore acceptable as long as XDG_DATA_HOME starts with a slash.
    if (!home.starts_with('/') && !(environment_.xdgDataHome && environment_.xdgDataHome->starts_with('/')))
        return std::nullopt;
    const XdgEnvironment xdg(
        [this](std::string_view name) -> std::optional<std::string> {
            // The lookup answers from the stored environment instead of the process, so the result
            // depends only on what the constructor was given.
            if (name == "XDG_DATA_HOME") return environment_.xdgDataHome;
            return std::nullopt;
        },
        withoutTrailingSlashes(home));
    return xdg.dataHome();
}

std::optional<std::string> FreedesktopTrash::homeTrash() const {
    const std::optional<std::string> data = dataHome();
    if (!data) return std::nullopt;
    return joined(*data, "Trash");
}

// Lists where Trash folders could be, without looking whether they exist or making any. For a
// mount at "/mnt/usb" and uid 1000 it adds "/mnt/usb/.Trash" and "/mnt/usb/.Trash-1000".
std::vector<std::string> FreedesktopTrash::trashFolders() const {
    std::vector<std::string> folders;
    if (std::optional<std::string> home = homeTrash()) folders.push_back(std::move(*home));
    const std::string dash = ".Trash-" + std::to_string(environment_.uid);
    for (const MountInfoEntry& mount : readMountInfo(environment_.mountInfoPath)) {
        folders.push_back(joined(mount.mountPoint, ".Trash"));
        folders.push_back(joined(mount.mountPoint, dash));
    }
    return folders;
}

std::string FreedesktopTrash::percentEncoded(std::string_view bytes) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        // `char` may be signed, and a negative value would give a wrong index into the digits
        // below. As an unsigned byte, 0xC3 splits into 12 and 3 and becomes "%C3".
        const auto byte = static_cast<unsigned char>(c);
        // Slashes stay as they are because the whole path is encoded at once. A space becomes
        // "%20" and a line break "%0A", so the result always fits on one line of the info file.
        const bool plain = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                           (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
                           byte == '~' || byte == '/';
        if (plain) {
            text.push_back(c);
        } else {
            text.push_back('%');
            text.push_back(hex[byte >> 4]);
            text.push_back(hex[byte & 0xF]);
        }
    }
    return text;
}

std::optional<std::string> FreedesktopTrash::percentDecoded(std::string_view text) {
    const auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    std::string bytes;
    bytes.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            bytes.push_back(text[i]);
            continue;
        }
        // Both digits must still be there: "%41" has length 3 and decodes to "A", while "%4" is
        // refused. One malformed sequence rejects the whole text rather than passing on a
        // half-decoded path.
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = digit(text[i + 1]);
        const int low = digit(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        bytes.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    return bytes;
}

// The first attempt keeps the name if it fits; later ones put the number before the extension, so
// "photo.jpg" becomes "photo 2.jpg" and "a.tar.gz" becomes "a.tar 2.gz". The result never exceeds
// `longestTrashName`.
std::string FreedesktopTrash::candidateName(std::string_view name, int attempt) {
    std::string_view stem = name;
    std::string_view extension;
    // A dot at the very start doesn't begin an extension, so ".profile" becomes ".profile 2" and
    // not " 2.profile".
    if (const size_t dot = name.rfind('.'); dot != std::string_view::npos && dot > 0) {
        stem = name.substr(0, dot);
        extension = name.substr(dot);
    }
    std::string suffix = attempt > 1 ? " " + std::to_string(attempt) : std::string();
    // An extension too long to keep beside a useful part of the stem is not treated as one.
    if (extension.size() + suffix.size() + 16 > longestTrashName) {
        stem = name;
        extension = {};
    }
    if (attempt <= 1 && name.size() <= longestTrashName) return std::string(name);
    suffix += extension;
    // The check above leaves the suffix at least 16 bytes short of the limit, so this subtraction
    // can't wrap around. A stem of 250 bytes with ".txt" on the first attempt keeps 245 - 4 = 241
    // bytes.
    size_t keep = std::min(stem.size(), longestTrashName - suffix.size());
    // Cut before a character rather than inside one, when the bytes are UTF-8.
    for (int step = 0; step < 3 && keep > 0 && keep < stem.size() &&
                       (static_cast<unsigned char>(stem[keep]) & 0xC0) == 0x80;
         ++step)
        --keep;
    return std::string(stem.substr(0, keep)) + suffix;
}

// The path field has to be percent-encoded already, since a raw line break in it would start a new
// line of the file. The date is local time without a zone, such as "2024-05-01T09:30:00", 19
// characters in a buffer of 32.
std::string FreedesktopTrash::infoText(std::string_view pathField, std::time_t deletion) {
    struct tm local {};
    ::localtime_r(&deletion, &local);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
    std::string text = "[Trash Info]\nPath=";
    text += pathField;
    text += "\nDeletionDate=";
    text += date;
    text += '\n';
    return text;
}

// Returns a descriptor the caller must own, or -1 with `errno` set. A link under this name is
// never followed, and a folder that already exists keeps its permissions, so callers check them
// afterwards.
int FreedesktopTrash::openOrMakeFolder(int dirfd, const char* name, bool private0700) const {
    constexpr int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    int fd = calls_.openat(dirfd, name, flags, 0);
    if (fd >= 0 || errno != ENOENT) return fd;
    // EEXIST means another program made it between the two calls. That is no failure: the second
    // open finds out whether it is a usable folder.
    if (calls_.mkdirat(dirfd, name, 0700) != 0 && errno != EEXIST) return -1;
    fd = calls_.openat(dirfd, name, flags, 0);
    // The umask may have taken bits away; a folder only its owner opens needs exactly these.
    if (fd >= 0 && private0700) ::fchmod(fd, 0700);
    return fd;
}

// `trashFD` is only borrowed and stays open for the caller. The subfolders are checked even if
// they were just made, because either may have been there before with another owner or wider
// permissions.
std::expected<FreedesktopTrash::TrashFolder, TrashFailure> FreedesktopTrash::withSubfolders(int trashFD,
                                                                                            std::string trashPath) const {
    Descriptor files(openOrMakeFolder(trashFD, "files", true));
    if (!files.isOpen()) return std::unexpected(failure(errno));
    Descriptor info(openOrMakeFolder(trashFD, "info", true));
    if (!info.isOpen()) return std::unexpected(failure(errno));
    if (!isOwnClosedFolder(files.get(), environment_.uid) || !isOwnClosedFolder(info.get(), environment_.uid))
        return std::unexpected(notOwnTrash());
    // The identities let `moveInto` recognise these three folders whatever path they were reached
    // by.
    std::vector<FileIdentity> own;
    for (const int fd : {trashFD, files.get(), info.get()})
        if (const std::optional<FileIdentity> identity = identityOf(fd)) own.push_back(*identity);
    return TrashFolder{std::move(trashPath), std::move(files), std::move(info), std::move(own)};
}

std::expected<FreedesktopTrash::TrashFolder, TrashFailure> FreedesktopTrash::homeTrashFolder() const {
    const std::optional<std::string> data = dataHome();
    if (!data) return std::unexpected(failure(ENOENT, "There is no home folder to keep the Bin in."));
    // The data folder and its parents are the user's own set-up, links included; the Trash inside is
    // opened without following one.
    Descriptor current(calls_.openat(AT_FDCWD, data->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
    // Missing parts are made one by one from the top, each opened through its parent.
    if (!current.isOpen() && errno == ENOENT)
        current = Descriptor(calls_.openat(AT_FDCWD, "/", O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
    else if (!current.isOpen())
        return std::unexpected(failure(errno));
    else
        return trashIn(current.get(), *data);
    if (!current.isOpen()) return std::unexpected(failure(errno));
    // Skips the leading slash, as the descriptor for "/" is already open. "/home/a/.local" is then
    // walked as "home", "a" and ".local"; for the last part `find` gives npos, which `min` turns
    // into the length.
    size_t start = 1;
    while (start < data->size()) {
        const size_t end = std::min(data->find('/', start), data->size());
        const std::string part = data->substr(start, end - start);
        start = end + 1;
        // Doubled slashes give empty parts, and opening an empty name would fail.
        if (part.empty()) continue;
        int fd = calls_.openat(current.get(), part.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
        if (fd < 0 && errno == ENOENT) {
            // New folders are for the user alone. EEXIST is let through as in `openOrMakeFolder`,
            // and the open that follows decides.
            if (calls_.mkdirat(current.get(), part.c_str(), 0700) != 0 && errno != EEXIST)
                return std::unexpected(failure(errno));
            fd = calls_.openat(current.get(), part.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
        }
        if (fd < 0) return std::unexpected(failure(errno));
        current = Descriptor(fd);
    }
    return trashIn(current.get(), *data);
}

std::expected<FreedesktopTrash::TrashFolder, TrashFailure> FreedesktopTrash::trashIn(int dataFD,
                                                                                     const std::string& data) const {
    Descriptor trash(openOrMakeFolder(dataFD, "Trash", true));
    if (!trash.isOpen()) return std::unexpected(failure(errno));
    // Checked before anything is made inside, so no files or info folder is left in a Trash that
    // will be refused.
    if (!isOwnClosedFolder(trash.get(), environment_.uid)) return std::unexpected(notOwnTrash());
    return withSubfolders(trash.get(), joined(data, "Trash"));
}

// Tries the shared ".Trash" that a drive may offer, using a folder named after the uid in it.
// Nothing is returned on any failure, because `topTrashFolder` still has ".Trash-<uid>" to turn
// to. The shared folder itself is never created here.
std::optional<FreedesktopTrash::TrashFolder> FreedesktopTrash::usableDotTrash(int topFD, const std::string& top) const {
    Descriptor shared(calls_.openat(topFD, ".Trash", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC, 0));
    if (!shared.isOpen()) return std::nullopt;
    struct stat status {};
    // Without the sticky bit anyone could take or replace another user's folder in it.
    if (::fstat(shared.get(), &status) != 0 || !S_ISDIR(status.st_mode) || !(status.st_mode & S_ISVTX))
        return std::nullopt;
    const std::string uid = std::to_string(environment_.uid);
    Descriptor own(openOrMakeFolder(shared.get(), uid.c_str(), true));
    if (!own.isOpen() || !isOwnPrivateFolder(own.get(), environment_.uid)) return std::nullopt;
    std::expected<TrashFolder, TrashFailure> folder = withSubfolders(own.get(), joined(top, ".Trash/" + uid));
    if (!folder) return std::nullopt;
    return std::move(*folder);
}

std::expected<FreedesktopTrash::TrashFolder, TrashFailure> FreedesktopTrash::ownTrashDash(int topFD,
                                                                                          const std::string& top) const {
    const std::string name = ".Trash-" + std::to_string(environment_.uid);
    Descriptor own(openOrMakeFolder(topFD, name.c_str(), true));
    if (!own.isOpen()) {
        // Kept at once, since building the sentences below may change `errno`.
        const int error = errno;
        // What the system answers when a link or a plain file stands where the folder should be.
        if (error == ELOOP || error == ENOTDIR)
            return std::unexpected(failure(error, "Its drive's Trash folder is not a real folder, so Velorin doesn't use it."));
        TrashFailure cause = failure(error);
        cause.reason = "Its drive has no Trash folder Velorin can use. " + cause.reason;
        return std::unexpected(std::move(cause));
    }
    if (!isOwnPrivateFolder(own.get(), environment_.uid))
        return std::unexpected(failure(EPERM, "Its drive's Trash folder belongs to someone else or is open to "
                                              "others, so Velorin doesn't use it."));
    return withSubfolders(own.get(), joined(top, name));
}

std::expected<FreedesktopTrash::TrashFolder, TrashFailure> FreedesktopTrash::topTrashFolder(const std::string& top,
                                                                                            uint64_t mountID) const {
    Descriptor topFD(calls_.openat(AT_FDCWD, top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
    if (!topFD.isOpen()) return std::unexpected(failure(errno));
    // Another mount on top of the same place would put the Trash on a different drive.
    struct statx status {};
    // The empty path with AT_EMPTY_PATH asks about the open descriptor itself, so the answer
    // belongs to the folder in which the Trash will be opened or made.
    if (::statx(topFD.get(), "", AT_EMPTY_PATH, STATX_MNT_ID, &status) != 0) return std::unexpected(failure(errno));
    if ((status.stx_mask & STATX_MNT_ID) && status.stx_mnt_id != mountID)
        return std::unexpected(failure(EXDEV, "Its drive's top folder is covered by another mount, so Velorin can't "
                                              "reach its Trash folder."));
    // The shared folder comes first; a ".Trash-<uid>" is looked for or created only when that one
    // can't be used.
    if (std::optional<TrashFolder> shared = usableDotTrash(topFD.get(), top)) return std::move(*shared);
    return ownTrashDash(topFD.get(), top);
}

// Tries one candidate name after another until both the info file and the item are in place. When
// an attempt fails after the info file was made, that file is removed again, so no entry is left
// behind for an item that never arrived.
std::expected<TrashedItem, TrashFailure> FreedesktopTrash::moveInto(const TrashFolder& trash, int parentFD,
                                                                    const std::string& name,
                                                                    const std::string& pathField,
                                                                    FileIdentity identity) const {
    // Into its own files folder the info folder would go without a complaint from the system.
    if (std::ranges::find(trash.own, identity) != trash.own.end())
        return std::unexpected(failure(EINVAL, "It is part of the Trash itself."));
    const std::string text = infoText(pathField, environment_.clock());
    for (int attempt = 1; attempt <= mostNameAttempts; ++attempt) {
        const std::string candidate = candidateName(name, attempt);
        // The files folder is checked as well, since an item can lie there without an info file
        // and would not be noticed by the exclusive creation below.
        if (nameIsTaken(trash.files.get(), candidate)) continue;
        const std::string infoName = candidate + std::string(infoSuffix);
        // The info file is made first and exclusively: it reserves the name against other programs.
        Descriptor info(calls_.openat(trash.info.get(), infoName.c_str(),
                                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!info.isOpen()) {
            if (errno == EEXIST) continue;
            return std::unexpected(failure(errno));
        }
        const bool written = writeAll(info.get(), text);
        // Saved before the descriptor is closed and the file removed, as both may overwrite
        // `errno`. It is used only when writing failed.
        const int writeError = errno;
        info = Descriptor();
        if (!written) {
            ::unlinkat(trash.info.get(), infoName.c_str(), 0);
            return std::unexpected(failure(writeError));
        }
        int renamed = calls_.renameat2(parentFD, name.c_str(), trash.files.get(), candidate.c_str(), RENAME_NOREPLACE);
        // EINVAL can mean that the flag isn't supported or that a folder would go into itself. A
        // plain rename could replace an existing file, so the name is checked once more before
        // trying without the flag.
        if (renamed != 0 && errno == EINVAL && !nameIsTaken(trash.files.get(), candidate)) {
            // File systems without RENAME_NOREPLACE (NFS, 9p, FUSE): the info file holds the name.
            renamed = calls_.renameat2(parentFD, name.c_str(), trash.files.get(), candidate.c_str(), 0);
        }
        if (renamed != 0) {
            const int error = errno;
            ::unlinkat(trash.info.get(), infoName.c_str(), 0);
            // Another program put something under this name in the files folder, so the next
            // number is tried with a new info file.
            if (error == EEXIST) continue;
            // Still EINVAL after the plain rename: a folder can't be moved into one of its own
            // subfolders.
            if (error == EINVAL) return std::unexpected(failure(error, "It holds the Trash folder it would go into."));
            return std::unexpected(failure(error));
        }
        return checkedArrival(trash, parentFD, name, candidate, identity);
    }
    return std::unexpected(failure(EEXIST, "Its Trash folder has no free name left for it."));
}

bool FreedesktopTrash::isHomeTrashFolder(FileIdentity identity) const {
    const std::optional<std::string> data = dataHome();
    if (!data) return false;
    const std::string trash = joined(*data, "Trash");
    for (const std::string& folder : {trash, trash + "/files", trash + "/info"}) {
        struct stat status {};
        // Compares by identity, so another path to the same folder is recognised too. Folders that
        // don't exist simply don't match, and none is created by asking.
        if (::lstat(folder.c_str(), &status) == 0 && FileIdentity{encodedDevice(status.st_dev), status.st_ino} == identity)
            return true;
    }
    return false;
}

// The rename went by name, so what moved may differ from what `move` checked. An exchanged item
// without a drive in it stays and is only marked as replaced; one that carries a mount is put back
// if possible.
std::expected<TrashedItem, TrashFailure> FreedesktopTrash::checkedArrival(const TrashFolder& trash, int parentFD,
                                                                          const std::string& name,
                                                                          const std::string& candidate,
                                                                          FileIdentity identity) const {
    TrashedItem arrived{joined(trash.path, "files/" + candidate)};
    // One look at what arrived; the table of mounts only for a folder. Something swapped in between
    // the last check and the rename (renameat2 with RENAME_EXCHANGE makes that one step) is caught here.
    struct statx status {};
    const bool seen = ::statx(trash.files.get(), candidate.c_str(), AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT,
                              STATX_TYPE | STATX_INO, &status) == 0;
    // If the arrival can't be looked at, it is treated as carrying a drive, which leads to the
    // attempt to put it back.
    bool carriesDrive = !seen;
    if (seen) {
        arrived.replaced = FileIdentity{encodedDevice(status.stx_dev_major, status.stx_dev_minor), status.stx_ino} != identity;
        // The mask says whether the system reports this attribute at all; without it a cleared bit
        // proves nothing, and the table of mounts has to answer for folders.
        carriesDrive = (status.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) && (status.stx_attributes & STATX_ATTR_MOUNT_ROOT);
        if (!carriesDrive && S_ISDIR(status.stx_mode)) {
            // The table names mount points by their paths now, after the rename.
            const std::optional<std::string> files = pathOfDescriptor(trash.files.get());
            // No path for the files folder also counts as holding a drive, in line with the answer
            // `holdsMountPoint` gives for an unreadable table.
            carriesDrive = !files || holdsMountPoint(readMountInfo(environment_.mountInfoPath), joined(*files, candidate));
        }
    }
    if (!carriesDrive) return arrived;
    // Back where it was, and only if that place is still free: never over whatever is there now.
    if (calls_.renameat2(trash.files.get(), candidate.c_str(), parentFD, name.c_str(), RENAME_NOREPLACE) == 0) {
        ::unlinkat(trash.info.get(), (candidate + std::string(infoSuffix)).c_str(), 0);
        if (arrived.replaced)
            return std::unexpected(TrashFailure{ESTALE, "Something else, holding a mounted drive, was put at its place just "
                                                        "before it moved. That went back where it was.", true});
        return std::unexpected(failure(EBUSY, "A drive was mounted inside it just before it moved, so it went back "
                                              "where it was."));
    }
    // It stays in the Trash, with its info file so that the file manager can put it back.
    arrived.holdsDrive = true;
    return arrived;
}

// Everything is checked before a Trash folder is made, so a refused item leaves nothing behind.
// `identity` and `kind` describe the item the caller had in mind; the path alone could have come
// to mean something else.
std::expected<TrashedItem, TrashFailure> FreedesktopTrash::move(std::string_view givenPath, FileIdentity identity,
                                                                EntryKind kind) const {
    // The system calls stop at a zero byte, so a path with one inside would name a different item
    // than the caller gave.
    if (!givenPath.starts_with('/') || givenPath.find('\0') != std::string_view::npos)
        return std::unexpected(failure(EINVAL, "Only an item with a full path can be moved to the Bin."));
    const std::string path = withoutTrailingSlashes(givenPath);
    const size_t slash = path.rfind('/');
    const std::string name = path.substr(slash + 1);
    // "/" leaves an empty name, and "." or ".." names a folder by way of another, which can't be
    // renamed under that name.
    if (name.empty() || name == "." || name == "..")
        return std::unexpected(failure(EINVAL, "This folder can't be moved to the Bin."));
    const std::string parent = slash == 0 ? std::string("/") : path.substr(0, slash);

    // Only the parent is resolved. Resolving the full path would follow a link in the last part
    // and move its target instead of the link.
    char* resolved = ::realpath(parent.c_str(), nullptr);
    if (!resolved) return std::unexpected(failure(errno));
    const std::string canonicalParent = resolved;
    std::free(resolved);
    // O_PATH is enough to look up and rename names in the folder and needs no permission to read
    // it. The later steps use this descriptor, so the parent stays the same even if its path
    // changes.
    Descriptor parentFD(calls_.openat(AT_FDCWD, canonicalParent.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC, 0));
    if (!parentFD.isOpen()) return std::unexpected(failure(errno));

    struct statx status {};
    if (::statx(parentFD.get(), name.c_str(), AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT,
                STATX_TYPE | STATX_INO | STATX_MNT_ID, &status) != 0)
        return std::unexpected(failure(errno));
    const Placement placement = placementOf(status);
    // All three must agree. An inode number is unique only within its device and may be reused
    // after a deletion, so the kind is compared too.
    if (placement.device != identity.device || status.stx_ino != identity.inode || kindOf(status.stx_mode) != kind)
        return std::unexpected(TrashFailure{ESTALE, "Something else is at its place now.", true});
    if ((status.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) && (status.stx_attributes & STATX_ATTR_MOUNT_ROOT))
        return std::unexpected(failure(EBUSY, "A drive is mounted there."));
    const std::string canonicalPath = joined(canonicalParent, name);
    const std::vector<MountInfoEntry> mounts = readMountInfo(environment_.mountInfoPath);
    // A folder that holds a mount point would take the drive mounted there along: the table of mounts
    // says where they are, without a walk.
    if (kind == EntryKind::directory) {
        // Catches a mount on the folder itself where the attribute above isn't reported;
        // `holdsMountPoint` looks only below the folder.
        if (std::ranges::any_of(mounts, [&](const MountInfoEntry& mount) { return mount.mountPoint == canonicalPath; }))
            return std::unexpected(failure(EBUSY, "A drive is mounted there."));
        if (holdsMountPoint(mounts, canonicalPath))
            return std::unexpected(failure(EBUSY, mounts.empty() ? "Velorin can't read the table of mounted drives, so it "
                                                                   "can't tell whether a drive is mounted inside it."
                                                                 : "A drive is mounted inside it, and Velorin never moves "
                                                                   "a drive."));
    }

    if (kind == EntryKind::directory) {
        // The Trash reached another way (a link, a bind mount of it or of the home) is still the Trash.
        const std::optional<MountInfoEntry> holder = mountOf(mounts, placement, canonicalPath);
        // `moveInto` knows only the folders of the Trash it uses. This also covers the home Trash
        // and the Trash folders of drives, including those of other users, before any of them is
        // opened.
        if (isHomeTrashFolder(identity) || (holder && isDriveTrashFolder(mounts, *holder, canonicalPath)))
            return std::unexpected(failure(EINVAL, "It is part of the Trash itself."));
    }

    const std::optional<std::string> data = dataHome();
    if (!data) return std::unexpected(failure(ENOENT, "There is no home folder to keep the Bin in."));
    // The data folder may not exist yet, so its nearest existing parent tells which mount it would
    // be made on. If that can't be found out, the item goes to a Trash on its own mount.
    const std::optional<Placement> homePlacement = placementOfNearestExisting(*data);
    if (homePlacement && homePlacement->sameAs(placement)) {
        std::expected<TrashFolder, TrashFailure> trash = homeTrashFolder();
        if (!trash) return std::unexpected(std::move(trash.error()));
        // The home Trash records the full path, starting with a slash, while the Trash of a drive
        // records one relative to the drive's top.
        return moveInto(*trash, parentFD.get(), name, percentEncoded(canonicalPath), identity);
    }

    const std::optional<MountInfoEntry> mount = mountOf(mounts, placement, canonicalPath);
    if (!mount) return std::unexpected(failure(ENOENT, "Velorin couldn't find its drive among the mounted drives."));
    const std::string& top = mount->mountPoint;
    // For a drive at "/mnt/usb", "/mnt/usb/docs/a b.txt" is recorded as "docs/a%20b.txt". Such an
    // entry still holds when the drive is mounted elsewhere.
    std::string relative;
    if (top == "/") relative = canonicalPath.substr(1);
    else if (canonicalPath.starts_with(top + "/")) relative = canonicalPath.substr(top.size() + 1);
    else return std::unexpected(failure(ENOENT, "Velorin couldn't find its drive among the mounted drives."));
    std::expected<TrashFolder, TrashFailure> trash =
        topTrashFolder(top, placement.mountID.value_or(static_cast<uint64_t>(mount->mountID)));
    if (!trash) return std::unexpected(std::move(trash.error()));
    return moveInto(*trash, parentFD.get(), name, percentEncoded(relative), identity);
}

} // namespace Tarnwick
