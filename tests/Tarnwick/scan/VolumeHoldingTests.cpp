/*
 * Checks that volumeHolding picks, from a list of mounts, the one with the longest path that is
 * the given path or a folder above it. Results are pointers, null when no volume fits.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Tarnwick/scan/VolumeHolding.h"

using Tarnwick::VolumeInfo;

namespace {

// Uses the path for id and name as well, since the lookup is judged by path alone.
VolumeInfo mountedAt(std::string path, std::string fileSystem) {
    VolumeInfo volume;
    volume.id = path;
    volume.name = path;
    volume.path = std::move(path);
    volume.fileSystem = std::move(fileSystem);
    return volume;
}

} // namespace

TEST(VolumeHolding, TheDeepestMountAtOrAboveThePathHoldsIt) {
    const std::vector<VolumeInfo> volumes = {mountedAt("/", "ext4"), mountedAt("/home", "btrfs"),
                                             mountedAt("/home/u/Big Disk", "xfs"), mountedAt("/media/u/usb/", "vfat")};
    struct Case {
        const char* path;
        const char* mountedAt; // nullptr: no volume
    };
    // Matches must end at a component boundary: /home holds /home/u but not /homework, which falls
    // back to "/". Relative and empty paths have no volume, even though "/" is in the list.
    const Case cases[] = {
        {"/", "/"},
        {"/usr/lib", "/"},
        {"/home", "/home"},
        {"/home/u", "/home"},
        {"/homework", "/"},                // a longer name is no folder below /home
        {"/home/u/Big Disk", "/home/u/Big Disk"},
        {"/home/u/Big Disk/a", "/home/u/Big Disk"},
        {"/home/u/Big Disks", "/home"},
        {"/media/u/usb", "/media/u/usb/"}, // a mount path given with a trailing slash
        {"/media/u/usb/photos", "/media/u/usb/"},
        {"relative/path", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        const VolumeInfo* found = Tarnwick::volumeHolding(volumes, c.path);
        if (c.mountedAt == nullptr) {
            EXPECT_EQ(found, nullptr) << c.path;
        } else {
            ASSERT_NE(found, nullptr) << c.path;
            EXPECT_EQ(found->path, c.mountedAt) << c.path;
        }
    }
}

TEST(VolumeHolding, NoVolumesHoldNothing) {
    EXPECT_EQ(Tarnwick::volumeHolding({}, "/home"), nullptr);
    // A volume with an empty path must not count as a prefix of everything.
    const std::vector<VolumeInfo> unknown = {mountedAt("", "ext4")};
    EXPECT_EQ(Tarnwick::volumeHolding(unknown, "/home"), nullptr);
}
