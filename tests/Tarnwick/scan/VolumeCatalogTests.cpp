/*
 * Checks how mounts become the volumes shown to a user: which are kept, how they are ordered,
 * identified and measured. VolumeCatalog::mountedVolumes is mostly run on fakeSources, a set of
 * functions that answer from a given mount list instead of the machine, so names, ids and sizes
 * can be compared exactly. The merging, capacity and container rules are tested on their own with
 * hand-made figures. The last two tests read the running machine and compare the catalog with
 * statvfs and sysfs.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>

#include <sys/statvfs.h>

#include <gtest/gtest.h>

#include "Tarnwick/scan/VolumeCatalog.h"

using Tarnwick::MountInfoEntry;
using Tarnwick::VolumeCatalog;
using Tarnwick::VolumeInfo;

namespace {

// Derives the id and name from the path, so that a merge which takes a field from the wrong entry
// shows up when whole volumes are compared. Only the path "/" makes a startup volume.
VolumeInfo volume(std::string path, uint64_t total, uint64_t available, std::optional<uint64_t> important) {
    VolumeInfo info;
    info.id = "id-" + path;
    info.name = "name-" + path;
    info.path = path;
    info.total = total;
    info.available = available;
    info.importantAvailable = important;
    info.isStartup = path == "/";
    info.containerID = "disk3";
    info.fileSystem = "apfs";
    return info;
}

// The major number is fixed at 8, so `minor` alone tells one file system from another. Two mounts
// with the same minor and the same `root` show the same folder; a different `root` makes a bind
// mount or a subvolume.
MountInfoEntry mount(std::string mountPoint, std::string fsType, std::string source, uint32_t minor,
                     std::string root = "/") {
    return MountInfoEntry{.mountID = 0, .parentID = 0, .major = 8, .minor = minor, .root = std::move(root),
                          .mountPoint = std::move(mountPoint), .options = "rw", .fsType = std::move(fsType),
                          .source = std::move(source)};
}

std::vector<std::string> pathsOf(const std::vector<VolumeInfo>& volumes) {
    std::vector<std::string> paths;
    for (const VolumeInfo& info : volumes) paths.push_back(info.path);
    return paths;
}

// The answers depend only on the path or the minor number: minor 1 alone has a uuid and is
// internal, minor 17 alone has a label. The mount list is captured by value because the returned
// functions outlive the parameter.
VolumeCatalog::Sources fakeSources(std::vector<MountInfoEntry> mounts) {
    return VolumeCatalog::Sources{
        .mounts = [mounts] { return mounts; },
        .capacity = [](const std::string& path) -> std::optional<VolumeCatalog::Capacity> {
            // A mount whose capacity can't be read is dropped from the list, which is why
            // /media/broken is missing from the expected paths below.
            if (path == "/media/broken") return std::nullopt;
            return VolumeCatalog::Capacity{1000, path == "/" ? 400u : 100u};
        },
        .uuid = [](const MountInfoEntry& m) -> std::optional<std::string> {
            if (m.minor == 1) return "1111-2222";
            return std::nullopt;
        },
        .label = [](const MountInfoEntry& m) -> std::optional<std::string> {
            if (m.minor == 17) return "My Backup";
            return std::nullopt;
        },
        .isInternal = [](const MountInfoEntry& m) { return m.minor == 1; },
    };
}

} // namespace

TEST(VolumeInfo, PurgeableIsWhatImportantUseAddsToFreeSpace) {
    EXPECT_EQ(volume("/", 0, 100, 120).purgeable(), 20u);
    EXPECT_EQ(volume("/", 0, 100, 100).purgeable(), 0u);
    // Important-use space below the free space gives no value: 90 - 100 would wrap around in
    // unsigned arithmetic. Equal figures give 0, which is a known amount and not an absent one.
    EXPECT_EQ(volume("/", 0, 100, 90).purgeable(), std::nullopt);
    EXPECT_EQ(volume("/", 0, 100, std::nullopt).purgeable(), std::nullopt);
}

// The startup entry takes its figures from the data volume and keeps its own identity: 10/5/6
// becomes 500/300/320 under the path "/". It moves to the front although it was given third,
// Preboot is dropped, and the remaining volumes keep their order.
TEST(VolumeCatalog, MergesTheStartupVolumeWithItsDataVolume) {
    const std::vector<VolumeInfo> merged = VolumeCatalog::merged({
        volume("/System/Volumes/Preboot", 5, 4, 4),
        volume("/Volumes/Backup", 50, 40, std::nullopt),
        volume("/", 10, 5, 6),
        volume("/System/Volumes/Data", 500, 300, 320),
        volume("/Volumes/Image", 7, 1, 1),
    });
    ASSERT_EQ(pathsOf(merged), (std::vector<std::string>{"/", "/Volumes/Backup", "/Volumes/Image"}));
    VolumeInfo expected = volume("/", 500, 300, 320);
    expected.id = "id-/";
    EXPECT_EQ(merged[0], expected);

    // Without a startup volume the data volume goes too.
    EXPECT_EQ(pathsOf(VolumeCatalog::merged({volume("/System/Volumes/Data", 1, 1, 1), volume("/Volumes/X", 1, 1, 1)})),
              std::vector<std::string>{"/Volumes/X"});
    // A data volume without important-use space makes the startup entry's absent too.
    EXPECT_EQ(VolumeCatalog::merged({volume("/", 1, 1, 1), volume("/System/Volumes/Data", 9, 8, std::nullopt)})[0]
                  .importantAvailable,
              std::nullopt);
}

// Builds a statvfs result from block counts. The struct is zeroed first, so fields not set here
// hold no stray values. `block` matters to the cases where it differs from the fragment size or
// where the fragment size is 0.
struct statvfs figures(uint64_t blocks, uint64_t freeBlocks, uint64_t availableBlocks, uint64_t fragment,
                       uint64_t block = 4096) {
    struct statvfs made{};
    made.f_blocks = blocks;
    made.f_bfree = freeBlocks;
    made.f_bavail = availableBlocks;
    made.f_frsize = fragment;
    made.f_bsize = block;
    return made;
}

// Used is blocks minus free blocks, and the total is used plus available. With 1000 blocks, 600
// free and 550 available, that is 400 used and a total of 950, so the 50 reserved blocks appear in
// neither. Counts are multiplied by the fragment size, as the network share shows: its block size
// is 1024 times larger and must not be used.
TEST(VolumeCatalog, CapacityIsWhatDfCountsAsUsedPlusAvailable) {
    // Expected where a block count times its size doesn't fit in 64 bits: the result stops at the
    // largest value instead of wrapping to a small one. In the same spirit, more free blocks than
    // blocks gives 0 used.
    constexpr uint64_t most = std::numeric_limits<uint64_t>::max();
    const struct {
        const char* name;
        struct statvfs figures;
        uint64_t used;
        uint64_t available;
        uint64_t total;
    } cases[] = {
        // The administrator's reserve (free, but not available) is neither used nor capacity.
        {"ext4 with 5% reserved", figures(1000, 600, 550, 4096), 400 * 4096, 550 * 4096, 950 * 4096},
        {"a disk with a large reserve", figures(66053021, 61646581, 20677857, 4096), 18048778240,
         84696502272, 102745280512},
        {"a full disk past its reserve", figures(1000, 30, 0, 4096), 970 * 4096, 0, 970 * 4096},
        {"nothing reserved", figures(1000, 600, 600, 4096), 400 * 4096, 600 * 4096, 1000 * 4096},
        {"a network share (free is available)", figures(2'000'000, 500'000, 500'000, 1024, 1'048'576),
         1'500'000ull * 1024, 500'000ull * 1024, 2'000'000ull * 1024},
        {"a file system of no size", figures(0, 0, 0, 4096), 0, 0, 0},
        {"no fragment size: df's block size", figures(10, 4, 4, 0, 512), 6 * 512, 4 * 512, 10 * 512},
        {"more free than there are blocks", figures(10, 20, 20, 4096), 0, 20 * 4096, 20 * 4096},
        {"counts beyond 64 bits", figures(most, 0, 0, 4096), most, 0, most},
    };
    for (const auto& c : cases) {
        const VolumeCatalog::Capacity capacity = VolumeCatalog::capacityOf(c.figures);
        EXPECT_EQ(capacity.used(), c.used) << c.name;
        EXPECT_EQ(capacity.available, c.available) << c.name;
        EXPECT_EQ(capacity.total, c.total) << c.name;
    }
}

// The container is "disk" with the digits right after it, so the slice suffixes go: disk3s1s1
// becomes disk3. Without a digit there, as in /dev/disks, there is no container.
TEST(VolumeCatalog, ContainerOfADeviceName) {
    const struct {
        const char* source;
        std::optional<std::string> container;
    } cases[] = {
        {"/dev/disk3s1s1", "disk3"}, {"/dev/disk12s2", "disk12"}, {"/dev/disks", std::nullopt},
        {"/dev/disk", std::nullopt}, {"//server/share", std::nullopt}, {"/dev/sda1", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(VolumeCatalog::containerID(c.source), c.container) << c.source;
}

// The startup volume comes first and the rest follow in mount order. Left out are proc, tmpfs,
// /boot/efi and /run/user, while /run/media stays because removable disks are mounted there. A
// second mount of the same file system and root is dropped, but a bind mount of another folder is
// kept.
TEST(VolumeCatalog, DescribesTheMountsUsersCanScan) {
    const auto volumes = VolumeCatalog::mountedVolumes(fakeSources({
        mount("/proc", "proc", "proc", 2),
        mount("/boot/efi", "vfat", "/dev/sda2", 3),
        mount("/media/My Backup", "ext4", "/dev/sdb1", 17),
        mount("/", "ext4", "/dev/sda1", 1),
        mount("/tmp", "tmpfs", "tmpfs", 4),
        mount("/mnt/share", "cifs", "//server/share", 5),
        mount("/srv/again", "ext4", "/dev/sdb1", 17),          // the same file system and root again
        mount("/srv/sub", "ext4", "/dev/sdb1", 17, "/photos"), // a bind mount of one of its folders
        mount("/media/broken", "ext4", "/dev/sdc1", 33),
        mount("/media/twice", "ext4", "/dev/sdd1", 49),
        mount("/media/twice", "xfs", "/dev/sde1", 65), // mounted over the previous one
        mount("/run/media/me/stick", "vfat", "/dev/sdf1", 81),
        mount("/run/user/1000", "ext4", "/dev/sdg1", 97),
    }));
    ASSERT_EQ(pathsOf(volumes), (std::vector<std::string>{"/", "/media/My Backup", "/mnt/share", "/srv/sub",
                                                          "/media/twice", "/run/media/me/stick"}));
    EXPECT_EQ(volumes[0], (VolumeInfo{"1111-2222", "/", "/", 1000, 400, std::nullopt, true, false, true, "dev8:1", "ext4"}));
    // Without a uuid the mount point serves as the id, and the label becomes the name. The
    // container is made of the device numbers, 8:17 here, so mounts of one file system can be
    // recognised as sharing space.
    EXPECT_EQ(volumes[1], (VolumeInfo{"/media/My Backup", "My Backup", "/media/My Backup", 1000, 100, std::nullopt, false,
                                      false, false, "dev8:17", "ext4"}));
    EXPECT_TRUE(volumes[2].isNetwork);
    EXPECT_EQ(volumes[2].name, "share");
    EXPECT_EQ(volumes[3].containerID, volumes[1].containerID); // they share free space
    // Of two mounts at one path the later one counts, since it hides the earlier: xfs, not ext4.
    EXPECT_EQ(volumes[4].fileSystem, "xfs");
}

// Dropping repeated mounts must not cost the startup volume its place: /srv/again has the same
// device and root and comes first, yet "/" is the one kept. The subvolume shares the uuid, so
// /home is appended to it to keep the two ids distinct.
TEST(VolumeCatalog, EveryMountedFolderOfAFileSystemIsAVolumeOfItsOwn) {
    const auto volumes = VolumeCatalog::mountedVolumes(fakeSources({
        mount("/srv/again", "ext4", "/dev/sda1", 1), // the startup volume's folder again, listed before it
        mount("/", "ext4", "/dev/sda1", 1),
        mount("/home", "ext4", "/dev/sda1", 1, "/home"), // a subvolume of the same file system
    }));
    ASSERT_EQ(pathsOf(volumes), (std::vector<std::string>{"/", "/home"}));
    EXPECT_TRUE(volumes[0].isStartup);
    EXPECT_EQ(volumes[0].id, "1111-2222");
    EXPECT_EQ(volumes[1].id, "1111-2222/home");
    EXPECT_EQ(volumes[1].containerID, volumes[0].containerID); // they share free space
}

TEST(VolumeCatalog, ListsThisMachineWithTheStartupVolumeFirst) {
    const auto volumes = VolumeCatalog::mountedVolumes();
    ASSERT_FALSE(volumes.empty());
    EXPECT_EQ(volumes[0].path, "/");
    EXPECT_TRUE(volumes[0].isStartup);
    EXPECT_FALSE(volumes[0].id.empty());
    struct statvfs figures{};
    ASSERT_EQ(::statvfs("/", &figures), 0);
    // df's Used + Avail; the reserve held for the administrator stays out of it. Both the used and the
    // available space change while other programs write, their sum only when the reserve does.
    EXPECT_EQ(volumes[0].total, static_cast<uint64_t>(figures.f_blocks - figures.f_bfree + figures.f_bavail) * figures.f_frsize);
    for (size_t i = 1; i < volumes.size(); ++i) {
        EXPECT_FALSE(volumes[i].isStartup);
        EXPECT_FALSE(volumes[i].path.starts_with("/proc"));
        EXPECT_FALSE(volumes[i].path.starts_with("/sys"));
    }
}

// Compares isInternal with the kernel's own `removable` attribute for the disk that holds "/".
// Machines where that attribute can't settle the question are skipped.
TEST(VolumeCatalog, TellsWhetherTheStartupDiskIsFixedInThisMachine) {
    const auto mounts = Tarnwick::readMountInfo();
    const auto root = std::find_if(mounts.begin(), mounts.end(), [](const MountInfoEntry& m) { return m.mountPoint == "/"; });
    ASSERT_NE(root, mounts.end());
    std::error_code error;
    // The entry in /sys/dev/block is a link named by the device numbers, and resolving it gives
    // the device's real folder. It doesn't exist when "/" lies on something without a block
    // device, such as an overlay, and `error` is then set.
    std::filesystem::path disk = std::filesystem::canonical(
        "/sys/dev/block/" + std::to_string(root->major) + ":" + std::to_string(root->minor), error);
    if (error) GTEST_SKIP() << "/ is not mounted from a block device here";
    // The resolved path runs through the bus the disk hangs on. `removable` speaks of the medium
    // and not of the connection, so a USB disk may well report 0.
    if (disk.string().find("/usb") != std::string::npos) GTEST_SKIP() << "/ is on a USB disk";
    // A partition's folder has a `partition` file but no `removable` attribute; that one belongs
    // to the whole disk, one level up.
    if (std::filesystem::exists(disk / "partition")) disk = disk.parent_path();
    // Read as a stream: sysfs claims a page-long size for an attribute of two bytes.
    char removable = 0;
    std::ifstream(disk / "removable") >> removable;
    // A failed read leaves the zero byte, which is distinct from the character '0' that a fixed
    // disk reports.
    ASSERT_NE(removable, 0);
    EXPECT_EQ(VolumeCatalog::Sources::system().isInternal(*root), removable == '0');
}
