#pragma once

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Tarnwick/insights/LastUsedProvider.h"
#include "Tarnwick/platform/MountInfo.h"

namespace Ellesmoor {

// When a file was last opened, as its access time tells. A mount with "noatime" never moves access
// times, so there a time says nothing and no date is given. Under the usual "relatime" an access
// time is right to the day.
//
// A lookup is one status call and a read of an immutable table, without a lock: the insights pass
// asks from its background task and the last-opened cache from its own, both at once.
class AccessTimeLastUsedProvider final : public Tarnwick::LastUsedProvider {
public:
    // statx on the path's exact bytes, never following a final link or triggering an automount,
    // asking for the access time and the mount ID. 0 on success, else the error number.
    using StatusCall = std::function<int(const std::string& path, struct statx& status)>;
    // The mounts of this process; empty when the table cannot be read.
    using MountLookup = std::function<std::vector<Tarnwick::MountInfoEntry>()>;

    AccessTimeLastUsedProvider();
    AccessTimeLastUsedProvider(StatusCall statusCall, MountLookup mountLookup);
    ~AccessTimeLastUsedProvider() override;
    AccessTimeLastUsedProvider(const AccessTimeLastUsedProvider&) = delete;
    AccessTimeLastUsedProvider& operator=(const AccessTimeLastUsedProvider&) = delete;

    std::optional<std::chrono::system_clock::time_point> lastUsed(const std::string& path) const override;

    static int systemStatus(const std::string& path, struct statx& status);
    static std::vector<Tarnwick::MountInfoEntry> systemMounts();

    // Whether a mountinfo options field ("rw,nosuid,noatime") holds "noatime".
    static bool hasNoAccessTimeOption(std::string_view options);

private:
    struct MountTable;

    // Whether the mount never records access times; an unknown mount after a fresh read counts as
    // recording them, like every mount when the table cannot be read.
    bool isNoAccessTimeMount(uint64_t mountID) const;
    const MountTable& reloadedFor(uint64_t mountID) const;

    StatusCall statusCall_;
    MountLookup mountLookup_;
    mutable std::atomic<const MountTable*> current_;
    // Every table ever published, so a reader still holding an older one never sees it freed. A
    // table is replaced only when a mount ID turns up that it does not know, which is rare.
    mutable std::mutex reloadLock_;
    mutable std::vector<std::unique_ptr<const MountTable>> tables_;
};

} // namespace Ellesmoor
