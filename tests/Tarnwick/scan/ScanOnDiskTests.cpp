/*
 * Scans real folders on disk and checks the results against what plain system calls report. One
 * test builds a tree of awkward entries, counts it through descriptors and compares the scan's
 * item, folder and byte totals with that count. The other scans one folder through a symbolic link
 * and directly, and expects equal trees. In both, the scanned entries are removed after the scan
 * result has been fetched but before it is asserted on, because a failed ASSERT leaves the test at
 * once.
 */
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <set>
#include <string>

#include "TempFolder.h"
#include "Tarnwick/scan/AdaptiveLister.h"
#include "Tarnwick/scan/ScanOptions.h"
#include "Tarnwick/scan/ScanSession.h"

using Tarnwick::NodeFlags;
using Tarnwick::ScanOptions;
using Tarnwick::ScanRoot;
using Tarnwick::ScanScope;
using Tarnwick::ScanSession;

namespace {

struct Count {
    int64_t items = 0;
    int64_t folders = 0;
    uint64_t logical = 0;
    uint64_t allocated = 0;
};

// An independent count by descriptors (so paths of any length work): each file once, folders 0
// bytes, links not followed.
void countBelow(int folder, Count& count, std::set<std::pair<dev_t, ino_t>>& seen) {
    // fdopendir takes over the descriptor and closedir closes it, so callers hand the folder over
    // and must not use or close it afterwards. A failed openat arrives here as -1 and is caught by
    // the assertion.
    DIR* listing = fdopendir(folder);
    ASSERT_NE(listing, nullptr);
    while (dirent* entry = readdir(listing)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        struct stat status {};
        ASSERT_EQ(fstatat(dirfd(listing), name.c_str(), &status, AT_SYMLINK_NOFOLLOW), 0);
        ++count.items;
        if (S_ISDIR(status.st_mode)) {
            ++count.folders;
            // Each level keeps its own listing open until the recursion returns, so a chain of 40
            // folders holds about 40 descriptors at once.
            countBelow(openat(dirfd(listing), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW), count, seen);
            continue;
        }
        // Inode numbers are unique only within one file system, hence the pair with the device.
        // The item was counted above: three names of one 10000-byte file give three items but
        // 10000 bytes.
        if (status.st_nlink > 1 && !seen.insert({status.st_dev, status.st_ino}).second) continue;
        count.logical += uint64_t(status.st_size);
        // st_blocks is in units of 512 bytes, whatever the file system's own block size.
        count.allocated += uint64_t(status.st_blocks) * 512;
    }
    closedir(listing);
}

// Empties the folder but leaves the folder itself to the caller, and consumes the descriptor as
// countBelow does. Working relative to descriptors lets it delete entries whose full path would be
// too long.
void removeBelow(int folder) {
    DIR* listing = fdopendir(folder);
    if (!listing) return;
    while (dirent* entry = readdir(listing)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        if (entry->d_type == DT_DIR) {
            removeBelow(openat(dirfd(listing), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW));
            // Only an empty folder can be removed, so its contents go first.
            unlinkat(dirfd(listing), name.c_str(), AT_REMOVEDIR);
        } else {
            unlinkat(dirfd(listing), name.c_str(), 0);
        }
    }
    closedir(listing);
}

// The name is relative to the folder and may contain slashes. The folder's descriptor stays open
// and remains the caller's.
void writeFile(int folder, const std::string& name, const std::string& data) {
    const int file = openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(file, 0);
    ASSERT_EQ(write(file, data.data(), data.size()), ssize_t(data.size()));
    close(file);
}

// Hard links, a sparse file, a FIFO, a socket, dangling and looping links, a link to a folder,
// names that are not UTF-8 and a chain of folders far past the system's path-length limit.
void buildAwkwardTree(const std::string& root) {
    const int top = open(root.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(top, 0);
    ASSERT_EQ(mkdirat(top, "a", 0755), 0);
    ASSERT_EQ(mkdirat(top, "b", 0755), 0);
    writeFile(top, "a/original", std::string(10000, 'x'));
    ASSERT_EQ(linkat(top, "a/original", top, "b/second", 0), 0);
    ASSERT_EQ(linkat(top, "a/original", top, "third", 0), 0);
    const int sparse = openat(top, "sparse", O_WRONLY | O_CREAT, 0644);
    ASSERT_EQ(ftruncate(sparse, 1 << 30), 0);
    // Four bytes at 1 MiB into a 1 GiB file: the rest stays a hole, so logical and allocated sizes
    // differ widely.
    ASSERT_EQ(pwrite(sparse, "data", 4, 1 << 20), 4);
    close(sparse);
    ASSERT_EQ(mkfifoat(top, "fifo", 0644), 0);
    const int unixSocket = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = root + "/socket";
    // sun_path is a short fixed array. With a longer root the socket file is left out, and both
    // counts simply lack it. The strict comparison keeps room for the closing zero.
    if (socketPath.size() < sizeof(address.sun_path)) {
        std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
        ASSERT_EQ(bind(unixSocket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    }
    // Closing the socket leaves its entry in the folder.
    close(unixSocket);
    ASSERT_EQ(symlinkat("nowhere/at/all", top, "dangling"), 0);
    ASSERT_EQ(symlinkat("loop2", top, "loop1"), 0);
    ASSERT_EQ(symlinkat("loop1", top, "loop2"), 0);
    ASSERT_EQ(symlinkat("a", top, "to-folder"), 0);
    ASSERT_EQ(mkdirat(top, "bad-\xff\xfe", 0755), 0);
    writeFile(top, "bad-\xff\xfe/caf\xe9.txt", "abc");
    // A duplicate, because the loop closes the folder it leaves at each step while top is still
    // needed.
    int folder = dup(top);
    for (int depth = 0; depth < 40; ++depth) {
        // Names of 201 or 202 bytes stay under the usual 255-byte limit for one name, yet 40 of
        // them with slashes make about 8100 bytes.
        const std::string name = std::to_string(depth) + std::string(200, 'n');
        ASSERT_EQ(mkdirat(folder, name.c_str(), 0755), 0);
        const int inner = openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY);
        close(folder);
        folder = inner;
        // Depths 9, 19, 29 and 39 get a file of as many bytes.
        if (depth % 10 == 9) writeFile(folder, "file", std::string(size_t(depth), 'y'));
    }
    close(folder);
    close(top);
}

} // namespace

TEST(ScanSessionOnDisk, TotalsEqualAnIndependentCountOnAnAwkwardTree) {
    TempFolder temp;
    const std::string root = temp.path() + "/tree";
    ASSERT_EQ(mkdir(root.c_str(), 0755), 0);
    buildAwkwardTree(root);

    // Starts at one item and one folder for the root, which countBelow does not count but the
    // scan's tree holds as node 0.
    Count expected{1, 1, 0, 0};
    std::set<std::pair<dev_t, ino_t>> seen;
    countBelow(open(root.c_str(), O_RDONLY | O_DIRECTORY), expected, seen);

    const auto examined = ScanOptions::defaultStatPath(root);
    ASSERT_TRUE(examined);
    ScanSession session(ScanRoot::folder(root), ScanOptions(ScanScope(root, examined->identity.device)),
                        Tarnwick::AdaptiveLister::standard(), std::make_shared<Tarnwick::SystemScanClock>(),
                        std::nullopt);
    const auto outcome = session.result().get();
    removeBelow(open(root.c_str(), O_RDONLY | O_DIRECTORY));
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->completed);
    EXPECT_TRUE(outcome->issues.empty());
    const Tarnwick::ScanTree& tree = *outcome->tree;
    int64_t folders = 0;
    for (int32_t node = 0; node < tree.nodeCount(); ++node) {
        if (tree.flags(node).contains(NodeFlags::directory)) ++folders;
    }
    EXPECT_EQ(tree.nodeCount(), expected.items);
    EXPECT_EQ(folders, expected.folders);
    EXPECT_EQ(tree.size(0).logical, expected.logical);
    EXPECT_EQ(tree.size(0).allocated, expected.allocated);
    EXPECT_GT(expected.logical, uint64_t(1) << 30); // the sparse file's logical size counts
}

// A root that is a link to a folder on another file system is scanned as that folder: the scope
// takes the device of the folder the scan lists, not the link's own.
TEST(ScanSessionOnDisk, ARootLinkedToAnotherFileSystemScansItsTarget) {
    struct stat shm {}, tmp {};
    if (::stat("/dev/shm", &shm) != 0 || !S_ISDIR(shm.st_mode)) GTEST_SKIP() << "no /dev/shm on this machine";
    TempFolder temp;
    ASSERT_EQ(::stat(temp.path().c_str(), &tmp), 0);
    if (shm.st_dev == tmp.st_dev) GTEST_SKIP() << "/dev/shm is on the same file system as /tmp";
    // mkdtemp writes the unique name over the six X characters in place, so the string must be
    // modifiable.
    std::string target = "/dev/shm/velorin-link-target-XXXXXX";
    if (!::mkdtemp(target.data())) GTEST_SKIP() << "/dev/shm cannot be written";
    const int folder = ::open(target.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(folder, 0);
    writeFile(folder, "one", std::string(3000, 'x'));
    ASSERT_EQ(::mkdirat(folder, "sub", 0755), 0);
    const int sub = ::openat(folder, "sub", O_RDONLY | O_DIRECTORY);
    writeFile(sub, "two", std::string(5000, 'y'));
    ::close(sub);
    ::close(folder);
    const std::string link = temp / "link";
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);

    const auto scan = [](const std::string& root) {
        const auto device = ScanScope::listedDeviceOf(root);
        EXPECT_TRUE(device);
        // ASSERT cannot be used in a lambda that returns a value, so a missing device is reported
        // above and 0 stands in to let the call finish.
        ScanSession session(ScanRoot::folder(root), ScanOptions(ScanScope(root, device.value_or(0))),
                            Tarnwick::AdaptiveLister::standard(), std::make_shared<Tarnwick::SystemScanClock>(),
                            std::nullopt);
        return session.result().get();
    };
    const auto throughLink = scan(link);
    const auto direct = scan(target);
    removeBelow(::open(target.c_str(), O_RDONLY | O_DIRECTORY));
    ::rmdir(target.c_str());
    ASSERT_TRUE(throughLink);
    ASSERT_TRUE(direct);
    // The root, "one", "sub" and "two".
    EXPECT_EQ(throughLink->tree->nodeCount(), 4);
    EXPECT_EQ(throughLink->tree->nodeCount(), direct->tree->nodeCount());
    EXPECT_EQ(throughLink->tree->size(0), direct->tree->size(0));
    // Equal identities show that the root node describes the target folder, not the link, which
    // has an inode of its own.
    EXPECT_EQ(throughLink->tree->identity(0), direct->tree->identity(0));
    EXPECT_EQ(throughLink->completed, direct->completed);
}
