/*
 * Supplies the model with facts from the system and from saved data: free space, command names,
 * mounted volumes, normalized paths, saved scans and name indexes. Some functions only forward to
 * a store or an index, while the rest wrap POSIX calls and turn failure into an empty or fallback
 * result. Both ways of listing volumes end in the same renaming step, so the startup disk is named
 * alike.
 */
#include "Sondrel/model/base/ModelCallbacks.h"

#include <climits>
#include <cstdlib>
#include <unordered_set>

#include <dirent.h>
#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "Sondrel/model/base/PlatformWording.h"
#include "Tarnwick/platform/MountInfo.h"
#include "Tarnwick/platform/UserFolderTable.h"
#include "Tarnwick/platform/XdgEnvironment.h"

namespace Sondrel::ModelCallbacks {

std::optional<uint64_t> volumeFreeSpace(const std::string& path) {
    struct statvfs status {};
    if (::statvfs(path.c_str(), &status) != 0) return std::nullopt;
    // f_bavail counts the blocks open to unprivileged users, in units of f_frsize: 1,000 blocks of
    // 4,096 bytes give 4,096,000. Widening both factors first keeps the product in 64 bits.
    return static_cast<uint64_t>(status.f_bavail) * static_cast<uint64_t>(status.f_frsize);
}

std::set<std::string> namesIn(const std::string& binFolder) {
    std::set<std::string> names;
    // O_DIRECTORY makes the open fail for anything but a folder, and O_CLOEXEC keeps the
    // descriptor out of programs started meanwhile. A folder that cannot be opened gives an empty
    // set.
    const int descriptor = ::open(binFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) return names;
    DIR* folder = ::fdopendir(descriptor);
    if (!folder) {
        ::close(descriptor);
        // fdopendir takes over the descriptor only when it succeeds, so the failure path closes it
        // here and the normal path leaves that to closedir.
        return names;
    }
    while (const dirent* entry = ::readdir(folder)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace(name);
    }
    ::closedir(folder);
    return names;
}

std::set<std::string> binNames() { return namesIn(Tarnwick::UserFolderTable::linux(Tarnwick::XdgEnvironment::current()).bin); }

Tarnwick::NameSearchResults searchNames(const Tarnwick::NameIndex& index, std::string_view query) {
    return index.search(query, nameSearchLimit);
}

std::optional<Tarnwick::ScanResult> loadSavedScan(const Tarnwick::ScanStore& store, const Tarnwick::ScanRoot& root) {
    return store.load(root);
}

std::vector<Tarnwick::SavedScanSummary> listSavedScans(const Tarnwick::ScanStore& store) { return store.summaries(); }

std::shared_ptr<const Tarnwick::NameIndex> buildNameIndex(std::shared_ptr<const Tarnwick::ScanTree> tree) {
    auto index = Tarnwick::NameIndex::make(std::move(tree));
    // A null pointer tells the caller that no index could be made from this tree.
    if (!index) return nullptr;
    return std::make_shared<const Tarnwick::NameIndex>(std::move(*index));
}

namespace {

std::string startupDiskName() { return PlatformWording::linux().startupDisk.toStdString(); }

} // namespace

std::vector<Tarnwick::VolumeInfo> mountedVolumes() {
    return withStartupDiskNamed(Tarnwick::VolumeCatalog::mountedVolumes(), startupDiskName());
}

std::vector<Tarnwick::VolumeInfo> withStartupDiskNamed(std::vector<Tarnwick::VolumeInfo> volumes, const std::string& name) {
    // Only a startup volume still called "/" is renamed; one with another name keeps it.
    for (Tarnwick::VolumeInfo& volume : volumes)
        if (volume.isStartup && volume.name == "/") volume.name = name;
    return volumes;
}

std::vector<Tarnwick::VolumeInfo> mountedVolumesSkippingNetworkCapacity(const Tarnwick::VolumeCatalog::Sources& sources) {
    const std::vector<Tarnwick::MountInfoEntry> mounts = sources.mounts();
    std::unordered_set<std::string> network;
    for (const auto& mount : mounts)
        if (Tarnwick::isNetworkFileSystem(mount.fsType)) network.insert(mount.mountPoint);
    Tarnwick::VolumeCatalog::Sources skipping = sources;
    // Hands back the list already read, so the catalog works on the same mounts from which the
    // network set was built.
    skipping.mounts = [mounts] { return mounts; };
    skipping.capacity = [network = std::move(network),
                         capacity = sources.capacity](const std::string& path)
        -> std::optional<Tarnwick::VolumeCatalog::Capacity> {
        // A network mount gets a default Capacity without a query, because asking a network file
        // system can block while its server does not answer.
        if (network.contains(path)) return Tarnwick::VolumeCatalog::Capacity{};
        return capacity(path);
    };
    return withStartupDiskNamed(Tarnwick::VolumeCatalog::mountedVolumes(skipping), startupDiskName());
}

std::string normalizedFolderPath(const std::string& path) {
    std::string resolved = path;
    // realpath resolves symbolic links and allocates its result, which must be freed. It fails for
    // a path that does not exist, and the text is then kept as given, less its trailing slashes:
    // "/gone/dir//" becomes "/gone/dir", while "/" stays.
    if (char* real = ::realpath(path.c_str(), nullptr)) {
        resolved = real;
        std::free(real);
    }
    while (resolved.size() > 1 && resolved.back() == '/') resolved.pop_back();
    return resolved;
}

} // namespace Sondrel::ModelCallbacks
