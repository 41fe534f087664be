#include "Tarnwick/scan/VolumeCatalog.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <limits>
#include <memory>
#include <map>
#include <set>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>


namespace Tarnwick {

namespace {

// The system's own mounts, like the hidden system volumes of other platforms. Removable drives
// mount below /run/media, which stays visible.
bool isSystemMountPoint(std::string_view path) {
    if (path == "/run/media" || path.starts_with("/run/media/")) return false;
    constexpr std::string_view systemFolders[] = {"/proc", "/sys",  "/dev",            "/run",
                                                  "/boot", "/snap", "/var/lib/docker", "/var/lib/containers"};
    for (std::string_view folder : systemFolders)
        if (path == folder || (path.starts_with(folder) && path[folder.size()] == '/')) return true;
    return false;
}

std::string lastComponent(const std::string& path) {
    const size_t end = path.find_last_not_of('/');
    if (end == std::string::npos) return "/";
    const size_t start = path.rfind('/', end);
    return path.substr(start + 1, end - start);
}

std::string udevDecoded(std::string_view name) {
    std::string decoded;
    for (size_t i = 0; i < name.size(); ++i) {
        unsigned value = 0;
        if (name.substr(i, 2) == "\\x" && i + 3 < name.size() && std::isxdigit(static_cast<unsigned char>(name[i + 2])) &&
            std::isxdigit(static_cast<unsigned char>(name[i + 3]))) {
            std::from_chars(name.data() + i + 2, name.data() + i + 4, value, 16);
            decoded += static_cast<char>(value);
            i += 3;
        } else {
            decoded += name[i];
        }
    }
    return decoded;
}

// The names in a /dev/disk/by-* folder by the device number they lead to. udev writes "\xHH"
// for bytes it cannot put in a name.
std::map<dev_t, std::string> namesByDevice(const char* folder) {
    std::map<dev_t, std::string> names;
    DIR* directory = ::opendir(folder);
    if (!directory) return names;
    while (const struct dirent* item = ::readdir(directory)) {
        if (item->d_name[0] == '.') continue;
        struct stat status;
        if (::fstatat(::dirfd(directory), item->d_name, &status, 0) != 0 || !S_ISBLK(status.st_mode)) continue;
        names.emplace(status.st_rdev, udevDecoded(item->d_name));
    }
    ::closedir(directory);
    return names;
}

// The device numbers that may stand for a mount's file system: the block device it was mounted
// from, then the device the kernel reports for the mount.
std::vector<dev_t> devicesOf(const MountInfoEntry& mount) {
    std::vector<dev_t> devices;
    struct stat status;
    if (mount.source.starts_with("/dev/") && ::stat(mount.source.c_str(), &status) == 0 && S_ISBLK(status.st_mode))
        devices.push_back(status.st_rdev);
    devices.push_back(makedev(mount.major, mount.minor));
    return devices;
}

std::optional<std::string> lookUp(const std::map<dev_t, std::string>& names, const MountInfoEntry& mount) {
    for (dev_t device : devicesOf(mount))
        if (const auto found = names.find(device); found != names.end()) return found->second;
    return std::nullopt;
}

// The text of a sysfs attribute. sysfs reports every attribute as a page long whatever it holds,
// so the text is read as far as it goes instead of by its stated size.
std::optional<std::string> sysfsAttribute(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    char text[64];
    ssize_t got;
    do got = ::read(fd, text, sizeof text);
    while (got < 0 && errno == EINTR);
    ::close(fd);
    if (got < 0) return std::nullopt;
    return std::string(text, static_cast<size_t>(got));
}

// A block device is internal when it is not removable and not attached over USB.
bool isInternalDevice(const MountInfoEntry& mount) {
    for (dev_t device : devicesOf(mount)) {
        const std::string link = "/sys/dev/block/" + std::to_string(major(device)) + ":" + std::to_string(minor(device));
        char resolved[4096];
        if (!::realpath(link.c_str(), resolved)) continue;
        std::string disk = resolved;
        if (disk.find("/usb") != std::string::npos) return false;
        if (::access((disk + "/partition").c_str(), F_OK) == 0) disk = disk.substr(0, disk.rfind('/'));
        const auto removable = sysfsAttribute(disk + "/removable");
        return removable && removable->starts_with("0");
    }
    return false;
}

uint64_t saturatingProduct(uint64_t count, uint64_t unit) {
    uint64_t product = 0;
    return __builtin_mul_overflow(count, unit, &product) ? std::numeric_limits<uint64_t>::max() : product;
}

uint64_t saturatingSum(uint64_t a, uint64_t b) {
    uint64_t sum = 0;
    return __builtin_add_overflow(a, b, &sum) ? std::numeric_limits<uint64_t>::max() : sum;
}

std::optional<VolumeCatalog::Capacity> readCapacity(const std::string& path) {
    struct stat status;
    if (::stat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return std::nullopt;
    struct statvfs figures;
    if (::statvfs(path.c_str(), &figures) != 0) return std::nullopt;
    return VolumeCatalog::capacityOf(figures);
}

// The mounts that describe volumes: not pseudo or system mounts (except "/"), not hidden by a
// later mount at the same place, and not a repeat of a (device, root) already kept.
std::vector<MountInfoEntry> volumeMounts(std::vector<MountInfoEntry> mounts) {
    std::vector<MountInfoEntry> kept;
    std::set<std::tuple<uint32_t, uint32_t, std::string>> seen;
    // The startup volume wins over other mounts of the same folder, wherever the kernel lists it.
    const auto root = std::find_if(mounts.rbegin(), mounts.rend(),
                                   [](const MountInfoEntry& mount) { return mount.mountPoint == "/"; });
    if (root != mounts.rend()) seen.emplace(root->major, root->minor, root->root);
    for (size_t index = 0; index < mounts.size(); ++index) {
        MountInfoEntry& mount = mounts[index];
        const bool isRoot = mount.mountPoint == "/";
        if (!isRoot && (isPseudoFileSystem(mount.fsType) || isSystemMountPoint(mount.mountPoint))) continue;
        const bool shadowed = std::any_of(mounts.begin() + static_cast<ptrdiff_t>(index) + 1, mounts.end(),
                                          [&](const MountInfoEntry& later) { return later.mountPoint == mount.mountPoint; });
        if (shadowed) continue;
        if (!isRoot && !seen.emplace(mount.major, mount.minor, mount.root).second) continue;
        kept.push_back(std::move(mount));
    }
    return kept;
}

// A UUID names a whole file system; a mount of one of its folders (a bind mount, a subvolume) is a
// volume of its own, so that folder follows the UUID. Without a UUID the mount path serves.
std::string volumeID(std::optional<std::string> uuid, const MountInfoEntry& mount) {
    if (!uuid) return mount.mountPoint;
    if (mount.root != "/") *uuid += mount.root;
    return std::move(*uuid);
}

} // namespace

VolumeCatalog::Sources VolumeCatalog::Sources::system() {
    // Each folder is read once per catalog read, on first need.
    const auto names = [](const char* folder) {
        return [folder, cache = std::make_shared<std::optional<std::map<dev_t, std::string>>>()](
                   const MountInfoEntry& mount) {
            if (!*cache) *cache = namesByDevice(folder);
            return lookUp(**cache, mount);
        };
    };
    return Sources{
        .mounts = [] { return readMountInfo(); },
        .capacity = readCapacity,
        .uuid = names("/dev/disk/by-uuid"),
        .label = names("/dev/disk/by-label"),
        .isInternal = isInternalDevice,
    };
}

VolumeCatalog::Capacity VolumeCatalog::capacityOf(const struct statvfs& figures) {
    const uint64_t unit = figures.f_frsize != 0 ? figures.f_frsize : figures.f_bsize;
    const uint64_t usedBlocks = figures.f_blocks > figures.f_bfree ? figures.f_blocks - figures.f_bfree : 0;
    const uint64_t used = saturatingProduct(usedBlocks, unit);
    const uint64_t available = saturatingProduct(figures.f_bavail, unit);
    return Capacity{.total = saturatingSum(used, available), .available = available};
}

std::optional<std::string> VolumeCatalog::containerID(std::string_view source) {
    constexpr std::string_view prefix = "/dev/disk";
    if (!source.starts_with(prefix)) return std::nullopt;
    const std::string_view rest = source.substr(prefix.size());
    const size_t digits = std::min(rest.find_first_not_of("0123456789"), rest.size());
    if (digits == 0) return std::nullopt;
    return "disk" + std::string(rest.substr(0, digits));
}

std::vector<VolumeInfo> VolumeCatalog::mountedVolumes(const Sources& sources) {
    std::vector<VolumeInfo> described;
    for (const MountInfoEntry& mount : volumeMounts(sources.mounts())) {
        const std::optional<Capacity> capacity = sources.capacity(mount.mountPoint);
        if (!capacity) continue;
        // Mounts of one file system share its free space, as volumes of one container do.
        std::optional<std::string> container = containerID(mount.source);
        if (!container) container = "dev" + std::to_string(mount.major) + ":" + std::to_string(mount.minor);
        described.push_back(VolumeInfo{
            .id = volumeID(sources.uuid(mount), mount),
            .name = sources.label(mount).value_or(lastComponent(mount.mountPoint)),
            .path = mount.mountPoint,
            .total = capacity->total,
            .available = capacity->available,
            .importantAvailable = std::nullopt, // Linux reports no purgeable space
            .isInternal = sources.isInternal(mount),
            .isNetwork = isNetworkFileSystem(mount.fsType),
            .isStartup = mount.mountPoint == "/",
            .containerID = std::move(container),
            .fileSystem = mount.fsType,
        });
    }
    return merged(described);
}

std::vector<VolumeInfo> VolumeCatalog::merged(const std::vector<VolumeInfo>& described) {
    const auto data = std::find_if(described.begin(), described.end(),
                                   [](const VolumeInfo& volume) { return volume.path == dataVolumePath; });
    const auto startup = std::find_if(described.begin(), described.end(),
                                      [](const VolumeInfo& volume) { return volume.isStartup; });
    std::vector<VolumeInfo> result;
    if (startup != described.end()) {
        VolumeInfo entry = *startup;
        if (data != described.end()) {
            entry.total = data->total;
            entry.available = data->available;
            entry.importantAvailable = data->importantAvailable;
        }
        result.push_back(std::move(entry));
    }
    for (const VolumeInfo& volume : described)
        if (!volume.isStartup && !volume.path.starts_with("/System/Volumes/")) result.push_back(volume);
    return result;
}

} // namespace Tarnwick
