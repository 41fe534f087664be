#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Tarnwick/platform/StartupDiskTable.h"

namespace Tarnwick {

class MountTable;
struct MountEntry;

// The answer of a scope for one path.
enum class ScopeDecision : uint8_t {
    include = 0,        // list, count and show the item
    excludedByUser = 1, // show the item, with no size, and do not enter it
    outsideScope = 2,   // leave the item out of the scan entirely
};

// Which paths a scan may enter. Paths are compared as bytes, whole component by whole component:
// "/media" covers /media and /media/usb but not /mediaX.
struct ScanScope {
    // The device of a path without following a final link, or nothing when it cannot be examined.
    using DeviceOfPath = std::function<std::optional<int32_t>(const std::string& path)>;
    // The device that files at a mount carry, from the status of its mount point when that point
    // still belongs to the mount (same mount ID); nothing otherwise.
    using DeviceAtMount = std::function<std::optional<int32_t>(const MountEntry& mount)>;

    std::string rootPath;
    std::set<int32_t> allowedDevices;
    std::vector<std::string> excludedPrefixes;
    // Stored as given; normalised when a decision is made.
    std::vector<std::string> userExclusions;

    ScanScope() = default;
    // A folder or a mounted volume: only the root's own device.
    ScanScope(std::string_view rootPath, int32_t device);
    // Root and excluded prefixes are normalised; devices and user exclusions kept as given.
    ScanScope(std::string_view rootPath, std::set<int32_t> allowedDevices, const std::vector<std::string>& excludedPrefixes,
              std::vector<std::string> userExclusions);

    // The whole startup disk, as the table describes it. Each chosen mount allows the device the
    // mount table gives it and the one its files carry (they differ on btrfs subvolumes); only the
    // chosen mounts, "/" and local block devices, are examined. When the mount table yields no "/"
    // entry (unreadable, or "/" missing from it) the device of "/" itself is allowed, so that a
    // broken mount table never turns into an almost empty scan; when even that cannot be
    // examined the scope allows nothing and the scan fails.
    static ScanScope startupDisk(const MountTable& mounts, const StartupDiskTable& table = StartupDiskTable::linuxTable(),
                                 const DeviceOfPath& deviceOfPath = systemDeviceOfPath,
                                 const DeviceAtMount& deviceAtMount = systemDeviceAtMount);

    // The decision for any path; the path and the user exclusions are normalised first.
    ScopeDecision decision(std::string_view path, int32_t device) const;
    // The same for a normalised path, with the user exclusions already normalised by the caller.
    ScopeDecision decision(std::string_view path, int32_t device, const std::vector<std::string>& exclusions) const;

    // The decisions for the entries of one folder: decision(name, device) answers as
    // decision(path, device, exclusions) for the path made of `folderPath`, a "/" unless it ends
    // in one, and the name. A scan asks for every entry it lists, and for the names of one folder
    // (not empty, no "/") every test against a prefix either holds for all or for one name only;
    // so it is worked out once per folder. Keeps references to the scope, the folder's path and
    // the exclusions.
    class FolderDecisions {
    public:
        FolderDecisions(const ScanScope& scope, std::string_view folderPath, const std::vector<std::string>& exclusions);

        ScopeDecision decision(std::string_view name, int32_t device) {
            // Usually every test holds for all names or for none: only the device is left to ask.
            if (!sameForAllNames_ || name.empty()) return decisionByName(name, device);
            if (sameDecision_ != ScopeDecision::include) return sameDecision_;
            if (!deviceAllowed(device)) return ScopeDecision::outsideScope;
            return prefixesHoldAll_ ? ScopeDecision::outsideScope : ScopeDecision::include;
        }

    private:
        // What one prefix test says of the folder's entries.
        struct Test {
            bool all = false;       // every entry lies at or below the prefix
            std::string_view name;  // or only the entry of this name (none when empty)
            bool below = false;     // the prefix lies below the folder
            bool holds(std::string_view entryName) const { return all || (!name.empty() && name == entryName); }
        };
        static Test test(std::string_view folderPath, bool addsSlash, std::string_view prefix);
        static bool anyHolds(const std::vector<Test>& tests, std::string_view name);
        ScopeDecision decisionByName(std::string_view name, int32_t device);
        bool deviceAllowed(int32_t device) {
            if (!lastDeviceKnown_ || device != lastDevice_) {
                lastDevice_ = device;
                lastDeviceAllowed_ = scope_.allowedDevices.contains(device);
                lastDeviceKnown_ = true;
            }
            return lastDeviceAllowed_;
        }

        const ScanScope& scope_;
        const std::vector<std::string>& exclusions_;
        std::string_view folderPath_;
        bool addsSlash_ = false;
        Test root_;
        std::vector<Test> excludedByUser_;
        std::vector<Test> excludedPrefixes_;
        // Some prefix lies below the folder: a name holding "/" could reach it.
        bool prefixBelow_ = false;
        // No test depends on the name. Then the decision before the device test is
        // sameDecision_ (include: go on), and prefixesHoldAll_ the one after it.
        bool sameForAllNames_ = false;
        ScopeDecision sameDecision_ = ScopeDecision::include;
        bool prefixesHoldAll_ = false;
        // The last device asked about and whether the scope allows it: a folder's entries
        // nearly always share one device.
        int32_t lastDevice_ = 0;
        bool lastDeviceAllowed_ = false;
        bool lastDeviceKnown_ = false;
    };

    // The user exclusions, normalised.
    std::vector<std::string> normalizedExclusions() const;

    static std::optional<int32_t> systemDeviceOfPath(const std::string& path);
    static std::optional<int32_t> systemDeviceAtMount(const MountEntry& mount);
    // The device of the folder that a scan of `path` lists: a final symbolic link is followed, as
    // the lister follows it for a scan's root. Nothing when it cannot be examined.
    static std::optional<int32_t> listedDeviceOf(const std::string& path);

    bool operator==(const ScanScope&) const = default;
};

// Whether `path` is `prefix` or lies below it ("/" covers every absolute path).
bool isPathAtOrBelow(std::string_view path, std::string_view prefix);

} // namespace Tarnwick
