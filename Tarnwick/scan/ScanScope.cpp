/*
 * Decides whether a scan lists an entry, shows it as excluded, or leaves it out, from its path and
 * device. A scope is built from a folder or from the mount table, and then answers in two ways:
 * for a whole path, or through FolderDecisions, which compares the prefixes with a folder once and
 * afterwards needs only names. Both ways ask in the same order: root, user exclusions, device,
 * excluded prefixes. A change to that order in one must be made in the other.
 */
#include "Tarnwick/scan/ScanScope.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "Tarnwick/platform/DeviceNumber.h"
#include "Tarnwick/scan/MountTable.h"
#include "Tarnwick/scan/base/PathNormalization.h"

namespace Tarnwick {

bool isPathAtOrBelow(std::string_view path, std::string_view prefix) {
    if (prefix == "/") return path.starts_with('/');
    if (!path.starts_with(prefix)) return false;
    // The size test comes first, so the index stays inside the path. A prefix other than "/" must
    // not end in a slash: with "/media/" the byte looked at in "/media/usb" is "u", and the answer
    // is no.
    return path.size() == prefix.size() || path[prefix.size()] == '/';
}

ScanScope::ScanScope(std::string_view rootPath, int32_t device)
    : rootPath(normalizedPath(rootPath)), allowedDevices{device} {}

ScanScope::ScanScope(std::string_view rootPath, std::set<int32_t> allowedDevices,
                     const std::vector<std::string>& excludedPrefixes, std::vector<std::string> userExclusions)
    : rootPath(normalizedPath(rootPath)), allowedDevices(std::move(allowedDevices)),
      userExclusions(std::move(userExclusions)) {
    // The parameter hides the member of the same name, hence the explicit this.
    for (const std::string& prefix : excludedPrefixes) this->excludedPrefixes.push_back(normalizedPath(prefix));
}

std::optional<int32_t> ScanScope::systemDeviceOfPath(const std::string& path) {
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0) return std::nullopt;
    return encodedDevice(status.st_dev);
}

std::optional<int32_t> ScanScope::systemDeviceAtMount(const MountEntry& mount) {
    // Zero stands for no known mount ID, so there is nothing to check the mount point against.
    if (mount.mountID == 0) return std::nullopt;
    struct statx status {};
    // The flags keep the question from following a final link or triggering an automount.
    if (::statx(AT_FDCWD, mount.path.c_str(), AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, STATX_MNT_ID, &status) != 0)
        return std::nullopt;
    // The mask tells whether the kernel filled in the ID at all. A different ID means that another
    // mount now answers at this path, and its device must not be allowed.
    if (!(status.stx_mask & STATX_MNT_ID) || status.stx_mnt_id != static_cast<uint64_t>(mount.mountID))
        return std::nullopt;
    return encodedDevice(status.stx_dev_major, status.stx_dev_minor);
}

std::optional<int32_t> ScanScope::listedDeviceOf(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return std::nullopt;
    return encodedDevice(status.st_dev);
}

ScanScope ScanScope::startupDisk(const MountTable& mounts, const StartupDiskTable& table,
                                 const DeviceOfPath& deviceOfPath, const DeviceAtMount& deviceAtMount) {
    ScanScope scope;
    scope.rootPath = normalizedPath("/");
    bool sawRoot = false;
    for (const MountEntry& mount : mounts.mounts()) {
        const bool isRoot = mount.path == "/";
        bool wanted = false;
        for (const std::string& path : table.volumePaths) wanted = wanted || mount.path == path;
        if (!wanted) continue;
        // "/" is exempt from the block device test, so a root on another kind of file system still
        // counts.
        if (!isRoot && table.blockDevicesOnly && !(mount.isLocal && mount.source.starts_with("/dev/"))) continue;
        scope.allowedDevices.insert(mount.device);
        // Added beside the table's device, not in its place; the set absorbs it when both are
        // equal.
        if (auto device = deviceAtMount(mount)) scope.allowedDevices.insert(*device);
        sawRoot = sawRoot || isRoot;
    }
    if (!sawRoot) {
        if (auto device = deviceOfPath("/")) scope.allowedDevices.insert(*device);
    }
    for (const std::string& prefix : table.excludedPrefixes) scope.excludedPrefixes.push_back(normalizedPath(prefix));
    return scope;
}

ScanScope::FolderDecisions::FolderDecisions(const ScanScope& scope, std::string_view folderPath,
                                            const std::vector<std::string>& exclusions)
    : scope_(scope), exclusions_(exclusions), folderPath_(folderPath), addsSlash_(!folderPath.ends_with('/')) {
    // The first pass only learns whether any test singles out a name; the lists are filled further
    // down, when one does.
    root_ = test(folderPath_, addsSlash_, scope.rootPath);
    bool excludedAll = false;
    prefixBelow_ = root_.below;
    for (const std::string& exclusion : exclusions) {
        const Test one = test(folderPath_, addsSlash_, exclusion);
        excludedAll = excludedAll || one.all;
        prefixBelow_ = prefixBelow_ || one.below;
    }
    for (const std::string& prefix : scope.excludedPrefixes) {
        const Test one = test(folderPath_, addsSlash_, prefix);
        prefixesHoldAll_ = prefixesHoldAll_ || one.all;
        prefixBelow_ = prefixBelow_ || one.below;
    }
    // A test that depends on a name always reports its prefix as below the folder, so without such
    // a prefix each test holds for all names or for none.
    sameForAllNames_ = !prefixBelow_;
    if (sameForAllNames_) {
        // Excluded prefixes stay out of this answer because the device is asked before them; their
        // result waits in prefixesHoldAll_.
        sameDecision_ = !root_.all ? ScopeDecision::outsideScope
                        : excludedAll ? ScopeDecision::excludedByUser
                                      : ScopeDecision::include;
        return;
    }
    // Some test depends on the name: each is kept and asked per name.
    for (const std::string& exclusion : exclusions) excludedByUser_.push_back(test(folderPath_, addsSlash_, exclusion));
    for (const std::string& prefix : scope.excludedPrefixes)
        excludedPrefixes_.push_back(test(folderPath_, addsSlash_, prefix));
}

// isPathAtOrBelow(base + name, prefix) for every name, where base is the folder's path with the
// "/" it may need: a prefix shorter than base decides by base alone, since the name adds no "/"
// where the prefix ends; a longer one holds only the one path equal to it, when that path is base
// followed by a name.
ScanScope::FolderDecisions::Test ScanScope::FolderDecisions::test(std::string_view folderPath, bool addsSlash,
                                                                  std::string_view prefix) {
    const size_t baseSize = folderPath.size() + (addsSlash ? 1 : 0);
    const auto baseByte = [&](size_t index) { return index < folderPath.size() ? folderPath[index] : '/'; };
    if (prefix == "/") return {baseByte(0) == '/', {}};
    // For the folder "/home" the base is "/home/", 6 bytes. The prefix "/home" has 5, and byte 5
    // of the base is the added slash, so it covers every entry. For the folder "/homes" that byte
    // is "s", and it covers none.
    if (prefix.size() < baseSize)
        return {baseByte(prefix.size()) == '/' && folderPath.substr(0, prefix.size()) == prefix, {}};
    const bool startsWithBase =
        prefix.starts_with(folderPath) && (!addsSlash || prefix[folderPath.size()] == '/');
    if (!startsWithBase) return {};
    // A view into the prefix's own text: the scope's prefixes and the exclusions must not change
    // while the decisions are in use. For the folder "/home" and the prefix "/home/ann" it is
    // "ann".
    const std::string_view name = prefix.substr(baseSize);
    // For "/home/ann/docs" no direct entry of "/home" is covered, yet the prefix is still marked
    // as below, so that a name holding a slash is decided by its full path.
    if (name.find('/') != std::string_view::npos) return {false, {}, true};
    return {false, name, true};
}

bool ScanScope::FolderDecisions::anyHolds(const std::vector<Test>& tests, std::string_view name) {
    for (const Test& one : tests)
        if (one.holds(name)) return true;
    return false;
}

// An empty name comes here even when the constructor kept no tests, so it has to be answered
// before the lists are asked; they would be empty and exclude nothing.
ScopeDecision ScanScope::FolderDecisions::decisionByName(std::string_view name, int32_t device) {
    // Names no file system gives are decided by the path they make.
    if (name.empty() || (prefixBelow_ && name.find('/') != std::string_view::npos))
        return scope_.decision(std::string(folderPath_) + (addsSlash_ ? "/" : "") + std::string(name), device,
                               exclusions_);
    if (!root_.holds(name)) return ScopeDecision::outsideScope;
    if (anyHolds(excludedByUser_, name)) return ScopeDecision::excludedByUser;
    // Asked after the user's exclusions, as for whole paths: an excluded entry on a foreign device
    // is still shown.
    if (!deviceAllowed(device)) return ScopeDecision::outsideScope;
    if (anyHolds(excludedPrefixes_, name)) return ScopeDecision::outsideScope;
    return ScopeDecision::include;
}

std::vector<std::string> ScanScope::normalizedExclusions() const {
    std::vector<std::string> exclusions;
    exclusions.reserve(userExclusions.size());
    for (const std::string& exclusion : userExclusions) exclusions.push_back(normalizedPath(exclusion));
    return exclusions;
}

// Normalises every user exclusion again on each call; for many paths, normalise them once and use
// the other overload.
ScopeDecision ScanScope::decision(std::string_view path, int32_t device) const {
    return decision(normalizedPath(path), device, normalizedExclusions());
}

// Neither the path nor the exclusions are normalised here, so a text in another form simply fails
// to match.
ScopeDecision ScanScope::decision(std::string_view path, int32_t device,
                                  const std::vector<std::string>& exclusions) const {
    if (!isPathAtOrBelow(path, rootPath)) return ScopeDecision::outsideScope;
    // The user's exclusions win over device and prefix tests, so an excluded item is shown.
    for (const std::string& exclusion : exclusions) {
        if (isPathAtOrBelow(path, exclusion)) return ScopeDecision::excludedByUser;
    }
    // With an empty device set nothing is ever included.
    if (!allowedDevices.contains(device)) return ScopeDecision::outsideScope;
    for (const std::string& prefix : excludedPrefixes) {
        if (isPathAtOrBelow(path, prefix)) return ScopeDecision::outsideScope;
    }
    return ScopeDecision::include;
}

} // namespace Tarnwick
