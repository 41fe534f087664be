/*
 * Checks how ItemValidator compares a recorded item with what its path names now and answers same,
 * changed or missing. The tests on real files work in a TempFolder of their own: recorded() takes
 * down the item's state, the test alters the disk, and validate() must notice or overlook the
 * difference. Other tests hand the validator a status function instead, so that reused inode
 * numbers and errors such as EIO can be produced at will. The record has to be taken before the
 * change, since recorded() reads the disk at the moment it is called.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "Tarnwick/platform/DeviceNumber.h"
#include "Tarnwick/support/paths/ItemValidator.h"
#include "Tarnwick/scan/TempFolder.h"

using namespace Tarnwick;

namespace {

// Uses lstat, so a symbolic link is described itself and not its target. A failure aborts the run,
// because gtest's ASSERT macros cannot be used in a function that returns a value.
struct stat statusOf(const std::string& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) std::abort();
    return status;
}

// Pipes, sockets and devices all fall through to special, so two items of those types cannot be
// told apart by kind.
EntryKind kindOf(const struct stat& status) {
    if (S_ISDIR(status.st_mode)) return EntryKind::directory;
    if (S_ISREG(status.st_mode)) return EntryKind::file;
    if (S_ISLNK(status.st_mode)) return EntryKind::symlink;
    return EntryKind::special;
}

// What the scan would have recorded for the item at `path` now: a file with its modification time,
// a folder by identity alone.
ItemValidator::RecordedItem recorded(const std::string& path, bool withNanoseconds = true) {
    const struct stat status = statusOf(path);
    ItemValidator::RecordedItem item;
    item.path = path;
    item.identity = {encodedDevice(status.st_dev), status.st_ino};
    item.kind = kindOf(status);
    item.isFolder = S_ISDIR(status.st_mode);
    item.size = item.isFolder ? 0 : static_cast<uint64_t>(status.st_size);
    item.modifiedSeconds = status.st_mtim.tv_sec;
    // Without nanoseconds, and for every folder, the field keeps its default. The tests use that
    // to stand for a record that knows the modification time to the second only.
    if (withNanoseconds && !item.isFolder) item.modifiedNanoseconds = static_cast<int32_t>(status.st_mtim.tv_nsec);
    return item;
}

void setModified(const std::string& path, time_t seconds, long nanoseconds) {
    // The two entries are the access and the modification time. AT_SYMLINK_NOFOLLOW makes the call
    // set a link's own times, in keeping with the lstat in statusOf().
    const timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
    if (::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0) std::abort();
}

void overwrite(const std::string& path, const std::string& bytes) {
    // Opened without O_TRUNC or O_CREAT, so the file must exist and keeps its inode, and its size
    // too as long as bytes is no longer than the file.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0 || ::pwrite(fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) std::abort();
    ::close(fd);
}

} // namespace

TEST(ItemValidator, AnUntouchedItemIsTheSame) {
    TempFolder temp;
    const std::string file = temp.file("a.txt", 10);
    const std::string folder = temp.folder("f");
    const ItemValidator validator;
    EXPECT_EQ(validator.validate(recorded(file)), ValidationOutcome::same);
    EXPECT_EQ(validator.validate(recorded(folder)), ValidationOutcome::same);
}

TEST(ItemValidator, ANewFileOfTheSameNameAndSizeIsChanged) {
    TempFolder temp;
    const std::string file = temp.file("a.txt", 10);
    const ItemValidator::RecordedItem before = recorded(file);
    // Made before the old one goes, so it cannot be given the old inode number.
    const std::string replacement = temp.file("b.txt", 10);
    ASSERT_EQ(::rename(replacement.c_str(), file.c_str()), 0);
    EXPECT_EQ(ItemValidator().validate(before), ValidationOutcome::changed);
}

TEST(ItemValidator, ARewriteOfTheSameSizeIsChangedOnlyWhenNanosecondsWereRecorded) {
    TempFolder temp;
    const std::string file = temp.file("a.txt", 10);
    setModified(file, 1'600'000'000, 123'456'789);
    const ItemValidator::RecordedItem withNanoseconds = recorded(file, true);
    const ItemValidator::RecordedItem withoutNanoseconds = recorded(file, false);
    // Ten bytes over ten bytes: identity and size stay as recorded, which leaves the modification
    // time as the only difference.
    overwrite(file, "0123456789");
    setModified(file, 1'600'000'000, 987'654'321); // the same second: only the nanoseconds tell
    const ItemValidator validator;
    EXPECT_EQ(validator.validate(withNanoseconds), ValidationOutcome::changed);
    EXPECT_EQ(validator.validate(withoutNanoseconds), ValidationOutcome::same);
    // Now the seconds differ and the nanoseconds are back at the recorded 123456789, so a
    // validator comparing nanoseconds alone would miss it. The record without nanoseconds still
    // counts as same: its seconds are not held against the file.
    setModified(file, 1'700'000'000, 123'456'789);
    EXPECT_EQ(validator.validate(withNanoseconds), ValidationOutcome::changed);
    EXPECT_EQ(validator.validate(withoutNanoseconds), ValidationOutcome::same);
}

TEST(ItemValidator, AFileThatGrewIsChanged) {
    TempFolder temp;
    const std::string file = temp.file("a.txt", 10);
    // Recorded without nanoseconds, so a newer modification time cannot be what gives changed, as
    // the test above shows. The size going from 10 to 11 must be noticed.
    const ItemValidator::RecordedItem before = recorded(file, false);
    temp.file("a.txt", 11);
    EXPECT_EQ(ItemValidator().validate(before), ValidationOutcome::changed);
}

TEST(ItemValidator, AFolderWhoseContentsChangedIsTheSame) {
    TempFolder temp;
    const std::string folder = temp.folder("f");
    temp.file("f/old", 5);
    const ItemValidator::RecordedItem before = recorded(folder);
    // Adding and removing entries moves the folder's own modification time, which must not count:
    // a folder is the same while its identity and kind hold.
    temp.file("f/new", 500);
    ASSERT_EQ(::unlink((folder + "/old").c_str()), 0);
    EXPECT_EQ(ItemValidator().validate(before), ValidationOutcome::same);
}

TEST(ItemValidator, ALinkWhoseTargetChangedIsTheSame) {
    TempFolder temp;
    const std::string target = temp.file("target", 10);
    const std::string link = temp / "link";
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    const ItemValidator::RecordedItem before = recorded(link);
    // Both the size and the time of the target change, while the link's own status stays as it
    // was. A validator that followed the link would see a different item.
    temp.file("target", 1000);
    setModified(target, 1'500'000'000, 1);
    EXPECT_EQ(ItemValidator().validate(before), ValidationOutcome::same);
}

TEST(ItemValidator, AFolderReplacedByAFileIsChanged) {
    TempFolder temp;
    const std::string folder = temp.folder("f");
    const ItemValidator::RecordedItem before = recorded(folder);
    ASSERT_EQ(::rmdir(folder.c_str()), 0);
    // An empty file, so its size equals the 0 that recorded() stores for a folder and cannot be
    // what gives the change away.
    temp.file("f", 0);
    EXPECT_EQ(ItemValidator().validate(before), ValidationOutcome::changed);
}

// The file system may give a new item the inode number just freed: the kind still tells them apart.
TEST(ItemValidator, ADifferentKindWithTheOldIdentityIsChanged) {
    struct Case {
        const char* what;
        EntryKind recordedKind;
        bool recordedAsFolder;
        mode_t nowType;
    };
    const Case cases[] = {
        {"folder now a file", EntryKind::directory, true, S_IFREG},
        {"file now a link", EntryKind::file, false, S_IFLNK},
        {"link now a file", EntryKind::symlink, false, S_IFREG},
        {"file now a pipe", EntryKind::file, false, S_IFIFO},
        {"pipe now a socket is still special", EntryKind::special, false, S_IFSOCK},
    };
    for (const Case& c : cases) {
        // Stands in for the system call: it fills the status and returns 0 for success. Device 8:1
        // and inode 42 match the record below, so identity shows no difference and the kind has to
        // decide.
        const ItemValidator validator([&](const char*, struct stat& status) {
            status = {};
            status.st_dev = makedev(8, 1);
            status.st_ino = 42;
            status.st_mode = c.nowType | 0644;
            status.st_size = 0;
            return 0;
        });
        ItemValidator::RecordedItem item;
        item.path = "/x";
        item.identity = {encodedDevice(8, 1), 42};
        item.kind = c.recordedKind;
        item.isFolder = c.recordedAsFolder;
        const ValidationOutcome expected =
            c.nowType == S_IFSOCK ? ValidationOutcome::same : ValidationOutcome::changed;
        EXPECT_EQ(validator.validate(item), expected) << c.what;
    }
}

TEST(ItemValidator, WhatCannotBeFoundIsMissing) {
    TempFolder temp;
    const std::string file = temp.file("a.txt", 3);
    const std::string inFolder = temp.file("sub", 0); // a file where a folder was
    ItemValidator::RecordedItem gone = recorded(file);
    ASSERT_EQ(::unlink(file.c_str()), 0);
    EXPECT_EQ(ItemValidator().validate(gone), ValidationOutcome::missing);

    ItemValidator::RecordedItem below = gone;
    // "sub" is a plain file, so looking up "sub/child" fails with ENOTDIR and not ENOENT. Both
    // mean that the item is no longer there.
    const std::string belowPath = inFolder + "/child";
    below.path = belowPath;
    EXPECT_EQ(ItemValidator().validate(below), ValidationOutcome::missing) << "ENOTDIR";
}

TEST(ItemValidator, ErrorsOtherThanAbsenceAreChanged) {
    struct Case {
        const char* what;
        int error;
        ValidationOutcome expected;
    };
    const Case cases[] = {
        {"unreadable folder", EACCES, ValidationOutcome::changed},
        {"path too long", ENAMETOOLONG, ValidationOutcome::changed},
        {"link loop", ELOOP, ValidationOutcome::changed},
        {"I/O error", EIO, ValidationOutcome::changed},
        {"absent", ENOENT, ValidationOutcome::missing},
        {"parent is a file", ENOTDIR, ValidationOutcome::missing},
    };
    for (const Case& c : cases) {
        // The status function reports failure by returning the error number itself, not through
        // errno. Only ENOENT and ENOTDIR prove absence; after the other errors the item may still
        // exist, so the answer is changed.
        const ItemValidator validator([&](const char*, struct stat&) { return c.error; });
        ItemValidator::RecordedItem item;
        item.path = "/some/item";
        EXPECT_EQ(validator.validate(item), c.expected) << c.what;
    }
}

TEST(ItemValidator, APathPastTheLengthLimitIsChanged) {
    TempFolder temp;
    std::string path = temp.path();
    while (path.size() <= PATH_MAX) path += "/" + std::string(100, 'd');
    ItemValidator::RecordedItem item;
    item.path = path;
    EXPECT_EQ(ItemValidator().validate(item), ValidationOutcome::changed);
}

TEST(ItemValidator, ExaminesTheExactBytesOfThePath) {
    TempFolder temp;
    const std::string invalid = temp.file("caf\xe9", 4); // not UTF-8
    temp.file("caf\xef\xbf\xbd", 4);                    // the repaired spelling, another file
    const ItemValidator::RecordedItem item = recorded(invalid);
    std::string passed;
    // Notes the bytes it is given and then asks the real system. Had the path been repaired on the
    // way, it would name the second file, whose inode is another.
    const ItemValidator spy([&](const char* path, struct stat& status) {
        passed = path;
        return ItemValidator::systemStatus(path, status);
    });
    EXPECT_EQ(spy.validate(item), ValidationOutcome::same);
    EXPECT_EQ(passed, invalid);
}

TEST(ItemValidator, APathHoldingANulByteNamesNothing) {
    TempFolder temp;
    const std::string file = temp.file("a", 1);
    ItemValidator::RecordedItem item = recorded(file);
    // The explicit length 3 keeps the NUL in the string. Read as a C string the path would stop
    // there and name the existing file "a", so a validator that passed it on unchecked would
    // answer same.
    const std::string withNul = file + std::string("\0/b", 3);
    item.path = withNul;
    EXPECT_EQ(ItemValidator().validate(item), ValidationOutcome::missing);
}
