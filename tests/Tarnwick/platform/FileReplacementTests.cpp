/*
 * Checks how a file is replaced whole, on real temporary folders. WriteTarget::resolve decides
 * what a path names and whether it may be written, and FileReplacement writes the new contents
 * apart from the old file and puts them in its place on commit. Tables of prepared paths drive the
 * larger tests: each row plants something, runs the replacement, then compares contents, identity
 * and the number of entries in the folder, which betrays a leftover temporary file. Failures of
 * system calls are brought about through FileCalls. Cases that need rights the machine does not
 * give are skipped.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <chrono>
#include <csignal>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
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

// A file that cannot be opened reads as an empty string, so comparing with a text that is not
// empty also proves that the file exists.
std::string contentsOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The mode counts only when the file is created, and the umask cuts it down; a test that needs an
// exact mode calls chmod afterwards. A failing ASSERT here leaves only this function, and the
// calling test goes on.
void writeFile(const std::string& path, const std::string& contents, mode_t mode = 0644) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, contents.data(), contents.size()), static_cast<ssize_t>(contents.size()));
    ::close(fd);
}

// Counts hidden names as well, which matters because temporary files begin with a dot. The entries
// "." and ".." are not counted.
std::size_t entriesIn(const std::string& folder) {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
    return count;
}

// One thing that is not a regular file, with the kind resolve should give it and the error replace
// should return.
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
// The device gets a name of its own in the same folder, so the link and what it points to are two
// entries. Both exist before the test counts them.
bool makeLinkToDevice(const TempFolder& folder, const std::string& path) {
    return makeDevice(folder, folder / "device") && ::symlink((folder / "device").c_str(), path.c_str()) == 0;
}
bool makeSocket(const TempFolder&, const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path must be shorter than sun_path: copy adds no terminator, and the zeroed structure
    // supplies it only if a byte is left over.
    if (fd < 0 || path.size() >= sizeof address.sun_path) return false;
    path.copy(address.sun_path, path.size());
    // Binding creates the socket's file, and that file stays after the descriptor is closed.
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

// A link is judged by what it leads to, so a link to a device has the same kind and error as the
// device. Only a link that leads nowhere has a kind of its own.
const Planted planted[] = {
    {"fifo", WriteTarget::Kind::fifo, EINVAL, makeFifo},
    {"device", WriteTarget::Kind::device, EINVAL, makeDevice},
    {"link to a device", WriteTarget::Kind::device, EINVAL, makeLinkToDevice},
    {"socket", WriteTarget::Kind::socket, EINVAL, makeSocket},
    {"folder", WriteTarget::Kind::folder, EISDIR, makeFolder},
    {"link to a folder", WriteTarget::Kind::folder, EISDIR, makeLinkToFolder},
    {"link to nothing", WriteTarget::Kind::linkToNothing, ENOENT, makeLinkToNothing},
};

// Type, device and inode together tell whether a path still names the very same thing; a file
// renamed over it would have another inode.
struct Identity {
    mode_t type;
    dev_t device;
    ino_t inode;
    bool operator==(const Identity&) const = default;
};

Identity identityOf(const std::string& path) {
    // Looks at the link itself and not at its target, so a link replaced by a plain file is
    // noticed. A path with nothing there gives all zeros.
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
        // Making a device node takes a privilege that ordinary users and many containers lack, so
        // such a row is skipped and not failed.
        if (!item.make(folder, path)) {
            std::printf("skipped %s: %s\n", item.name, std::strerror(errno));
            continue;
        }
        // Taken after the planting, so that helper entries such as the link's target belong to the
        // expected state.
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
    // An error_code is true when it holds a failure, so ASSERT_FALSE asks for success.
    ASSERT_FALSE(FileReplacement::replace(path, "first"));
    EXPECT_EQ(contentsOf(path), "first");

    ::chmod(path.c_str(), 0640);
    const Identity before = identityOf(path);
    ASSERT_FALSE(FileReplacement::replace(path, "second, longer"));
    EXPECT_EQ(contentsOf(path), "second, longer");
    // The old file still exists while the new one is written, so the two cannot share an inode. An
    // equal number would mean the old file had been opened and overwritten.
    EXPECT_NE(identityOf(path).inode, before.inode) << "the file was rewritten in place";
    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    // The new file has to take over the mode set by chmod above, not the one a fresh file would
    // get.
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_EQ(entriesIn(folder.path()), 1u);
}

// A link to a regular file keeps working: the file it names is replaced and the link stays a link.
TEST(FileReplacement, ALinkToARegularFileReplacesThatFile) {
    TempFolder folder;
    const std::string real = folder.folder("real") + "/settings.conf";
    writeFile(real, "old");
    const std::string link = folder / "settings.conf";
    // The target is relative, so it has to be resolved from the folder that holds the link and not
    // from the working directory. The expected target.file is the full path.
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
        // Lives only in this block. Leaving it without a commit makes the destructor discard what
        // was written.
        auto replacement = FileReplacement::begin(path);
        ASSERT_TRUE(replacement.has_value());
        ASSERT_FALSE(replacement->write("half of it"));
        // Until the commit, readers of the path must see the old contents, even though new bytes
        // have already been written.
        EXPECT_EQ(contentsOf(path), "earlier");
    }
    EXPECT_EQ(contentsOf(path), "earlier");
    EXPECT_EQ(entriesIn(folder.path()), 1u);
}

// On a full disk the write or the final sync fails, the failure is reported, and the earlier report stays.
TEST(FileReplacement, AFullDiskIsAFailureAndKeepsTheEarlierFile) {
    TempFolder folder;
    const std::string disk = folder.folder("disk");
    // Needs a small file system mounted on the folder; where that is not possible, the test is
    // skipped with the reason.
    SmallDisk small(disk);
    if (!small.mounted()) GTEST_SKIP() << small.reason();
    const std::string path = disk + "/report.csv";
    // Written before the disk is filled, since it would find no room afterwards.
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

namespace {

// A file system without unnamed temporary files, as far as the writer can tell.
Tarnwick::FileCalls withoutUnnamedFiles() {
    // Starts from the real calls and exchanges one, so the rest of the replacement still works on
    // real files.
    Tarnwick::FileCalls calls = Tarnwick::FileCalls::system();
    calls.openUnnamed = [](int, mode_t) {
        // The error that open gives for O_TMPFILE on a file system without such files. It makes
        // the writer turn to a named temporary file.
        errno = EOPNOTSUPP;
        return -1;
    };
    return calls;
}

FileReplacement::Options optionsWith(Tarnwick::FileCalls calls) {
    FileReplacement::Options options;
    options.calls = std::move(calls);
    return options;
}

} // namespace

// A failed sync or rename, with or without unnamed temporary files, is a failure that keeps the
// earlier file and leaves no temporary file, and says which step failed.
TEST(FileReplacement, AFailedSyncOrRenameKeepsTheEarlierFile) {
    // The inner lambda takes any arguments, so the same one can stand in for fsync and for rename.
    const auto failWith = [](int error) {
        return [error](auto...) {
            errno = error;
            return -1;
        };
    };
    // Runs four combinations: each way of making the temporary file with each failing step.
    for (const bool unnamed : {true, false}) {
        for (const std::string step : {"sync", "rename"}) {
            SCOPED_TRACE(step + (unnamed ? " unnamed" : " named"));
            TempFolder folder;
            const std::string path = folder / "report.csv";
            writeFile(path, "earlier");
            Tarnwick::FileCalls calls = unnamed ? Tarnwick::FileCalls::system() : withoutUnnamedFiles();
            if (step == "sync") calls.fsync = failWith(EIO);
            else calls.rename = failWith(EXDEV);
            auto replacement = FileReplacement::begin(path, optionsWith(calls));
            ASSERT_TRUE(replacement.has_value());
            // Writing still succeeds; the failure appears only in commit, which returns an error
            // that tests as true.
            EXPECT_FALSE(replacement->write("later"));
            EXPECT_TRUE(replacement->commit());
            EXPECT_EQ(replacement->failedStep(), step);
            EXPECT_EQ(contentsOf(path), "earlier");
            // The replacement is still in scope here, so commit itself must have cleared a named
            // temporary file; the destructor has not run yet.
            EXPECT_EQ(entriesIn(folder.path()), 1u);
        }
    }
}

namespace {

// The account the tests plant things as, when they run as root.
constexpr uid_t otherUser = 65534;

// Changing to another user and giving files away with chown both need root.
bool canActAsOtherUser() { return ::geteuid() == 0 && ::access("/usr/bin/setpriv", X_OK) == 0; }

// Runs a program as `otherUser`; true when it ran and exited 0.
bool asOtherUser(std::vector<std::string> arguments) {
    // The numbers repeat otherUser as text and have to change together with it. Clearing the
    // groups keeps the program from using root's supplementary groups.
    arguments.insert(arguments.begin(), {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
    // The pointers lead into the strings of arguments, which must not be changed from here on. The
    // list ends with a null pointer, as posix_spawn requires.
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (::posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    // A program ended by a signal counts as failed, as does one with another exit status.
    return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Run by the other user so that the link belongs to them from the start. That user must be able to
// write to the folder that holds the link.
bool plantLinkAsOtherUser(const std::string& target, const std::string& link) {
    return asOtherUser({"/bin/ln", "-s", target, link});
}

struct Owner {
    uid_t user;
    gid_t group;
    mode_t mode;
    bool operator==(const Owner&) const = default;
};

// Follows links, and gives all zeros for a path that cannot be read.
Owner ownerOf(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return {};
    return {status.st_uid, status.st_gid, status.st_mode & 07777};
}

void setAge(const std::string& path, std::chrono::seconds age) {
    const auto then = std::chrono::system_clock::now() - age;
    const timespec times[2] = {{std::chrono::system_clock::to_time_t(then), 0}, {std::chrono::system_clock::to_time_t(then), 0}};
    // Sets the time of a link itself. Without AT_SYMLINK_NOFOLLOW the leftover link planted below
    // would pass its age on to the secret file.
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

// A link that leads nowhere counts as existing, because the link itself is examined.
bool exists(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}

// The places an export meets: a sticky folder everyone may write to (as /tmp is), a private folder
// holding a file only its owner may read, and a plain folder of the user's.
struct Places {
    TempFolder base;
    std::string shared;
    std::string secret;
    std::string plain;
    // Descriptor that keeps a lock on a leftover file, or -1. It has to stay open until the row's
    // check has run, because closing it gives up the lock.
    int heldLock = -1;

    // Modes are set with chmod because the umask does not touch it. The base is opened to 0755 so
    // that the other user can reach the folders inside; the private folder stays closed to them.
    Places() {
        ::chmod(base.path().c_str(), 0755);
        shared = base.folder("shared");
        ::chmod(shared.c_str(), 01777);
        const std::string private_ = base.folder("private");
        ::chmod(private_.c_str(), 0700);
        secret = private_ + "/secret";
        writeFile(secret, "only for the owner", 0600);
        plain = base.folder("plain");
    }
    ~Places() {
        if (heldLock >= 0) ::close(heldLock);
    }
    // A copy would close the same lock descriptor a second time.
    Places(const Places&) = delete;
    Places& operator=(const Places&) = delete;
};

// The shape of a temporary name: a dot, the target's name, sixteen lowercase hex digits and
// ".tmp". The rows below show that a name which departs from it is left alone.
constexpr std::string_view leftoverName = ".report.csv.0123456789abcdef.tmp";
constexpr auto twoDays = std::chrono::seconds(2 * 86'400);

// A writer in another process, killed half-way through its file.
void killedHalfWay(const std::string& path) {
    // The child kills itself with SIGKILL, which cannot be caught, so no destructor runs and
    // nothing is tidied up. What remains in the folder is what a crash at that point would leave.
    const pid_t child = ::fork();
    if (child == 0) {
        auto replacement = FileReplacement::begin(path);
        if (replacement) (void)replacement->write("half of a report");
        ::kill(::getpid(), SIGKILL);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
}

// Asks the file system itself whether it can make a file without a name. Such a file vanishes with
// its last descriptor, so a killed writer leaves no entry.
bool unnamedFilesWork(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

// One export: prepare sets up the places and gives the path, replace writes to it, and check looks
// at the result. An error of 0 stands for success.
struct ExportTarget {
    const char* name;
    bool plantsAsOtherUser;
    // Prepares the places and gives the path the export writes to.
    std::string (*prepare)(Places& places);
    int error;
    void (*check)(const Places& places, const std::string& path);
};

// Owner and group are 0 because the rows that use this check run only as root, which created the
// file.
void secretUntouched(const Places& places, const std::string&) {
    EXPECT_EQ(contentsOf(places.secret), "only for the owner");
    EXPECT_EQ(ownerOf(places.secret), (Owner{0, 0, 0600}));
}

void secretReplaced(const Places& places, const std::string&) { EXPECT_EQ(contentsOf(places.secret), "the export"); }

// The rows with EACCES have a link made by another user in a sticky folder that everyone may write
// to and that the link's maker does not own. The rows with links that succeed each lack one part
// of this: the link is the user's own, the maker owns the folder, or the folder is not open to
// everyone.
const ExportTarget exportTargets[] = {
    {"another user's link in a shared sticky folder", true,
     [](Places& places) {
         const std::string link = places.shared + "/report.csv";
         EXPECT_TRUE(plantLinkAsOtherUser(places.secret, link));
         return link;
     },
     EACCES, secretUntouched},
    {"a chain whose second link is another user's", true,
     [](Places& places) {
         EXPECT_TRUE(plantLinkAsOtherUser(places.secret, places.shared + "/theirs"));
         // The first link belongs to the user and would pass alone. The refusal must come from
         // looking at the next link in the chain too.
         const std::string mine = places.shared + "/report.csv";
         EXPECT_EQ(::symlink("theirs", mine.c_str()), 0);
         return mine;
     },
     EACCES, secretUntouched},
    {"another user's link to a folder, earlier in the path", true,
     [](Places& places) {
         // The last part of the path is a regular file, and the planted link stands in the middle,
         // so judging only the final name would miss it.
         EXPECT_TRUE(plantLinkAsOtherUser(places.base / "private", places.shared + "/reports"));
         return places.shared + "/reports/secret";
     },
     EACCES, secretUntouched},
    {"a new file through another user's link to a folder", true,
     [](Places& places) {
         // Nothing exists at the final name yet, so a refusal cannot depend on finding a file
         // there; the new file would land in the private folder.
         EXPECT_TRUE(plantLinkAsOtherUser(places.base / "private", places.shared + "/reports"));
         return places.shared + "/reports/new.csv";
     },
     EACCES, [](const Places& places, const std::string&) { EXPECT_FALSE(exists(places.base / "private/new.csv")); }},
    {"the user's own link in a shared sticky folder", false,
     [](Places& places) {
         const std::string link = places.shared + "/report.csv";
         EXPECT_EQ(::symlink(places.secret.c_str(), link.c_str()), 0);
         return link;
     },
     0, secretReplaced},
    {"a link of the shared folder's owner", true,
     [](Places& places) {
         // Has the same mode as the shared folder. The difference is that folder and link have the
         // same owner, which makes the link acceptable.
         const std::string theirs = places.base.folder("theirs");
         ::chmod(theirs.c_str(), 01777);
         EXPECT_EQ(::chown(theirs.c_str(), otherUser, otherUser), 0);
         EXPECT_TRUE(plantLinkAsOtherUser(places.secret, theirs + "/report.csv"));
         return theirs + "/report.csv";
     },
     0, secretReplaced},
    {"another user's link in a folder only they may write to", true,
     [](Places& places) {
         // Keeps the mode it was made with, so other people cannot plant links in it, and its
         // owner's link is followed.
         const std::string theirs = places.base.folder("theirs");
         EXPECT_EQ(::chown(theirs.c_str(), otherUser, otherUser), 0);
         EXPECT_TRUE(plantLinkAsOtherUser(places.secret, theirs + "/report.csv"));
         return theirs + "/report.csv";
     },
     0, secretReplaced},
    {"another user's file keeps its owner, group and mode", true,
     [](Places& places) {
         const std::string path = places.plain + "/report.csv";
         writeFile(path, "theirs", 0640);
         EXPECT_EQ(::chown(path.c_str(), otherUser, otherUser), 0);
         // Set explicitly, since the umask may have cut down the mode given when the file was
         // created.
         EXPECT_EQ(::chmod(path.c_str(), 0640), 0);
         return path;
     },
     0,
     [](const Places&, const std::string& path) {
         EXPECT_EQ(contentsOf(path), "the export");
         EXPECT_EQ(ownerOf(path), (Owner{otherUser, otherUser, 0640}));
     }},
    {"an export killed half-way leaves nothing behind", false,
     [](Places& places) {
         const std::string path = places.plain + "/report.csv";
         // The row's own export then runs on the same path, so the check sees the state after one
         // killed and one finished export.
         killedHalfWay(path);
         return path;
     },
     0,
     [](const Places& places, const std::string&) {
         // Without unnamed files the killed writer had to use a named one, which is still too
         // young to be cleared away, so the count would not hold.
         if (!unnamedFilesWork(places.plain)) return;
         EXPECT_EQ(entriesIn(places.plain), 1u) << "a temporary file was left behind";
     }},
    {"the user's own leftover older than a day goes", false,
     [](Places& places) {
         // The leftover belongs to report.csv while the export writes other.csv, so clearing is
         // not limited to leftovers of the same target.
         const std::string leftover = places.plain + "/" + std::string(leftoverName);
         writeFile(leftover, "half");
         setAge(leftover, twoDays);
         return places.plain + "/other.csv";
     },
     0, [](const Places& places, const std::string&) { EXPECT_FALSE(exists(places.plain + "/" + std::string(leftoverName))); }},
    {"leftovers that are not the user's to remove stay", true,
     [](Places& places) {
         // Each file here lacks one condition for removal. This one is the user's and has the
         // right name, but it was only just written.
         const std::string fresh = places.shared + "/.a.0123456789abcdef.tmp";
         writeFile(fresh, "being written");
         const std::string theirs = places.shared + "/.b.0123456789abcdef.tmp";
         writeFile(theirs, "theirs");
         EXPECT_EQ(::chown(theirs.c_str(), otherUser, otherUser), 0);
         setAge(theirs, twoDays);
         const std::string inUse = places.shared + "/.c.0123456789abcdef.tmp";
         writeFile(inUse, "another export is still writing");
         setAge(inUse, twoDays);
         // A flock belongs to the open file and not to the process, so this lock also holds
         // against a second open of the file from within this same test.
         places.heldLock = ::open(inUse.c_str(), O_RDONLY | O_CLOEXEC);
         EXPECT_EQ(::flock(places.heldLock, LOCK_EX), 0);
         // The names lack the hex digits, the leading dot and the lowercase letters, in that
         // order.
         for (const char* name : {"/.d.tmp", "/e.0123456789abcdef.tmp", "/.f.0123456789ABCDEF.tmp"}) {
             writeFile(places.shared + name, "another name");
             setAge(places.shared + name, twoDays);
         }
         // Fits by name, owner and age but is a link, so it stays too.
         const std::string link = places.shared + "/.g.0123456789abcdef.tmp";
         EXPECT_EQ(::symlink(places.secret.c_str(), link.c_str()), 0);
         setAge(link, twoDays);
         // Seven planted entries stay: the fresh file, theirs, the one in use, the three odd names
         // and the link. With the new report that makes the 8 the check expects.
         return places.shared + "/report.csv";
     },
     0, [](const Places& places, const std::string&) { EXPECT_EQ(entriesIn(places.shared), 8u); }},
};

} // namespace

// Where an export goes: links another user planted in a shared folder are never followed, anywhere in
// the path; a replaced file keeps its owner; and a killed export leaves nothing that the next one does
// not clear away.
TEST(FileReplacement, ExportTargets) {
    for (const ExportTarget& item : exportTargets) {
        SCOPED_TRACE(item.name);
        if (item.plantsAsOtherUser && !canActAsOtherUser()) {
            std::printf("skipped %s: needs root and setpriv to act as another user\n", item.name);
            continue;
        }
        // Made afresh for each row, so that links and leftovers of one row cannot affect the next.
        Places places;
        const std::string path = item.prepare(places);
        const std::error_code error = FileReplacement::replace(path, "the export");
        if (item.error == 0) EXPECT_FALSE(error) << error.message();
        else {
            EXPECT_EQ(error, std::error_code(item.error, std::generic_category())) << error.message();
            // Resolving again after the refusal also shows that the planted link is still in
            // place.
            EXPECT_EQ(WriteTarget::resolve(path).kind, WriteTarget::Kind::plantedLink);
            EXPECT_EQ(WriteTarget::resolve(path).description(), "a link another user made in a shared folder");
        }
        item.check(places, path);
    }
}

// A file in folders not made yet is missing, as the settings' first save finds it; writing it fails
// without making anything.
TEST(FileReplacement, AFileInAFolderNotYetMadeIsMissing) {
    TempFolder folder;
    const std::string path = folder / "not-yet/Sondrel/settings.conf";
    EXPECT_EQ(WriteTarget::resolve(path).kind, WriteTarget::Kind::missing);
    EXPECT_EQ(FileReplacement::replace(path, "x"), std::error_code(ENOENT, std::generic_category()));
    // The parent folders must not have been created on the way to the failure either.
    EXPECT_EQ(entriesIn(folder.path()), 0u);
}
