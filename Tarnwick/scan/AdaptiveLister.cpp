/*
 * Lists folders through a primary lister and switches to a fallback where the primary reports
 * `unsupported`. The listing methods hand their own call to listAdaptively, which picks the lister
 * and, after such a failure, adds the folder's mount point to a shared set. Later calls, from
 * other threads too, find that volume in the set and skip the primary. A mutex guards the set, and
 * an atomic flag in front of it spares the mount-point lookup while the set is empty.
 */
#include "Tarnwick/scan/AdaptiveLister.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "Tarnwick/platform/MountInfo.h"
#include "Tarnwick/scan/BulkAttributeLister.h"
#include "Tarnwick/scan/FileManagerLister.h"
#include "Tarnwick/scan/FolderHandle.h"

namespace Tarnwick {

AdaptiveLister::AdaptiveLister(std::shared_ptr<const DirectoryLister> primary,
                               std::shared_ptr<const DirectoryLister> fallback, MountPointOf mountPointOf)
    : primary_(std::move(primary)), fallback_(std::move(fallback)), mountPointOf_(std::move(mountPointOf)) {}

std::shared_ptr<AdaptiveLister> AdaptiveLister::standard() {
    return std::make_shared<AdaptiveLister>(std::make_shared<BulkAttributeLister>(262'144),
                                            std::make_shared<FileManagerLister>());
}

bool AdaptiveLister::isFallbackVolume(const std::string& mountPoint) const {
    const std::lock_guard guard(lock_);
    return fallbackVolumes_.contains(mountPoint);
}

template <typename Result, typename ListWith>
Result AdaptiveLister::listAdaptively(std::string_view path, ListWith&& listWith) const {
    // While no volume has fallen back, where the path lies cannot change the choice, so the
    // mount point is looked up only once it matters.
    std::optional<std::string> mountPoint;
    bool mountPointKnown = false;
    // The flag is raised after the first insertion, so a thread that sees it also finds that
    // volume in the set; one that still misses it merely tries the primary once more.
    if (hasFallbackVolumes_.load(std::memory_order_acquire)) {
        mountPoint = mountPointOf_(std::string(path));
        mountPointKnown = true;
        if (mountPoint && isFallbackVolume(*mountPoint)) return listWith(*fallback_);
    }

    Result listing = listWith(*primary_);
    // Other failures, such as a vanished folder, go back to the caller: only `unsupported` says
    // something about the volume.
    if (listing || listing.error() != ListingError::unsupported()) return listing;

    if (!mountPointKnown) mountPoint = mountPointOf_(std::string(path));
    // Without a mount point nothing is remembered: this folder still gets the fallback, and a
    // later one there tries the primary again.
    if (mountPoint) {
        const std::lock_guard guard(lock_);
        fallbackVolumes_.insert(*mountPoint);
        hasFallbackVolumes_.store(true, std::memory_order_release);
    }
    return listWith(*fallback_);
}

Listing AdaptiveLister::list(const std::string& path, FinalLink finalLink) const {
    return listAdaptively<Listing>(path, [&](const DirectoryLister& lister) { return lister.list(path, finalLink); });
}

std::expected<void, ListingError> AdaptiveLister::listInto(const std::string& path, FinalLink finalLink,
                                                           ListedEntries& into) const {
    return listAdaptively<std::expected<void, ListingError>>(
        path, [&](const DirectoryLister& lister) { return lister.listInto(path, finalLink, into); });
}

std::expected<void, ListingError> AdaptiveLister::listAt(const FolderLocation& folder, ListedEntries& into,
                                                         std::shared_ptr<const FolderHandle>* opened) const {
    return listAdaptively<std::expected<void, ListingError>>(
        folder.path, [&](const DirectoryLister& lister) { return lister.listAt(folder, into, opened); });
}

std::optional<std::string> AdaptiveLister::mountPoint(const std::string& path) {
    struct statx status;
    if (::statx(AT_FDCWD, path.c_str(), AT_NO_AUTOMOUNT, STATX_MNT_ID, &status) != 0) return std::nullopt;
    // The kernel sets this bit only when it filled in the mount ID; without it stx_mnt_id must not
    // be compared.
    if (!(status.stx_mask & STATX_MNT_ID)) return std::nullopt;
    for (MountInfoEntry& mount : readMountInfo())
        if (static_cast<uint64_t>(mount.mountID) == status.stx_mnt_id) return std::move(mount.mountPoint);
    return std::nullopt;
}

} // namespace Tarnwick
