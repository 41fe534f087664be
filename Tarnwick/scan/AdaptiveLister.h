#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "Tarnwick/scan/DirectoryLister.h"

namespace Tarnwick {

// The lister scans use: tries the primary lister and remembers, per mounted volume, where it is
// unsupported, so every later folder of that volume goes straight to the fallback.
class AdaptiveLister final : public DirectoryLister {
public:
    using MountPointOf = std::function<std::optional<std::string>(const std::string& path)>;

    AdaptiveLister(std::shared_ptr<const DirectoryLister> primary, std::shared_ptr<const DirectoryLister> fallback,
                   MountPointOf mountPointOf = mountPoint);

    Listing list(const std::string& path, FinalLink finalLink) const override;
    std::expected<void, ListingError> listInto(const std::string& path, FinalLink finalLink,
                                               ListedEntries& into) const override;
    std::expected<void, ListingError> listAt(const FolderLocation& folder, ListedEntries& into,
                                             std::shared_ptr<const FolderHandle>* opened) const override;

    // The mount point of the volume holding `path` (exact bytes), or nothing when it cannot be found.
    static std::optional<std::string> mountPoint(const std::string& path);

    // A bulk lister with a 262,144-byte buffer over a file-manager lister, as the application uses.
    static std::shared_ptr<AdaptiveLister> standard();

private:
    // Lists with `listWith(lister)`, choosing the lister as described above; Result is a listing
    // or a failure.
    template <typename Result, typename ListWith>
    Result listAdaptively(std::string_view path, ListWith&& listWith) const;
    bool isFallbackVolume(const std::string& mountPoint) const;

    std::shared_ptr<const DirectoryLister> primary_;
    std::shared_ptr<const DirectoryLister> fallback_;
    MountPointOf mountPointOf_;
    mutable std::mutex lock_;
    mutable std::unordered_set<std::string> fallbackVolumes_; // only grows
    // Lets the usual case, no fallback volume at all, skip the mount-point lookup.
    mutable std::atomic<bool> hasFallbackVolumes_ = false;
};

} // namespace Tarnwick
