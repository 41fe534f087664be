#include "Ellesmoor/AccessTimeLastUsedProvider.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <utility>

namespace Ellesmoor {

// Mount IDs in ascending order, each with whether its mount leaves access times alone.
struct AccessTimeLastUsedProvider::MountTable {
    std::vector<std::pair<uint64_t, bool>> mounts;

    const std::pair<uint64_t, bool>* find(uint64_t mountID) const {
        const auto found = std::ranges::lower_bound(mounts, mountID, {}, &std::pair<uint64_t, bool>::first);
        return found != mounts.end() && found->first == mountID ? &*found : nullptr;
    }
};

namespace {

using TimePoint = std::chrono::system_clock::time_point;

// The clock counts nanoseconds in 64 bits: about 292 years either side of 1970. Times beyond that
// cannot be given unchanged, so they are given not at all.
std::optional<TimePoint> timePoint(const struct statx_timestamp& stamp) {
    constexpr int64_t limit = std::numeric_limits<int64_t>::max() / 1'000'000'000 - 1;
    if (stamp.tv_sec > limit || stamp.tv_sec < -limit || stamp.tv_nsec >= 1'000'000'000) return std::nullopt;
    const std::chrono::nanoseconds since(stamp.tv_sec * 1'000'000'000 + int64_t(stamp.tv_nsec));
    return TimePoint(std::chrono::duration_cast<TimePoint::duration>(since));
}

std::vector<std::pair<uint64_t, bool>> sortedMounts(const std::vector<Tarnwick::MountInfoEntry>& entries) {
    std::vector<std::pair<uint64_t, bool>> mounts;
    mounts.reserve(entries.size());
    for (const Tarnwick::MountInfoEntry& mount : entries)
        mounts.emplace_back(uint64_t(uint32_t(mount.mountID)),
                            AccessTimeLastUsedProvider::hasNoAccessTimeOption(mount.options));
    std::ranges::sort(mounts);
    return mounts;
}

} // namespace

AccessTimeLastUsedProvider::AccessTimeLastUsedProvider() : AccessTimeLastUsedProvider(systemStatus, systemMounts) {}

AccessTimeLastUsedProvider::AccessTimeLastUsedProvider(StatusCall statusCall, MountLookup mountLookup)
    : statusCall_(std::move(statusCall)), mountLookup_(std::move(mountLookup)) {
    auto first = std::make_unique<MountTable>(sortedMounts(mountLookup_()));
    current_.store(first.get(), std::memory_order_release);
    tables_.push_back(std::move(first));
}

AccessTimeLastUsedProvider::~AccessTimeLastUsedProvider() = default;

int AccessTimeLastUsedProvider::systemStatus(const std::string& path, struct statx& status) {
    if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, STATX_ATIME | STATX_MNT_ID, &status) != 0)
        return errno;
    return 0;
}

std::vector<Tarnwick::MountInfoEntry> AccessTimeLastUsedProvider::systemMounts() { return Tarnwick::readMountInfo(); }

bool AccessTimeLastUsedProvider::hasNoAccessTimeOption(std::string_view options) {
    while (!options.empty()) {
        const size_t comma = options.find(',');
        if (options.substr(0, comma) == "noatime") return true;
        if (comma == std::string_view::npos) break;
        options.remove_prefix(comma + 1);
    }
    return false;
}

std::optional<std::chrono::system_clock::time_point> AccessTimeLastUsedProvider::lastUsed(const std::string& path) const {
    struct statx status {};
    if (statusCall_(path, status) != 0) return std::nullopt;
    if (!(status.stx_mask & STATX_ATIME)) return std::nullopt;
    // Kernels before 5.8 give no mount ID; their mounts cannot be told apart, and the usual
    // "relatime" is assumed.
    if ((status.stx_mask & STATX_MNT_ID) && isNoAccessTimeMount(status.stx_mnt_id)) return std::nullopt;
    return timePoint(status.stx_atime);
}

bool AccessTimeLastUsedProvider::isNoAccessTimeMount(uint64_t mountID) const {
    const MountTable* table = current_.load(std::memory_order_acquire);
    if (const auto* known = table->find(mountID)) return known->second;
    const auto* known = reloadedFor(mountID).find(mountID);
    return known && known->second;
}

const AccessTimeLastUsedProvider::MountTable& AccessTimeLastUsedProvider::reloadedFor(uint64_t mountID) const {
    const std::lock_guard guard(reloadLock_);
    const MountTable* previous = current_.load(std::memory_order_acquire);
    if (previous->find(mountID)) return *previous; // another thread read the table meanwhile

    auto fresh = std::make_unique<MountTable>(sortedMounts(mountLookup_()));
    // IDs that are still unknown stay in the table as ordinary mounts, so that neither they nor the
    // asked one make every later lookup read the table again.
    std::vector<std::pair<uint64_t, bool>> unknown;
    for (const auto& [id, noAccessTime] : previous->mounts)
        if (!fresh->find(id)) unknown.emplace_back(id, false);
    if (!fresh->find(mountID)) unknown.emplace_back(mountID, false);
    fresh->mounts.insert(fresh->mounts.end(), unknown.begin(), unknown.end());
    std::ranges::sort(fresh->mounts);

    const MountTable& published = *fresh;
    current_.store(fresh.get(), std::memory_order_release);
    tables_.push_back(std::move(fresh));
    return published;
}

} // namespace Ellesmoor
