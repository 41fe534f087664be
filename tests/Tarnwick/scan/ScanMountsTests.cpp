#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Tarnwick/scan/ScanMounts.h"

using Tarnwick::MountEntry;
using Tarnwick::ScanMounts;
using Tarnwick::ScanScope;

namespace {

MountEntry mount(std::string path, int32_t device, std::string root) {
    return MountEntry{std::move(path), device, "ext4", true, "/dev/sda1", std::move(root), 0};
}

} // namespace

TEST(ScanMounts, FurtherMountsOfAFolderTheScanReachesAreShadowed) {
    const std::vector<MountEntry> mounts = {
        mount("/", 1, "/"),
        mount("/r/data", 3, "/"),
        mount("/r/again", 1, "/r/src"),     // /r/src, reached through "/"
        mount("/r/sub", 1, "/r/src/inner"), // below it: shown at /r/src/inner as well
        mount("/r/twice", 3, "/"),          // a second mount of what /r/data shows
        mount("/r/usb", 9, "/"),
    };
    const ScanScope scope("/r", {1, 3}, {}, {});
    const ScanMounts result = ScanMounts::of(mounts, scope, {});
    EXPECT_EQ(result.shadowed, (std::unordered_set<std::string>{"/r/again", "/r/sub", "/r/twice"}));
    EXPECT_EQ(result.devices.at("/r/usb"), 9);
    EXPECT_EQ(result.devices.size(), mounts.size());
}

// The folder a mount shows may be reached elsewhere only outside the scope: then the mount is
// the scan's one way to it and is kept.
TEST(ScanMounts, AMountIsKeptWhereItsFolderIsReachedOnlyOutsideTheScope) {
    const std::vector<MountEntry> mounts = {mount("/", 1, "/"), mount("/r/again", 1, "/elsewhere")};
    const ScanScope excluded("/r", {1}, {"/elsewhere"}, {});
    EXPECT_TRUE(ScanMounts::of(mounts, excluded, {}).shadowed.empty());
    const ScanScope everything("/", {1}, {}, {});
    EXPECT_EQ(ScanMounts::of(mounts, everything, {}).shadowed, (std::unordered_set<std::string>{"/r/again"}));
    // A mount of a folder above its own mount point: the scan reaches that folder through "/".
    const std::vector<MountEntry> onItself = {mount("/", 1, "/"), mount("/x/y", 1, "/x")};
    EXPECT_EQ(ScanMounts::of(onItself, everything, {}).shadowed, (std::unordered_set<std::string>{"/x/y"}));
}

// Thousands of bind mounts of one folder: the first counts, every later one is shadowed.
TEST(ScanMounts, ManyBindMountsOfOneFolder) {
    std::vector<MountEntry> mounts = {mount("/", 1, "/")};
    for (int i = 0; i < 4500; ++i) mounts.push_back(mount("/srv/b" + std::to_string(i), 2, "/data"));
    const ScanScope scope("/", {1, 2}, {}, {});
    const ScanMounts result = ScanMounts::of(mounts, scope, {});
    EXPECT_EQ(result.shadowed.size(), 4499u);
    EXPECT_FALSE(result.shadowed.contains("/srv/b0"));
}
