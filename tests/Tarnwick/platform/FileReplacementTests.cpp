#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include "../scan/TempFolder.h"
#include "SmallDisk.h"
#include "Tarnwick/platform/FileReplacement.h"
#include "Tarnwick/platform/WriteTarget.h"

using Tarnwick::FileReplacement;
using Tarnwick::WriteTarget;

namespace {

std::string contentsOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const std::string& path, const std::string& contents, mode_t mode = 0644) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, contents.data(), contents.size()), static_cast<ssize_t>(contents.size()));
    ::close(fd);
}

std::size_t entriesIn(const std::string& folder) {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
    return count;
}

struct Planted {
    const char* name;
    WriteTarget::Kind kind;
    int error;
    // Makes the thing at `path` in `folder`; false when this machine does not allow it.
    bool (*make)(const TempFolder& folder, const std::string& path);
};

bool makeFifo(const TempFolder&, const std::string& path) { return ::mkfifo(path.c_str(), 0600) == 0; }
// A device of the test's own (the null device's numbers), never one of /dev.
bool makeDevice(const TempFolder&, const std::string& path) {
    return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
}
bool makeLinkToDevice(const TempFolder& folder, const std::string& path) {
    return makeDevice(folder, folder / "device") && ::symlink((folder / "device").c_str(), path.c_str()) == 0;
}
bool makeSocket(const TempFolder&, const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (fd < 0 || path.size() >= sizeof address.sun_path) return false;
    path.copy(address.sun_path, path.size());
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}
bool makeFolder(const TempFolder&, const std::string& path) { return ::mkdir(path.c_str(), 0700) == 0; }
bool makeLinkToFolder(const TempFolder& folder, const std::string& path) {
    return makeFolder(folder, folder / "elsewhere") && ::symlink((folder / "elsewhere").c_str(), path.c_str()) == 0;
}
bool makeLinkToNothing(const TempFolder& folder, const std::string& path) {
    return ::symlink((folder / "not-yet").c_str(), path.c_str()) == 0;
}

const Planted planted[] = {
    {"fifo", WriteTarget::Kind::fifo, EINVAL, makeFifo},
    {"device", WriteTarget::Kind::device, EINVAL, makeDevice},
    {"link to a device", WriteTarget::Kind::device, EINVAL, makeLinkToDevice},
    {"socket", WriteTarget::Kind::socket, EINVAL, makeSocket},
    {"folder", WriteTarget::Kind::folder, EISDIR, makeFolder},
    {"link to a folder", WriteTarget::Kind::folder, EISDIR, makeLinkToFolder},
    {"link to nothing", WriteTarget::Kind::linkToNothing, ENOENT, makeLinkToNothing},
};

struct Identity {
    mode_t type;
    dev_t device;
    ino_t inode;
    bool operator==(const Identity&) const = default;
};

Identity identityOf(const std::string& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) return {};
    return {status.st_mode & S_IFMT, status.st_dev, status.st_ino};
}

} // namespace

// Whatever is not a regular file is refused before anything opens it: a FIFO with no reader would
// block the writer for good, a device would take the bytes, and a rename would swap the device or the
// link for a plain file.
TEST(FileReplacement, RefusesWhatIsNotARegularFileAndLeavesItAlone) {
    for (const Planted& item : planted) {
        SCOPED_TRACE(item.name);
        TempFolder folder;
        const std::string path = folder / "report.csv";
        if (!item.make(folder, path)) {
            std::printf("skipped %s: %s\n", item.name, std::strerror(errno));
            continue;
        }
        const Identity before = identityOf(path);
        const std::size_t entries = entriesIn(folder.path());

        const WriteTarget target = WriteTarget::resolve(path);
        EXPECT_EQ(target.kind, item.kind);
        EXPECT_FALSE(target.writable());
        EXPECT_EQ(FileReplacement::replace(path, "name,size\r\n"), std::error_code(item.error, std::generic_category()));
        EXPECT_EQ(identityOf(path), before);
        EXPECT_EQ(entriesIn(folder.path()), entries) << "a temporary file was left behind";
    }
}

TEST(FileReplacement, WritesANewFileAndReplacesAnOldOneWhole) {
    TempFolder folder;
    const std::string path = folder / "report.csv";
    EXPECT_EQ(WriteTarget::resolve(path).kind, WriteTarget::Kind::missing);
    ASSERT_FALSE(FileReplacement::replace(path, "first"));
    EXPECT_EQ(contentsOf(path), "first");

    ::chmod(path.c_str(), 0640);
    const Identity before = identityOf(path);
    ASSERT_FALSE(FileReplacement::replace(path, "second, longer"));
    EXPECT_EQ(contentsOf(path), "second, longer");
    EXPECT_NE(identityOf(path).inode, before.inode) << "the file was rewritten in place";
    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_EQ(entriesIn(folder.path()), 1u);
}

// A link to a regular file keeps working: the file it names is replaced and the link stays a link.
TEST(FileReplacement, ALinkToARegularFileReplacesThatFile) {
    TempFolder folder;
    const std::string real = folder.folder("real") + "/settings.conf";
    writeFile(real, "old");
    const std::string link = folder / "settings.conf";
    ASSERT_EQ(::symlink("real/settings.conf", link.c_str()), 0);
    const WriteTarget target = WriteTarget::resolve(link);
    EXPECT_EQ(target.kind, WriteTarget::Kind::regularFile);
    EXPECT_EQ(target.file, real);

    ASSERT_FALSE(FileReplacement::replace(link, "new"));
    EXPECT_EQ(identityOf(link).type, static_cast<mode_t>(S_IFLNK));
    EXPECT_EQ(contentsOf(real), "new");
}

// A replacement never committed, and one whose writes failed, leave the earlier file as it was and no
// temporary file.
TEST(FileReplacement, AnUncommittedReplacementLeavesTheEarlierFile) {
    TempFolder folder;
    const std::string path = folder / "report.csv";
    writeFile(path, "earlier");
    {
        auto replacement = FileReplacement::begin(path);
        ASSERT_TRUE(replacement.has_value());
        ASSERT_FALSE(replacement->write("half of it"));
        EXPECT_EQ(entriesIn(folder.path()), 2u);
    }
    EXPECT_EQ(contentsOf(path), "earlier");
    EXPECT_EQ(entriesIn(folder.path()), 1u);
}

// On a full disk the write or the final sync fails, the failure is reported, and the earlier report stays.
TEST(FileReplacement, AFullDiskIsAFailureAndKeepsTheEarlierFile) {
    TempFolder folder;
    const std::string disk = folder.folder("disk");
    SmallDisk small(disk);
    if (!small.mounted()) GTEST_SKIP() << small.reason();
    const std::string path = disk + "/report.csv";
    writeFile(path, "a good earlier report");
    ASSERT_TRUE(small.fill());

    const std::string report(256 * 1024, 'r');
    const std::error_code error = FileReplacement::replace(path, report);
    EXPECT_EQ(error, std::error_code(ENOSPC, std::generic_category()));
    EXPECT_EQ(contentsOf(path), "a good earlier report");
    EXPECT_EQ(entriesIn(disk), 2u) << "a temporary file was left behind";

    // Even a file small enough to be buffered whole must not replace the earlier one empty.
    EXPECT_TRUE(FileReplacement::replace(path, "x"));
    EXPECT_EQ(contentsOf(path), "a good earlier report");
}
