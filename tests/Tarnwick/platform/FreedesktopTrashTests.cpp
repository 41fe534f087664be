#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include "../scan/TempFolder.h"
#include "Tarnwick/platform/DeviceNumber.h"
#include "Tarnwick/platform/FreedesktopTrash.h"

using Tarnwick::EntryKind;
using Tarnwick::FileIdentity;
using Tarnwick::FreedesktopTrash;

namespace {

struct Scanned {
    FileIdentity identity;
    EntryKind kind = EntryKind::file;
};

Scanned scanned(const std::string& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) std::abort();
    EntryKind kind = EntryKind::special;
    if (S_ISDIR(status.st_mode)) kind = EntryKind::directory;
    else if (S_ISREG(status.st_mode)) kind = EntryKind::file;
    else if (S_ISLNK(status.st_mode)) kind = EntryKind::symlink;
    return {{Tarnwick::encodedDevice(status.st_dev), status.st_ino}, kind};
}

bool exists(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}

std::string contentsOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// A .trashinfo read the way a file manager reads it, knowing nothing of how it was written.
struct TrashInfo {
    std::string header;
    std::map<std::string, std::string> keys;
};

TrashInfo parsedInfo(const std::string& path) {
    TrashInfo info;
    std::istringstream lines(contentsOf(path));
    std::string line;
    std::getline(lines, info.header);
    while (std::getline(lines, line)) {
        const size_t equals = line.find('=');
        if (equals != std::string::npos) info.keys[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return info;
}

std::string decodedPath(const std::string& field) {
    std::string bytes;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '%' && i + 2 < field.size()) {
            bytes.push_back(static_cast<char>(std::stoi(field.substr(i + 1, 2), nullptr, 16)));
            i += 2;
        } else {
            bytes.push_back(field[i]);
        }
    }
    return bytes;
}

// The folders of a test: a home with its data folder, and items beside it on the same drive.
struct HomeTree {
    TempFolder temp;
    std::string home = temp.folder("home");
    std::string dataHome = home + "/.local/share";
    std::string items = temp.folder("items");

    FreedesktopTrash::Environment environment() const {
        FreedesktopTrash::Environment environment;
        environment.home = home;
        environment.xdgDataHome = dataHome;
        environment.uid = ::getuid();
        environment.clock = [] { return std::time_t{1700000000}; };
        return environment;
    }
    std::string trash() const { return dataHome + "/Trash"; }
};

std::string makeFile(const std::string& path, const std::string& contents) {
    std::ofstream(path, std::ios::binary) << contents;
    return path;
}

// Puts an item back the way the specification tells a file manager to, from the info file alone.
void restore(const std::string& trash, const std::string& trashName, const std::string& top = {}) {
    const TrashInfo info = parsedInfo(trash + "/info/" + trashName + ".trashinfo");
    std::string original = decodedPath(info.keys.at("Path"));
    if (!original.starts_with('/')) original = top + "/" + original;
    ASSERT_EQ(::rename((trash + "/files/" + trashName).c_str(), original.c_str()), 0) << std::strerror(errno);
    ::unlink((trash + "/info/" + trashName + ".trashinfo").c_str());
}

} // namespace

// Every kind of item and every kind of name goes to the home Trash with an info file whose Path=
// gives back the exact bytes, and putting it back by those rules restores the same object.
TEST(FreedesktopTrash, MovesEveryKindOfItemAndNameToTheHomeTrashAndBack) {
    HomeTree tree;
    const std::string longName(250, 'n');
    struct Case {
        std::string name;
        std::string kind;
    };
    const std::vector<Case> cases = {
        {"plain.txt", "file"}, {"with space", "file"}, {"100%25 done", "file"}, {"line\nfeed", "file"},
        {"caf\xFF", "file"},   {longName, "file"},     {"a folder", "folder"},  {"dangling", "link"},
        {"pipe", "fifo"},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.kind + " " + std::to_string(item.name.size()) + " bytes");
        const std::string path = tree.items + "/" + item.name;
        if (item.kind == "file") makeFile(path, "contents of " + item.name);
        if (item.kind == "folder") {
            ASSERT_EQ(::mkdir(path.c_str(), 0755), 0);
            makeFile(path + "/inside", "kept");
        }
        if (item.kind == "link") { ASSERT_EQ(::symlink("/nowhere/at/all", path.c_str()), 0); }
        if (item.kind == "fifo") { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); }
        const Scanned before = scanned(path);
        const std::string contents = item.kind == "file" ? contentsOf(path) : "";

        const auto moved = FreedesktopTrash(tree.environment()).move(path, before.identity, before.kind);
        ASSERT_TRUE(moved.has_value()) << moved.error().reason;
        EXPECT_FALSE(exists(path));
        const std::string trashName = moved->path.substr(moved->path.rfind('/') + 1);
        EXPECT_EQ(moved->path, tree.trash() + "/files/" + trashName);
        EXPECT_LE(trashName.size() + std::strlen(".trashinfo"), size_t{NAME_MAX});

        const TrashInfo info = parsedInfo(tree.trash() + "/info/" + trashName + ".trashinfo");
        EXPECT_EQ(info.header, "[Trash Info]");
        EXPECT_EQ(decodedPath(info.keys.at("Path")), path);
        EXPECT_EQ(info.keys.at("Path").find_first_not_of(
                      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~/%"),
                  std::string::npos);
        EXPECT_EQ(info.keys.at("DeletionDate").size(), std::strlen("2023-11-14T22:13:20"));

        restore(tree.trash(), trashName);
        EXPECT_EQ(scanned(path).identity, before.identity);
        if (item.kind == "file") { EXPECT_EQ(contentsOf(path), contents); }
        if (item.kind == "folder") { EXPECT_EQ(contentsOf(path + "/inside"), "kept"); }
    }
    struct stat trashStatus {};
    ASSERT_EQ(::stat(tree.trash().c_str(), &trashStatus), 0);
    EXPECT_EQ(trashStatus.st_mode & 0777, 0700u);
}

// A second item of the same name takes the next free name, in the form the cleanup check recognises.
TEST(FreedesktopTrash, GivesASecondItemOfTheSameNameTheNextFreeName) {
    HomeTree tree;
    const FreedesktopTrash trash(tree.environment());
    std::vector<std::string> names;
    for (const char* folder : {"one", "two", "three"}) {
        const std::string path = makeFile(tree.temp.folder("items/" + std::string(folder)) + "/Report.pdf", folder);
        const Scanned item = scanned(path);
        const auto moved = trash.move(path, item.identity, item.kind);
        ASSERT_TRUE(moved.has_value()) << moved.error().reason;
        names.push_back(moved->path.substr(moved->path.rfind('/') + 1));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Report.pdf", "Report 2.pdf", "Report 3.pdf"}));
    EXPECT_EQ(contentsOf(tree.trash() + "/files/Report 2.pdf"), "two");
    EXPECT_EQ(namesIn(tree.trash() + "/info"),
              (std::vector<std::string>{"Report 2.pdf.trashinfo", "Report 3.pdf.trashinfo", "Report.pdf.trashinfo"}));
}

TEST(FreedesktopTrash, CandidateNamesKeepTheExtensionAndFitTheNameLimit) {
    const std::string longStem(250, 's');
    struct Case {
        std::string name;
        int attempt;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"Report.pdf", 1, "Report.pdf"},
        {"Report.pdf", 2, "Report 2.pdf"},
        {"archive.tar.gz", 3, "archive.tar 3.gz"},
        {".bashrc", 2, ".bashrc 2"},
        {"folder", 10, "folder 10"},
        {longStem + ".txt", 1, std::string(241, 's') + ".txt"},
        {longStem + ".txt", 2, std::string(239, 's') + " 2.txt"},
        {std::string(244, 'a') + "\xC3\xA9", 1, std::string(244, 'a')}, // never half a character
    };
    for (const Case& item : cases) {
        EXPECT_EQ(FreedesktopTrash::candidateName(item.name, item.attempt), item.expected) << item.name.size();
    }
}

TEST(FreedesktopTrash, PercentEncodingRoundTripsEveryByte) {
    std::string everyByte;
    for (int byte = 1; byte < 256; ++byte) everyByte.push_back(static_cast<char>(byte));
    const std::string encoded = FreedesktopTrash::percentEncoded(everyByte);
    EXPECT_EQ(FreedesktopTrash::percentDecoded(encoded), everyByte);
    EXPECT_EQ(FreedesktopTrash::percentEncoded("/a b/100%/\n\xFF~x"), "/a%20b/100%25/%0A%FF~x");
    for (const char* malformed : {"%", "%4", "%G0", "a%2"}) EXPECT_FALSE(FreedesktopTrash::percentDecoded(malformed));
    EXPECT_EQ(FreedesktopTrash::infoText("/a%20b", 0).substr(0, 25), "[Trash Info]\nPath=/a%20b\n");
}

// A name that is not UTF-8 is moved by its bytes: the file spelled with the replacement character
// stays where it is.
TEST(FreedesktopTrash, MovesTheExactBytesNeverARepairedSpelling) {
    HomeTree tree;
    const std::string raw = makeFile(tree.items + "/caf\xFF", "raw");
    const std::string repaired = makeFile(tree.items + "/caf\xEF\xBF\xBD", "repaired");
    const Scanned item = scanned(raw);
    ASSERT_TRUE(FreedesktopTrash(tree.environment()).move(raw, item.identity, item.kind).has_value());
    EXPECT_FALSE(exists(raw));
    EXPECT_EQ(contentsOf(repaired), "repaired");
}

// The mover acts only on the object it was told about: an item replaced, retyped or gone since the
// check, or reached through a parent swapped for a link, stays where it is and nothing is written.
TEST(FreedesktopTrash, RefusesAnythingButTheCheckedItem) {
    HomeTree tree;
    const FreedesktopTrash trash(tree.environment());

    const std::string replaced = makeFile(tree.items + "/replaced", "old");
    const Scanned old = scanned(replaced);
    // The old file is moved aside, not removed, so that its inode stays in use and the new file cannot
    // be given the same number.
    ASSERT_EQ(::rename(replaced.c_str(), (tree.temp / "old").c_str()), 0);
    makeFile(replaced, "new");
    ASSERT_NE(scanned(replaced).identity, old.identity);
    auto outcome = trash.move(replaced, old.identity, old.kind);
    ASSERT_FALSE(outcome.has_value());
    EXPECT_EQ(outcome.error().error, ESTALE);
    EXPECT_EQ(contentsOf(replaced), "new");

    const Scanned asFolder{scanned(replaced).identity, EntryKind::directory};
    EXPECT_FALSE(trash.move(replaced, asFolder.identity, asFolder.kind).has_value());

    const std::string gone = makeFile(tree.items + "/gone", "x");
    const Scanned goneItem = scanned(gone);
    ::unlink(gone.c_str());
    outcome = trash.move(gone, goneItem.identity, goneItem.kind);
    ASSERT_FALSE(outcome.has_value());
    EXPECT_EQ(outcome.error().error, ENOENT);

    // The scan saw a/x; a is then replaced by a link to b, which holds an x of its own.
    const std::string a = tree.temp.folder("items/a");
    const Scanned scannedX = scanned(makeFile(a + "/x", "a's"));
    const std::string b = tree.temp.folder("items/b");
    makeFile(b + "/x", "b's");
    ASSERT_EQ(::rename(a.c_str(), (tree.items + "/a-moved").c_str()), 0);
    ASSERT_EQ(::symlink(b.c_str(), a.c_str()), 0);
    EXPECT_FALSE(trash.move(a + "/x", scannedX.identity, scannedX.kind).has_value());
    EXPECT_EQ(contentsOf(b + "/x"), "b's");

    EXPECT_TRUE(namesIn(tree.trash() + "/files").empty());
    EXPECT_TRUE(namesIn(tree.trash() + "/info").empty());

    for (const std::string& bad : {std::string("relative/x"), std::string("/"), tree.items + "/.."}) {
        EXPECT_FALSE(trash.move(bad, old.identity, old.kind).has_value()) << bad;
    }
}

// A link is moved itself; what it points to stays.
TEST(FreedesktopTrash, MovesALinkNotItsTarget) {
    HomeTree tree;
    const std::string target = tree.temp.folder("items/target");
    makeFile(target + "/file", "x");
    const std::string link = tree.items + "/link";
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    const Scanned item = scanned(link);
    const auto moved = FreedesktopTrash(tree.environment()).move(link, item.identity, item.kind);
    ASSERT_TRUE(moved.has_value()) << moved.error().reason;
    EXPECT_EQ(contentsOf(target + "/file"), "x");
    struct stat status {};
    ASSERT_EQ(::lstat(moved->path.c_str(), &status), 0);
    EXPECT_TRUE(S_ISLNK(status.st_mode));
}

// Failures of the system calls, brought about without mounts or permissions: each leaves the item
// in place, no info file behind, and says why.
TEST(FreedesktopTrash, AFailedStepLeavesTheItemAndNoInfoFile) {
    struct Case {
        const char* what;
        int error;
        bool failRename;
        std::string failOpenOf; // the name whose openat fails
        std::string failMkdirOf;
        std::string reasonPart;
    };
    const std::vector<Case> cases = {
        {"the rename crosses drives", EXDEV, true, "", "", "never copies"},
        {"the drive is read-only", EROFS, false, "", "Trash", "read-only"},
        {"the drive is full", ENOSPC, false, "item.trashinfo", "", "full"},
        {"permission is denied", EACCES, true, "", "", "isn't allowed"},
        {"the info folder cannot be opened", EACCES, false, "info", "", "isn't allowed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HomeTree tree;
        const std::string path = makeFile(tree.items + "/item", "stay");
        FreedesktopTrash::Calls calls = FreedesktopTrash::Calls::system();
        const FreedesktopTrash::Calls real = FreedesktopTrash::Calls::system();
        calls.renameat2 = [&](int from, const char* fromName, int to, const char* toName, unsigned flags) {
            if (c.failRename) {
                errno = c.error;
                return -1;
            }
            return real.renameat2(from, fromName, to, toName, flags);
        };
        calls.openat = [&](int dirfd, const char* name, int flags, mode_t mode) {
            if (c.failOpenOf == name) {
                errno = c.error;
                return -1;
            }
            return real.openat(dirfd, name, flags, mode);
        };
        calls.mkdirat = [&](int dirfd, const char* name, mode_t mode) {
            if (c.failMkdirOf == name) {
                errno = c.error;
                return -1;
            }
            return real.mkdirat(dirfd, name, mode);
        };
        const Scanned item = scanned(path);
        const auto outcome = FreedesktopTrash(tree.environment(), calls).move(path, item.identity, item.kind);
        ASSERT_FALSE(outcome.has_value());
        EXPECT_EQ(outcome.error().error, c.error);
        EXPECT_NE(outcome.error().reason.find(c.reasonPart), std::string::npos) << outcome.error().reason;
        EXPECT_EQ(contentsOf(path), "stay");
        EXPECT_TRUE(namesIn(tree.trash() + "/info").empty());
        EXPECT_TRUE(namesIn(tree.trash() + "/files").empty());
    }
}

// File systems without RENAME_NOREPLACE answer EINVAL: the move goes on with a plain rename once the
// name is seen to be free.
TEST(FreedesktopTrash, FallsBackToAPlainRenameWhereNoReplaceIsUnknown) {
    HomeTree tree;
    const std::string path = makeFile(tree.items + "/item", "x");
    FreedesktopTrash::Calls calls = FreedesktopTrash::Calls::system();
    std::vector<unsigned> flagsSeen;
    calls.renameat2 = [&](int from, const char* fromName, int to, const char* toName, unsigned flags) {
        flagsSeen.push_back(flags);
        if (flags != 0) {
            errno = EINVAL;
            return -1;
        }
        return ::renameat(from, fromName, to, toName);
    };
    const Scanned item = scanned(path);
    const auto moved = FreedesktopTrash(tree.environment(), calls).move(path, item.identity, item.kind);
    ASSERT_TRUE(moved.has_value()) << moved.error().reason;
    EXPECT_EQ(flagsSeen, (std::vector<unsigned>{RENAME_NOREPLACE, 0}));
    EXPECT_EQ(contentsOf(moved->path), "x");
}

// Without a usable home the Bin has no place: the item stays, and nothing is made anywhere else,
// least of all in the current folder.
TEST(FreedesktopTrash, RefusesWhenTheHomeTrashCannotBeMade) {
    HomeTree tree;
    const std::string working = tree.temp.folder("working");
    const std::string blocker = makeFile(tree.temp / "a-file", "not a folder");
    struct Case {
        const char* what;
        std::optional<std::string> home;
        std::optional<std::string> dataHome;
    };
    const std::vector<Case> cases = {
        {"no home and a relative data folder", std::nullopt, std::string("relative/share")},
        {"a relative home", std::string("home"), std::nullopt},
        {"a data folder below a file", tree.home, blocker + "/share"},
    };
    const std::string previous = std::filesystem::current_path();
    ASSERT_EQ(::chdir(working.c_str()), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = makeFile(tree.items + "/item", "stay");
        FreedesktopTrash::Environment environment = tree.environment();
        environment.home = c.home;
        environment.xdgDataHome = c.dataHome;
        const Scanned item = scanned(path);
        const auto outcome = FreedesktopTrash(environment).move(path, item.identity, item.kind);
        EXPECT_FALSE(outcome.has_value());
        EXPECT_EQ(contentsOf(path), "stay");
    }
    EXPECT_TRUE(namesIn(working).empty());
    ASSERT_EQ(::chdir(previous.c_str()), 0);
    // With a relative $XDG_DATA_HOME the home's own data folder is used.
    FreedesktopTrash::Environment environment = tree.environment();
    environment.xdgDataHome = "relative/share";
    EXPECT_EQ(FreedesktopTrash(environment).homeTrash(), tree.home + "/.local/share/Trash");
}

namespace {

// A tmpfs mounted in the test's tree, in a mount namespace of the test's own so that nothing leaks
// out of the process. Each test runs in a process of its own under CTest.
class SecondDrive {
public:
    explicit SecondDrive(const std::string& where) : path_(where) {
        if (::unshare(CLONE_NEWNS) != 0) {
            reason_ = std::string("no mount namespace: ") + std::strerror(errno);
            return;
        }
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("velorin-test", where.c_str(), "tmpfs", 0, "mode=0755") != 0) {
            reason_ = std::string("mounting is not permitted: ") + std::strerror(errno);
            return;
        }
        mounted_ = true;
    }
    ~SecondDrive() {
        if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    const std::string& reason() const { return reason_; }

private:
    std::string path_;
    std::string reason_;
    bool mounted_ = false;
};

} // namespace

// On another drive the item goes to that drive's own Trash with a Path= relative to its top, and a
// Trash folder planted by someone else is never used.
TEST(FreedesktopTrashOtherDrive, UsesTheDrivesOwnTrashAndOnlyASafeOne) {
    HomeTree tree;
    const std::string drive = tree.temp.folder("drive");
    SecondDrive mount(drive);
    if (!mount.mounted()) GTEST_SKIP() << mount.reason();
    const FreedesktopTrash trash(tree.environment());
    const std::string uid = std::to_string(::getuid());
    const std::string dash = drive + "/.Trash-" + uid;

    const auto moveNew = [&](const std::string& name) {
        ::mkdir((drive + "/sub").c_str(), 0755);
        const std::string path = makeFile(drive + "/sub/" + name, name);
        const Scanned item = scanned(path);
        return std::pair(path, trash.move(path, item.identity, item.kind));
    };

    // 1. Nothing there yet: .Trash-$uid is made 0700 and holds a relative path.
    auto [path, moved] = moveNew("first\n%");
    ASSERT_TRUE(moved.has_value()) << moved.error().reason;
    EXPECT_EQ(moved->path, dash + "/files/first\n%");
    struct stat status {};
    ASSERT_EQ(::stat(dash.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0700u);
    EXPECT_EQ(parsedInfo(dash + "/info/first\n%.trashinfo").keys.at("Path"), "sub/first%0A%25");
    restore(dash, "first\n%", drive);
    EXPECT_EQ(contentsOf(path), "first\n%");
    EXPECT_FALSE(exists(tree.trash() + "/files"));

    // 2. A .Trash without the sticky bit is passed over for .Trash-$uid.
    ASSERT_EQ(::mkdir((drive + "/.Trash").c_str(), 0777), 0);
    ASSERT_EQ(::chmod((drive + "/.Trash").c_str(), 0777), 0);
    std::tie(path, moved) = moveNew("second");
    ASSERT_TRUE(moved.has_value()) << moved.error().reason;
    EXPECT_EQ(moved->path, dash + "/files/second");
    EXPECT_TRUE(namesIn(drive + "/.Trash").empty());

    // 3. With the sticky bit, .Trash/$uid is made and used.
    ASSERT_EQ(::chmod((drive + "/.Trash").c_str(), 01777), 0);
    std::tie(path, moved) = moveNew("third");
    ASSERT_TRUE(moved.has_value()) << moved.error().reason;
    EXPECT_EQ(moved->path, drive + "/.Trash/" + uid + "/files/third");

    // 4. A .Trash/$uid made by another user is not used.
    ASSERT_EQ(::chown((drive + "/.Trash/" + uid).c_str(), ::getuid() + 4242, ::getgid()), 0);
    std::tie(path, moved) = moveNew("fourth");
    ASSERT_TRUE(moved.has_value()) << moved.error().reason;
    EXPECT_EQ(moved->path, dash + "/files/fourth");
    EXPECT_EQ(namesIn(drive + "/.Trash/" + uid + "/files"), (std::vector<std::string>{"third"}));
}

TEST(FreedesktopTrashOtherDrive, RefusesAPlantedOrForeignTrashAndNeverCopies) {
    HomeTree tree;
    const std::string drive = tree.temp.folder("drive");
    SecondDrive mount(drive);
    if (!mount.mounted()) GTEST_SKIP() << mount.reason();
    const FreedesktopTrash trash(tree.environment());
    const std::string dash = drive + "/.Trash-" + std::to_string(::getuid());
    const std::string elsewhere = tree.temp.folder("elsewhere");

    struct Case {
        const char* what;
        std::function<void()> plant;
    };
    const std::vector<Case> cases = {
        {"a link", [&] { ASSERT_EQ(::symlink(elsewhere.c_str(), dash.c_str()), 0); }},
        {"a file", [&] { makeFile(dash, "not a folder"); }},
        {"a foreign owner",
         [&] {
             ASSERT_EQ(::mkdir(dash.c_str(), 0700), 0);
             ASSERT_EQ(::chown(dash.c_str(), ::getuid() + 4242, ::getgid()), 0);
         }},
        {"open to others", [&] {
             ASSERT_EQ(::mkdir(dash.c_str(), 0700), 0);
             ASSERT_EQ(::chmod(dash.c_str(), 0777), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(dash);
        c.plant();
        const std::string path = makeFile(drive + "/item", "stay");
        const Scanned item = scanned(path);
        const auto outcome = trash.move(path, item.identity, item.kind);
        ASSERT_FALSE(outcome.has_value());
        EXPECT_FALSE(outcome.error().reason.empty());
        EXPECT_EQ(contentsOf(path), "stay");
        EXPECT_TRUE(namesIn(elsewhere).empty());
        EXPECT_FALSE(exists(tree.trash() + "/files/item"));
    }
}

// The Trash's own folders never go into it: today's system lets the info folder be renamed into the
// files folder without a complaint.
TEST(FreedesktopTrash, NeverMovesTheTrashsOwnFolders) {
    HomeTree tree;
    const FreedesktopTrash trash(tree.environment());
    const std::string first = makeFile(tree.items + "/first", "x");
    const Scanned firstItem = scanned(first);
    ASSERT_TRUE(trash.move(first, firstItem.identity, firstItem.kind).has_value());
    for (const std::string& own : {tree.trash() + "/info", tree.trash() + "/files", tree.trash()}) {
        SCOPED_TRACE(own);
        const Scanned item = scanned(own);
        const auto outcome = trash.move(own, item.identity, item.kind);
        ASSERT_FALSE(outcome.has_value());
        EXPECT_EQ(outcome.error().reason, "It is part of the Trash itself.");
        EXPECT_EQ(scanned(own).identity, item.identity);
    }
    EXPECT_EQ(namesIn(tree.trash() + "/files"), std::vector<std::string>{"first"});
    EXPECT_EQ(namesIn(tree.trash() + "/info"), std::vector<std::string>{"first.trashinfo"});
}

// The home Trash is the user's own: one that another user owns, or that others or a group can write
// in, is not used (they could take the items out or plant their own), and the item stays.
TEST(FreedesktopTrash, UsesOnlyAHomeTrashOfTheUsersOwn) {
    const bool canChown = ::getuid() == 0;
    struct Case {
        const char* what;
        std::string folder; // below the Trash; empty: the Trash itself
        mode_t mode;
        bool foreignOwner;
    };
    const std::vector<Case> cases = {
        {"the Trash open to everyone", "", 0777, false},
        {"the Trash open to its group", "", 0770, false},
        {"files open to others", "files", 0703, false},
        {"info open to its group", "info", 0730, false},
        {"the Trash of another user", "", 0700, true},
        {"files of another user", "files", 0700, true},
        {"info of another user", "info", 0700, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.foreignOwner && !canChown) continue; // giving a folder away needs root
        HomeTree tree;
        for (const std::string& folder : {tree.home + "/.local", tree.dataHome, tree.trash(), tree.trash() + "/files",
                                          tree.trash() + "/info"})
            ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
        const std::string changed = c.folder.empty() ? tree.trash() : tree.trash() + "/" + c.folder;
        ASSERT_EQ(::chmod(changed.c_str(), c.mode), 0);
        if (c.foreignOwner) {
            ASSERT_EQ(::chown(changed.c_str(), ::getuid() + 4242, ::getgid()), 0);
        }
        const std::string path = makeFile(tree.items + "/item", "stay");
        const Scanned item = scanned(path);
        const auto outcome = FreedesktopTrash(tree.environment()).move(path, item.identity, item.kind);
        ASSERT_FALSE(outcome.has_value());
        EXPECT_EQ(outcome.error().error, EPERM);
        EXPECT_EQ(outcome.error().reason,
                  "Its Trash folder belongs to someone else or others can write in it, so Velorin doesn't use it.");
        EXPECT_EQ(contentsOf(path), "stay");
        EXPECT_TRUE(namesIn(tree.trash() + "/files").empty());
        EXPECT_TRUE(namesIn(tree.trash() + "/info").empty());
    }
    // The user's own Trash readable by others is fine.
    HomeTree tree;
    for (const std::string& folder : {tree.home + "/.local", tree.dataHome, tree.trash()}) ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    const std::string path = makeFile(tree.items + "/item", "go");
    const Scanned item = scanned(path);
    const auto moved = FreedesktopTrash(tree.environment()).move(path, item.identity, item.kind);
    ASSERT_TRUE(moved.has_value()) << moved.error().reason;
}

// A folder that holds a mount point is refused by the table of mounts alone: here a table that says
// so, without mounting anything.
TEST(FreedesktopTrash, RefusesAFolderThatTheMountTableShowsHoldingAMount) {
    HomeTree tree;
    const std::string outer = tree.temp.folder("items/outer");
    tree.temp.folder("items/outer/deep");
    tree.temp.folder("items/outer/deep/point");
    makeFile(tree.items + "/outer/file", "x");
    char* resolved = ::realpath(outer.c_str(), nullptr);
    ASSERT_NE(resolved, nullptr);
    const std::string canonical = resolved;
    std::free(resolved);
    std::string escaped;
    for (const char c : canonical + "/deep/point") escaped += c == ' ' ? std::string("\\040") : std::string(1, c);
    const std::string table = makeFile(tree.temp / "mountinfo", "22 1 8:1 / / rw,relatime - ext4 /dev/sda1 rw\n"
                                                                 "97 22 0:50 / " + escaped +
                                                                 " rw,relatime - tmpfs velorin-test rw\n");
    FreedesktopTrash::Environment environment = tree.environment();
    environment.mountInfoPath = table;
    const FreedesktopTrash trash(environment);
    for (const std::string& folder : {outer, outer + "/deep"}) {
        SCOPED_TRACE(folder);
        const Scanned item = scanned(folder);
        const auto outcome = trash.move(folder, item.identity, item.kind);
        ASSERT_FALSE(outcome.has_value());
        EXPECT_EQ(outcome.error().error, EBUSY);
        EXPECT_EQ(outcome.error().reason, "A drive is mounted inside it, and Velorin never moves a drive.");
    }
    const Scanned point = scanned(outer + "/deep/point");
    EXPECT_EQ(trash.move(outer + "/deep/point", point.identity, point.kind).error().reason, "A drive is mounted there.");
    // A file beside the mount, and a folder when the table cannot be read.
    const Scanned file = scanned(outer + "/file");
    EXPECT_TRUE(trash.move(outer + "/file", file.identity, file.kind).has_value());
    environment.mountInfoPath = tree.temp / "no-such-table";
    const Scanned deep = scanned(outer + "/deep");
    EXPECT_EQ(FreedesktopTrash(environment).move(outer + "/deep", deep.identity, deep.kind).error().error, EBUSY);
    EXPECT_TRUE(exists(outer + "/deep/point"));
    EXPECT_EQ(namesIn(tree.trash() + "/files"), std::vector<std::string>{"file"});
}

// With real mounts, in a mount namespace of the test's own: a folder that holds a drive, or a bind
// mount of the Trash's info folder, stays where it is, and so does every mount.
TEST(FreedesktopTrashOtherDrive, NeverMovesAFolderThatHoldsAMount) {
    HomeTree tree;
    const std::string holder = tree.temp.folder("items/holder");
    const std::string drive = tree.temp.folder("items/holder/drive");
    SecondDrive mount(drive);
    if (!mount.mounted()) GTEST_SKIP() << mount.reason();
    makeFile(drive + "/on-the-drive", "kept");
    const FreedesktopTrash trash(tree.environment());
    Scanned item = scanned(holder);
    auto outcome = trash.move(holder, item.identity, item.kind);
    ASSERT_FALSE(outcome.has_value());
    EXPECT_EQ(outcome.error().reason, "A drive is mounted inside it, and Velorin never moves a drive.");
    EXPECT_EQ(contentsOf(holder + "/drive/on-the-drive"), "kept");

    // The Trash's info folder bound into a folder: moving that folder would put info into files.
    const std::string first = makeFile(tree.items + "/first", "x");
    const Scanned firstItem = scanned(first);
    ASSERT_TRUE(trash.move(first, firstItem.identity, firstItem.kind).has_value());
    const std::string sneaky = tree.temp.folder("items/sneaky");
    const std::string view = tree.temp.folder("items/sneaky/view");
    ASSERT_EQ(::mount((tree.trash() + "/info").c_str(), view.c_str(), nullptr, MS_BIND, nullptr), 0) << std::strerror(errno);
    item = scanned(sneaky);
    outcome = trash.move(sneaky, item.identity, item.kind);
    ASSERT_FALSE(outcome.has_value());
    EXPECT_EQ(outcome.error().reason, "A drive is mounted inside it, and Velorin never moves a drive.");
    EXPECT_EQ(namesIn(tree.trash() + "/files"), std::vector<std::string>{"first"});
    EXPECT_EQ(namesIn(view), std::vector<std::string>{"first.trashinfo"});
    ::umount2(view.c_str(), MNT_DETACH);
}

namespace {

// Between the last check and the rename, `decoy` takes the item's place in one step
// (renameat2 with RENAME_EXCHANGE), as another user racing the move would do.
struct Swap {
    std::string item;
    std::string decoy;
    bool blockTheWayBack = false; // something new appears at the item's name before it could go back
    bool noReplaceUnknown = false; // the way back meets a file system without RENAME_NOREPLACE
    std::vector<unsigned> flagsBack;
    int renames = 0;

    FreedesktopTrash::Calls calls() {
        FreedesktopTrash::Calls calls = FreedesktopTrash::Calls::system();
        calls.renameat2 = [this](int from, const char* fromName, int to, const char* toName, unsigned flags) {
            if (renames++ == 0) {
                if (::renameat2(AT_FDCWD, item.c_str(), AT_FDCWD, decoy.c_str(), RENAME_EXCHANGE) != 0) std::abort();
                return ::renameat2(from, fromName, to, toName, flags);
            }
            // The way back.
            flagsBack.push_back(flags);
            if (blockTheWayBack) makeFile(item, "planted");
            if (noReplaceUnknown && flags != 0) {
                errno = EINVAL;
                return -1;
            }
            return ::renameat2(from, fromName, to, toName, flags);
        };
        return calls;
    }
};

std::string canonical(const std::string& path) {
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved) std::abort();
    std::string text = resolved;
    std::free(resolved);
    return text;
}

} // namespace

// A folder that holds a mounted drive, swapped in just before the rename, goes straight back where it
// came from with no info file left; where it cannot go back it stays, with its info file, and the
// result says that it holds a drive. A swapped-in folder without a drive moves and is called replaced.
// The table of mounts is one the test writes: the drive appears wherever the decoy is.
TEST(FreedesktopTrash, ChecksWhatArrivedAfterTheRename) {
    struct Case {
        const char* what;
        bool decoyHoldsDrive;
        bool blockTheWayBack;
        bool noReplaceUnknown;
    };
    const std::vector<Case> cases = {
        {"a drive, put back", true, false, false},
        {"a drive, its way back taken", true, true, false},
        {"a drive, its way back without RENAME_NOREPLACE", true, false, true},
        {"a plain folder", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HomeTree tree;
        const std::string item = tree.temp.folder("items/item");
        makeFile(item + "/mine", "checked");
        const std::string decoy = tree.temp.folder("items/decoy");
        tree.temp.folder("items/decoy/point");
        makeFile(decoy + "/theirs", "swapped in");
        const Scanned checked = scanned(item);
        // Make the Trash first, so that the table can name the drive where the decoy will arrive.
        FreedesktopTrash::Environment environment = tree.environment();
        const std::string first = makeFile(tree.items + "/first", "x");
        const Scanned firstItem = scanned(first);
        ASSERT_TRUE(FreedesktopTrash(environment).move(first, firstItem.identity, firstItem.kind).has_value());
        std::string lines = "22 1 8:1 / / rw,relatime - ext4 /dev/sda1 rw\n";
        if (c.decoyHoldsDrive) {
            lines += "97 22 0:50 / " + canonical(decoy) + "/point rw - tmpfs t rw\n";
            lines += "98 22 0:51 / " + canonical(tree.trash() + "/files") + "/item/point rw - tmpfs t rw\n";
        }
        environment.mountInfoPath = makeFile(tree.temp / "mountinfo", lines);
        Swap swap{item, decoy, c.blockTheWayBack, c.noReplaceUnknown, {}, 0};
        const auto outcome = FreedesktopTrash(environment, swap.calls()).move(item, checked.identity, checked.kind);
        if (!c.decoyHoldsDrive) {
            ASSERT_TRUE(outcome.has_value()) << outcome.error().reason;
            EXPECT_TRUE(outcome->replaced);
            EXPECT_FALSE(outcome->holdsDrive);
            EXPECT_EQ(contentsOf(outcome->path + "/theirs"), "swapped in");
            continue;
        }
        if (!c.blockTheWayBack && !c.noReplaceUnknown) {
            ASSERT_FALSE(outcome.has_value());
            EXPECT_TRUE(outcome.error().replaced);
            EXPECT_EQ(contentsOf(item + "/theirs"), "swapped in"); // back at the place it was put
            EXPECT_EQ(namesIn(tree.trash() + "/files"), std::vector<std::string>{"first"});
            EXPECT_EQ(namesIn(tree.trash() + "/info"), std::vector<std::string>{"first.trashinfo"});
        } else {
            ASSERT_TRUE(outcome.has_value()) << outcome.error().reason;
            EXPECT_TRUE(outcome->holdsDrive);
            EXPECT_TRUE(outcome->replaced);
            EXPECT_EQ(contentsOf(outcome->path + "/theirs"), "swapped in");
            EXPECT_EQ(namesIn(tree.trash() + "/info"), (std::vector<std::string>{"first.trashinfo", "item.trashinfo"}));
            if (c.blockTheWayBack) { EXPECT_EQ(contentsOf(item), "planted"); } // never replaced on the way back
        }
        // Never a plain rename on the way back.
        EXPECT_EQ(swap.flagsBack, std::vector<unsigned>{RENAME_NOREPLACE});
        EXPECT_EQ(contentsOf(decoy + "/mine"), "checked"); // the checked folder was never moved
    }
}

// The Trash reached another way is still the Trash: through a bind mount of the Trash, of the data
// folder above it, or of a drive's own Trash folder, its files and info folders stay where they are.
TEST(FreedesktopTrashOtherDrive, NeverMovesTheTrashReachedThroughAnotherMount) {
    HomeTree tree;
    const std::string drive = tree.temp.folder("drive");
    SecondDrive mount(drive);
    if (!mount.mounted()) GTEST_SKIP() << mount.reason();
    const FreedesktopTrash trash(tree.environment());
    const std::string first = makeFile(tree.items + "/first", "x");
    const Scanned firstItem = scanned(first);
    ASSERT_TRUE(trash.move(first, firstItem.identity, firstItem.kind).has_value());
    const std::string onDrive = makeFile(drive + "/second", "y");
    const Scanned secondItem = scanned(onDrive);
    ASSERT_TRUE(trash.move(onDrive, secondItem.identity, secondItem.kind).has_value());
    const std::string driveTrash = drive + "/.Trash-" + std::to_string(::getuid());
    const auto bound = [&](const std::string& from, const std::string& name) {
        const std::string view = tree.temp.folder("items/" + name);
        if (::mount(from.c_str(), view.c_str(), nullptr, MS_BIND, nullptr) != 0) std::abort();
        return view;
    };
    const std::string trashView = bound(tree.trash(), "trash-view");
    const std::string dataView = bound(tree.dataHome, "data-view");
    const std::string driveTrashView = bound(driveTrash, "drive-trash-view");
    for (const std::string& path : {trashView + "/files", trashView + "/info", dataView + "/Trash/files",
                                    dataView + "/Trash/info", dataView + "/Trash", driveTrashView + "/files",
                                    driveTrashView + "/info"}) {
        SCOPED_TRACE(path);
        const Scanned item = scanned(path);
        const auto outcome = trash.move(path, item.identity, item.kind);
        ASSERT_FALSE(outcome.has_value());
        EXPECT_EQ(outcome.error().reason, "It is part of the Trash itself.");
    }
    EXPECT_EQ(namesIn(tree.trash() + "/files"), std::vector<std::string>{"first"});
    EXPECT_EQ(namesIn(driveTrash + "/files"), std::vector<std::string>{"second"});
    EXPECT_FALSE(exists(trashView + "/.Trash-" + std::to_string(::getuid())));
    for (const std::string& view : {trashView, dataView, driveTrashView}) ::umount2(view.c_str(), MNT_DETACH);
}
