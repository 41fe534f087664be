/*
 * Checks the parsing of mount tables in the kernel's mountinfo format and the sorting of file
 * system types into network, pseudo and snapshot-keeping ones. One shared fixture mixes
 * well-formed and malformed lines; it is parsed as it stands and also serves as the seed text for
 * random mutation. Escape decoding is tested on its own as well as through whole lines. The last
 * test reads the running process's real table.
 */
#include <random>

#include <gtest/gtest.h>

#include "Tarnwick/platform/MountInfo.h"

using Tarnwick::MountInfoEntry;

namespace {

// Lines as the kernel writes them: spaces, tabs, newlines and backslashes in paths are escaped.
constexpr std::string_view fixture =
    "22 28 0:21 / /proc rw,relatime - proc proc rw\n"
    "28 1 254:0 / / rw,relatime shared:1 - ext4 /dev/vda rw,discard\n"
    "61 28 8:17 / /media/My\\040Backup\\040Disk rw,nosuid shared:30 master:2 - ext4 /dev/sdb1 rw\n"
    "62 28 8:17 /photos/2024\\011tab /srv/back\\134slash rw - ext4 /dev/sdb1 rw\n"
    "63 28 0:55 / /mnt/nas rw - nfs4 nas:/volume1/My\\040Share rw,vers=4.2\n"
    "broken line without fields\n"
    "64 28 x:1 / /bad rw - ext4 /dev/x rw\n"
    "65 28 0:56 / /no-separator rw ext4 /dev/y rw\n"
    "66 28 0:57 / /mnt/fuse rw,nosuid - fuse.sshfs me@host:/home rw\n";

} // namespace

TEST(MountInfo, DecodesTheKernelsLines) {
    const std::vector<MountInfoEntry> mounts = Tarnwick::parseMountInfo(fixture);
    // Three of the nine lines are dropped: the one without fields, the one whose device number is
    // x:1, and the one lacking the lone dash. The survivors keep their order, so the indices below
    // skip over the gaps. A wrong count has to stop the test here, before those indices are used.
    ASSERT_EQ(mounts.size(), 6u);
    // The optional field shared:1 and the trailing rw,discard have no place in the entry.
    EXPECT_EQ(mounts[1], (MountInfoEntry{28, 1, 254, 0, "/", "/", "rw,relatime", "ext4", "/dev/vda"}));
    EXPECT_EQ(mounts[2].mountPoint, "/media/My Backup Disk");
    EXPECT_EQ(mounts[2].major, 8u);
    EXPECT_EQ(mounts[2].minor, 17u);
    // Escapes are three octal digits: 011 is 9, a tab, and 134 is 92, a backslash.
    EXPECT_EQ(mounts[3].root, "/photos/2024\ttab");
    EXPECT_EQ(mounts[3].mountPoint, "/srv/back\\slash");
    EXPECT_EQ(mounts[4].source, "nas:/volume1/My Share");
    EXPECT_EQ(mounts[5].fsType, "fuse.sshfs");
}

TEST(MountInfo, KeepsAnEmptySourceInItsPlace) {
    // As the kernel writes `mount -t tmpfs "" /mnt/scratch`: two spaces around the empty source.
    const auto mounts = Tarnwick::parseMountInfo("46 28 0:41 / /mnt/scratch rw,relatime - tmpfs  rw\n");
    ASSERT_EQ(mounts.size(), 1u);
    EXPECT_EQ(mounts[0].fsType, "tmpfs");
    EXPECT_EQ(mounts[0].source, "");
    // Other doubled spaces leave no well-formed line.
    EXPECT_TRUE(Tarnwick::parseMountInfo("46 28 0:41 /  /mnt/x rw - tmpfs tmpfs rw\n").empty());
    // Read field by field, the doubled space after the dash would give an empty type and tmpfs as
    // the source.
    EXPECT_TRUE(Tarnwick::parseMountInfo("46 28 0:41 / /mnt/x rw -  tmpfs rw\n").empty());
}

TEST(MountInfo, DecodesOnlyWellFormedEscapes) {
    EXPECT_EQ(Tarnwick::decodedMountField("a\\040b"), "a b");
    EXPECT_EQ(Tarnwick::decodedMountField("\\012"), "\n");
    EXPECT_EQ(Tarnwick::decodedMountField("\\04"), "\\04");
    // 9 is no octal digit, so the text stays as it was.
    EXPECT_EQ(Tarnwick::decodedMountField("\\999"), "\\999");
    // Octal 777 is 511, above the 255 a byte can hold.
    EXPECT_EQ(Tarnwick::decodedMountField("\\777"), "\\777"); // not a byte
    EXPECT_EQ(Tarnwick::decodedMountField("end\\"), "end\\");
    EXPECT_EQ(Tarnwick::decodedMountField("caf\xC3\xA9"), "caf\xC3\xA9");
}

TEST(MountInfo, SurvivesMutatedText) {
    // The fixed seed makes each run mutate the same way, so a failure can be reproduced.
    std::mt19937 random(12345);
    for (int round = 0; round < 2000; ++round) {
        std::string text(fixture);
        const int changes = 1 + static_cast<int>(random() % 8);
        for (int c = 0; c < changes; ++c) {
            const size_t at = random() % text.size();
            switch (random() % 3) {
            case 0: text[at] = static_cast<char>(random()); break;
            // A count reaching past the end is cut to what is left, so this can empty the text.
            case 1: text.erase(at, random() % 20); break;
            default: text.insert(at, 1, " -\\\n"[random() % 4]); break;
            }
            // The next change takes a remainder by the size, which must not be zero.
            if (text.empty()) text = " ";
        }
        // Whatever the damage, an entry that is returned must have a type; its source may be
        // empty.
        for (const MountInfoEntry& mount : Tarnwick::parseMountInfo(text)) EXPECT_FALSE(mount.fsType.empty());
    }
}

TEST(MountInfo, KnowsNetworkAndPseudoFileSystems) {
    for (const char* type : {"nfs", "nfs4", "cifs", "smb3", "sshfs", "fuse.sshfs", "9p", "ceph", "fuse.rclone", "davfs",
                             "fuse.glusterfs"})
        EXPECT_TRUE(Tarnwick::isNetworkFileSystem(type)) << type;
    // The fuse. prefix alone does not decide: fuse.sshfs counts as network, fuse.ntfs-3g does not.
    for (const char* type : {"ext4", "btrfs", "xfs", "vfat", "fuse.ntfs-3g", "tmpfs"})
        EXPECT_FALSE(Tarnwick::isNetworkFileSystem(type)) << type;
    for (const char* type : {"proc", "sysfs", "tmpfs", "cgroup2", "overlay", "squashfs"})
        EXPECT_TRUE(Tarnwick::isPseudoFileSystem(type)) << type;
    for (const char* type : {"ext4", "btrfs", "nfs4", "vfat"}) EXPECT_FALSE(Tarnwick::isPseudoFileSystem(type)) << type;
}

TEST(MountInfo, KnowsWhichFileSystemsKeepSnapshots) {
    for (const char* type : {"btrfs", "zfs", "bcachefs", "nilfs2", "apfs"}) EXPECT_TRUE(Tarnwick::keepsSnapshots(type)) << type;
    // The match is exact: other capitals, a trailing space or an empty name do not count.
    for (const char* type : {"ext4", "xfs", "vfat", "exfat", "ntfs3", "tmpfs", "nfs4", "fuse.sshfs", "", "Btrfs", "btrfs "})
        EXPECT_FALSE(Tarnwick::keepsSnapshots(type)) << type;
}

TEST(MountInfo, ReadsThisProcesssMounts) {
    const auto mounts = Tarnwick::readMountInfo();
    // Mounts differ between machines, so only the one at the root is expected.
    EXPECT_TRUE(std::any_of(mounts.begin(), mounts.end(), [](const MountInfoEntry& m) { return m.mountPoint == "/"; }));
    // A file that cannot be opened gives an empty list, not an exception.
    EXPECT_TRUE(Tarnwick::readMountInfo("/nonexistent").empty());
}
