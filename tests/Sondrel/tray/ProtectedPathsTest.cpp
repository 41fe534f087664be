/*
 * Checks which paths count as protected, at three depths: by comparing path text with a table, by
 * resolving links on disk, and by matching device and inode numbers. The text tests use fixed
 * rows, while the disk tests build folders, links and mounts under a temporary directory. Tests
 * that need mounts fork a child with its own mount namespace and read its verdict from the exit
 * status, where 0 is success and 77 means mounting was not permitted and the test is skipped. The
 * last test feeds real items through a tray's plan and compares each verdict with an expected one.
 */
#include "Sondrel/tray/ProtectedPathsTest.h"

#include <string>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <QtTest>

#include "Sondrel/fakes/FakeBin.h"
#include "Sondrel/fakes/FakeWorkspace.h"
#include "Sondrel/tray/ProtectedPlaces.h"
#include "Sondrel/tray/ReviewTray.h"
#include "Tarnwick/platform/AccountDatabase.h"
#include "Tarnwick/support/UserHome.h"
#include "Tarnwick/support/paths/ProtectedPaths.h"
#include "Tarnwick/platform/DeviceNumber.h"
#include "Tarnwick/platform/XdgEnvironment.h"

using namespace Sondrel;

namespace {

// One row of a text table: a path and the verdict expected for it. The path need not exist on the
// machine running the test.
struct Case {
    std::string path;
    bool isProtected;
};

// Stops at the first row that disagrees, printing its path. QVERIFY2 then returns from this helper
// only, so a test that calls it twice still runs its second table after a failure in the first.
void check(const std::vector<Case>& cases, std::optional<std::string_view> root, std::string_view home,
           const Tarnwick::ProtectedPathTable& table) {
    for (const Case& c : cases)
        QVERIFY2(Tarnwick::isProtectedPath(c.path, root, home, table) == c.isProtected, c.path.c_str());
}

} // namespace

namespace {

// Uses stat, which follows links, so a link gives the identity of its target. When the path cannot
// be read the result is a default identity instead of an error.
Tarnwick::FileIdentity identityOf(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return {};
    return {Tarnwick::encodedDevice(status.st_dev), status.st_ino};
}

// mkdir creates one level and fails on a folder that already exists, so callers list each parent
// before its children and name nothing twice.
void makeFolders(const std::vector<std::string>& folders) {
    for (const std::string& folder : folders) QVERIFY2(::mkdir(folder.c_str(), 0755) == 0, folder.c_str());
}

} // namespace

// Runs the macOS table with alice as the user and her Projects folder as the scanned root. Paths
// are judged as text, so the rows hold on a machine without these folders.
void ProtectedPathsTest::designTable() {
    // The rows pair a place with something inside it: /Users/bob/Desktop is protected,
    // /Users/bob/Desktop/x is not. A relative path or one with "." or ".." components is protected
    // outright, while repeated or trailing slashes change nothing, so /Users//alice///Projects/app
    // is judged like /Users/alice/Projects/app.
    const std::vector<Case> cases{
        {"/Users/alice/Projects", true},
        {"/Users/alice", true},
        {"/Users/alice/Documents", true},
        {"/Users/alice/Documents/", true},
        {"/Users/bob/Desktop", true},
        {"/Users/bob", true},
        {"/Users", true},
        {"/Users/alice/Documents/report", false},
        {"/Users/alice/Projects/app", false},
        {"/Users/bob/Desktop/x", false},
        {"Users/alice/x", true},
        {"/Users/alice/./x", true},
        {"/Users/alice/../bob/x", true},
        {"/", true},
        {"//", true},
        {"/Applications", true},
        {"/Library", true},
        {"/Applications/Tool.app", false},
        {"/Library/Caches/x", false},
        {"/Library/Caches", true},
        {"/usr/local/x", true},
        {"/etc/x", true},
        {"/private/var/db/x", true},
        {"/tmp/x", false},
        {"/private/tmp/x", false},
        {"/private/tmp", true},
        {"/var/folders/ab/cd/T/x", false},
        {"/private/var/folders/ab/cd/C/x", false},
        {"/var/folders/ab/cd/T", true},
        {"/var/folders/ab/cd/X/x", true},
        {"/System/Volumes/Data", true},
        {"/System/Volumes/Data/Users/alice/Projects/app", false},
        {"/Volumes", true},
        {"/Volumes/Backup", true},
        {"/Volumes/Backup/old", false},
        {"/Volumes/Backup/System/x", true},
        {"/Volumes/Backup/Users/bob", true},
        {"/Volumes/Backup/Users/bob/Music", true},
        {"/Volumes/Backup/Users/bob/Music/x", false},
        {"/opt", true},
        {"/opt/x", false},
        {"/Users//alice///Projects/app", false},
    };
    // The second argument is the scanned folder, which is protected itself although its contents,
    // such as Projects/app, are not.
    check(cases, "/Users/alice/Projects", "/Users/alice", Tarnwick::ProtectedPathTable::macOS());
}

void ProtectedPathsTest::linuxTable() {
    // The arguments are the home, the user's own folders, the program's folders and the trash
    // folders. Bilder and Media/Filme are protected only because the second list names them.
    const Tarnwick::ProtectedPathTable table = Tarnwick::ProtectedPathTable::linux(
        "/home/me", {"/home/me/Bilder", "/home/me/Media/Filme"},
        {"/home/me/.local/share/Sondrel", "/home/me/.cache/Sondrel", "/home/me/.local/state/Sondrel"},
        {"/home/me/.local/share/Trash", "/media/me/USB/.Trash-1000", "/.Trash-1000"});
    // User folders protect only themselves, so Bilder/x may move, but program and trash folders
    // protect all they hold, so .cache/Sondrel/x may not. Names are compared as whole components:
    // .cache/SondrelOther merely begins like a protected folder and stays movable. The last row
    // holds a byte that is not valid UTF-8, so the judgement has to work on raw bytes.
    const std::vector<Case> cases{
        {"/", true},
        {"/home", true},
        {"/home/me", true},
        {"/home/other", true},
        {"/home/other/Videos", true},
        {"/home/me/Documents", true},
        {"/home/me/Videos", true},
        {"/home/me/Templates", true},
        {"/home/me/Bilder", true},
        {"/home/me/Media/Filme", true},
        {"/home/me/.config", true},
        {"/home/me/.local", true},
        {"/home/me/.cache", true},
        {"/home/me/Projects", true},
        {"/usr/lib/x", true},
        {"/etc/x", true},
        {"/opt/x", true},
        {"/boot/x", true},
        {"/var/lib/x", true},
        {"/snap/x", true},
        {"/tmp", true},
        {"/var/tmp", true},
        {"/media", true},
        {"/media/me", true},
        {"/media/me/USB", true},
        {"/mnt", true},
        {"/mnt/data", true},
        {"/run/media/me/USB", true},
        {"/run/user/1000/x", true},
        {"/home/me/.local/share/Trash", true},
        {"/home/me/.local/share/Trash/files/x", true},
        {"/media/me/USB/.Trash-1000/files/x", true},
        {"/.Trash-1000", true},
        {"/home/me/.cache/Sondrel", true},
        {"/home/me/.cache/Sondrel/x", true},
        {"/media/me/USB/home/you", true},
        {"/media/me/USB/usr", true},
        {"/home/me/Documents/report", false},
        {"/home/me/Projects/app", false},
        {"/home/me/.cache/pip", false},
        {"/home/me/.cache/SondrelOther", false},
        {"/home/me/Bilder/x", false},
        {"/tmp/x", false},
        {"/var/tmp/x", false},
        {"/media/me/USB/old", false},
        {"/mnt/data/x", false},
        {"/run/media/me/USB/old", false},
        {"/media/me/USB/home/you/x", false},
        {"/home/me/caf\xFF", false},
    };
    // Passing Projects as the scanned folder makes the /home/me/Projects row protected;
    // accountHomes passes no root and expects the same path to be movable.
    check(cases, "/home/me/Projects", "/home/me", table);
    // The same names directly in a home that lies elsewhere.
    const Tarnwick::ProtectedPathTable elsewhere = Tarnwick::ProtectedPathTable::linux("/data/me", {}, {}, {});
    // With nullopt there is no scanned folder, so each verdict here comes from the table and the
    // home alone.
    check({{"/data/me/Documents", true}, {"/data/me/.config", true}, {"/data/me/work", false}}, std::nullopt, "/data/me",
          elsewhere);
}

void ProtectedPathsTest::linuxTableFromUserDirs() {
    // The Musik entry has neither quotes nor $HOME and is expected to be dropped. The first check
    // below therefore finds /home/me/Musik movable, while /home/me/Music stays protected under its
    // standard name.
    const std::string fixture = "# written by xdg-user-dirs-update\n"
                                "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
                                "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n"
                                "XDG_MUSIC_DIR=Musik\n";
    // Uses the default reach, which takes only folders inside the given home.
    const Tarnwick::ProtectedPathTable table =
        Tarnwick::ProtectedPathTable::linux("/home/me", Tarnwick::XdgEnvironment::userDirectoriesFrom(fixture, "/home/me"), {}, {});
    check({{"/home/me/Bilder", true}, {"/home/me/Schreibtisch", true}, {"/home/me/Musik", false}, {"/home/me/Music", true}},
          std::nullopt, "/home/me", table);
    // A folder outside the home is the user's as much as one inside it; what it holds may go.
    const std::string elsewhere = fixture + "XDG_DOCUMENTS_DIR=\"/data/MyDocuments/\"\nXDG_VIDEOS_DIR=\"$HOME/\"\n"
                                            "XDG_MUSIC_DIR=\"/\"\nXDG_TEMPLATES_DIR=\"/data/../etc\"\n";
    // Reach::anywhere also admits folders outside the home. Of the four added lines only
    // /data/MyDocuments/ survives, without its trailing slash; the home itself, "/" and a path
    // containing ".." are all dropped.
    const std::vector<std::string> anywhere = Tarnwick::XdgEnvironment::userDirectoriesFrom(
        elsewhere, "/home/me", Tarnwick::XdgEnvironment::Reach::anywhere);
    QCOMPARE(anywhere, (std::vector<std::string>{"/home/me/Schreibtisch", "/home/me/Bilder", "/data/MyDocuments"}));
    // The same text with the default reach gives just Schreibtisch and Bilder, since
    // /data/MyDocuments lies outside the home.
    QCOMPARE(Tarnwick::XdgEnvironment::userDirectoriesFrom(elsewhere, "/home/me").size(), size_t{2});
    const Tarnwick::ProtectedPathTable outside = Tarnwick::ProtectedPathTable::linux("/home/me", anywhere, {}, {});
    // The folder is protected with or without a trailing slash, while the report inside it and its
    // neighbour /data/Other are not.
    check({{"/data/MyDocuments", true}, {"/data/MyDocuments/", true}, {"/data/MyDocuments/report", false}, {"/data/Other", false}},
          std::nullopt, "/home/me", outside);
}

// Every account's home and its standard folders are protected where the account database puts them;
// what they hold is not, nor a folder of the same name elsewhere.
void ProtectedPathsTest::accountHomes() {
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const std::string base = temp.path().toStdString();
    // Real folders are needed because the account list is filtered by what is on disk: an entry
    // whose home is missing or is no folder is dropped.
    makeFolders({base + "/bob", base + "/carol"});
    QVERIFY(::symlink((base + "/carol").c_str(), (base + "/carol-link").c_str()) == 0);
    // A regular file stands where the "file" account claims its home, to show that existing is not
    // enough.
    const int fd = ::open((base + "/plain-file").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    QVERIFY(fd >= 0);
    ::close(fd);
    // Each entry after the first tries one way of being unusable, except carol, whose home is a
    // link to a real folder and must be kept.
    const Tarnwick::AccountDatabase accounts = Tarnwick::AccountDatabase::of({
        {"bob", base + "/bob//"},
        {"nobody", "/nonexistent"},
        {"toor", "/"},
        {"relative", "bob"},
        {"file", base + "/plain-file"},
        {"dots", base + "/carol/../bob"},
        {"carol", base + "/carol-link"},
        {"bob-again", base + "/bob"},
    });
    // Order follows the entries. "/bob//" loses its slashes, which makes bob-again a duplicate
    // that is dropped, and carol keeps the path of her link, not of its target. The missing, root,
    // relative, plain-file and ".." entries are gone.
    QCOMPARE(accounts.homes(), (std::vector<std::string>{base + "/bob", base + "/carol-link"}));
    // An empty list from the real system is accepted only where /etc/passwd cannot be read.
    QVERIFY(!Tarnwick::AccountDatabase::system().homes().empty() || ::access("/etc/passwd", R_OK) != 0);
    // The fifth argument is the list of account homes. The user's own home appears in it too,
    // which must not change how its contents are judged.
    const Tarnwick::ProtectedPathTable table =
        Tarnwick::ProtectedPathTable::linux("/home/me", {}, {}, {}, {"/data/bob", "/home/me"});
    // Standard names count only directly inside a home: /data/bob/Documents is protected,
    // /data/Documents is not.
    check({{"/data/bob", true},
           {"/data/bob/Documents", true},
           {"/data/bob/.config", true},
           {"/data/bob/Projects", false},
           {"/data/bob/Documents/x", false},
           {"/data/Documents", false},
           {"/home/me/Projects", false}},
          std::nullopt, "/home/me", table);
}

// Covers what text alone cannot decide. The folder above the last component is resolved, but the
// last component is not, because moving a link moves the link and leaves its target in place.
void ProtectedPathsTest::linksOnDisk() {
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    // The home is a folder below the temporary directory, so the links made inside it can lead
    // back to it.
    const std::string h = temp.path().toStdString() + "/h";
    QVERIFY(::mkdir(h.c_str(), 0755) == 0);
    QVERIFY(::mkdir((h + "/Documents").c_str(), 0755) == 0);
    QVERIFY(::mkdir((h + "/Projects").c_str(), 0755) == 0);
    // This link leads from the home back to itself, so h/work/Documents and h/Documents are one
    // folder under two names.
    QVERIFY(::symlink(h.c_str(), (h + "/work").c_str()) == 0);
    QVERIFY(::symlink("/usr", (h + "/sys").c_str()) == 0);
    // A link to itself never resolves; looking anything up beneath it fails with ELOOP, unlike a
    // folder that is simply missing.
    QVERIFY(::symlink((h + "/loop").c_str(), (h + "/loop").c_str()) == 0);
    const Tarnwick::ProtectedPathTable table = Tarnwick::ProtectedPathTable::linux(h, {}, {}, {});
    // Like Case, but each row carries its own scanned folder, stored as a string so that the row
    // owns the text.
    struct DiskCase {
        std::string path;
        std::optional<std::string> root;
        bool isProtected;
    };
    // h/sys/lib becomes /usr/lib and is refused, while h/sys is only a link in the home and may
    // move. An unresolvable parent is treated as protected, a missing one is not.
    const std::vector<DiskCase> cases{
        {h + "/work/Documents", h + "/work", true}, // really h/Documents
        {h + "/work/Projects", h + "/work", false},
        {h + "/work", h + "/work", true},           // the scanned folder itself
        {h + "/sys/lib", std::nullopt, true},       // really /usr/lib
        {h + "/sys", std::nullopt, false},          // moving it moves the link
        {h + "/gone/x", std::nullopt, false},       // nothing there, its folder gone too: the move calls it gone
        {h + "/loop/x", std::nullopt, true},        // a folder that cannot be resolved
        {h + "/Projects/app", std::nullopt, false},
    };
    for (const DiskCase& c : cases) {
        // The view points into the row's own string, which outlives the call. The explicit type
        // gives both branches of the conditional a common optional type.
        const std::optional<std::string_view> root = c.root ? std::optional<std::string_view>(*c.root) : std::nullopt;
        QVERIFY2(Tarnwick::isProtectedOnDisk(c.path, root, h, table) == c.isProtected, c.path.c_str());
    }
    // A link to the home seen as the home.
    QVERIFY(Tarnwick::isProtectedOnDisk(h + "/work/Documents", std::nullopt, h + "/work", table));
}


// /root is treated in two ways: as an ordinary home when it is the user's own, and as a system
// folder otherwise.
void ProtectedPathsTest::rootsOwnHome() {
    const Tarnwick::ProtectedPathTable asRoot = Tarnwick::ProtectedPathTable::linux("/root", {}, {}, {});
    // As a home, /root protects itself and its standard folders but lets old-build go. /rootless/x
    // shows that a shared prefix is not a match, and /usr/x that system folders stay protected for
    // root too.
    check({{"/root", true},
           {"/root/", true},
           {"/root/.config", true},
           {"/root/Documents", true},
           {"/root/old-build", false},
           {"/root/old-build/x", false},
           {"/root/.cache/thing", false},
           {"/rootless/x", false},
           {"/usr/x", true}},
          std::nullopt, "/root", asRoot);
    // To anyone else /root stays a system folder, all of it.
    const Tarnwick::ProtectedPathTable asUser = Tarnwick::ProtectedPathTable::linux("/home/me", {}, {}, {});
    check({{"/root", true}, {"/root/old-build", true}, {"/root/old-build/x", true}}, std::nullopt, "/home/me", asUser);
}

// Checks the lookup by identity, which recognises a place, or a folder above one, whatever path
// led to it.
void ProtectedPathsTest::placesOnDisk() {
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const std::string base = temp.path().toStdString();
    // The user folder, state folder and trash each sit a few levels down in separate branches, so
    // every branch has parents that hold a place without being one.
    const std::string home = base + "/outer/home";
    const std::string documents = home + "/stuff/Documents";
    const std::string state = base + "/app/state/Sondrel";
    const std::string trash = base + "/data/share/Trash";
    // Parents come before children, as makeFolders requires. "other" holds no place and serves as
    // the negative case.
    makeFolders({base + "/outer", home, home + "/stuff", documents, home + "/.config", base + "/app", base + "/app/state",
                 state, base + "/data", base + "/data/share", trash, base + "/other"});
    QVERIFY(::symlink((base + "/outer").c_str(), (base + "/link").c_str()) == 0);
    // The home as the process sees it: through a link.
    const std::string linkedHome = base + "/link/home";
    // The home and the user folder are given to the table through the link, while the lookups
    // below use the real paths, so they can match only by identity.
    const Tarnwick::ProtectedPathTable table = Tarnwick::ProtectedPathTable::linux(linkedHome, {linkedHome + "/stuff/Documents"}, {state}, {trash});
    const ProtectedPlaces places = ProtectedPlaces::onDisk(table, linkedHome);
    using Kind = Tarnwick::ProtectedPathTable::Place::Kind;
    // Looks a path up by its device and inode; the path text itself never reaches find.
    const auto found = [&](const std::string& path) { return places.find(identityOf(path)); };
    QCOMPARE(found(home)->place.kind, Kind::home);
    // "itself" is true when the folder is the place, and false when it only lies above one, as
    // with outer below.
    QVERIFY(found(home)->itself);
    QCOMPARE(found(base + "/outer")->place.kind, Kind::home); // the link's target holds the home
    QVERIFY(!found(base + "/outer")->itself);
    QCOMPARE(found(home + "/stuff")->place.kind, Kind::userFolder);
    // The place is reported with the path the table was given, through the link, and not with the
    // resolved one.
    QCOMPARE(found(home + "/stuff")->place.path, linkedHome + "/stuff/Documents");
    QVERIFY(!found(home + "/stuff")->itself);
    QVERIFY(found(documents)->itself);
    QCOMPARE(found(home + "/.config")->place.kind, Kind::userFolder);
    QCOMPARE(found(base + "/app")->place.kind, Kind::appFolder);
    QCOMPARE(found(base + "/app/state")->place.kind, Kind::appFolder);
    // The parent of the trash folder is reported as holding it, under the kind of the place below
    // it.
    QCOMPARE(found(base + "/data/share")->place.kind, Kind::bin);
    // The base lies above the home, the state folder and the trash together, yet a single place is
    // reported: the home.
    QCOMPARE(found(base)->place.kind, Kind::home); // the first place it holds names it
    QVERIFY(!found(base + "/other"));
    // A place that does not exist holds nothing and is nothing.
    const ProtectedPlaces none = ProtectedPlaces::onDisk(Tarnwick::ProtectedPathTable::linux(base + "/nowhere", {}, {}, {}), base + "/nowhere");
    // The base would be the parent of the missing home, but since that home is not on disk the
    // base is not marked as holding it.
    QVERIFY(!none.find(identityOf(base)));
    // A default-constructed value knows no places.
    QVERIFY(ProtectedPlaces().empty());
}

// A bind mount of the home shows the home's own device and inode, but its path says nothing of
// where the home really lies: the other mounts of the same file system do. Mounted in a child
// process with a mount namespace of its own.
void ProtectedPathsTest::placesThroughABindMount() {
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const std::string base = temp.path().toStdString();
    // The holder is the folder really above the home, and the one that the path of the bind mount
    // does not reveal.
    const std::string holder = base + "/holder";
    const std::string home = holder + "/home";
    const std::string view = base + "/view";
    makeFolders({holder, home, view, base + "/other"});
    // Both identities are taken before the fork, so the child compares with what the ordinary
    // paths showed before anything was mounted.
    const Tarnwick::FileIdentity holderIdentity = identityOf(holder);
    const Tarnwick::FileIdentity otherIdentity = identityOf(base + "/other");
    const pid_t child = ::fork();
    // The child leaves through _exit, which skips destructors; otherwise its copy of the
    // QTemporaryDir would delete the folder while the parent still uses it.
    if (child == 0) {
        // Making every mount private first keeps the bind mount from propagating back to the
        // parent's namespace. The order matters: unshare, then private, then bind.
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount(home.c_str(), view.c_str(), nullptr, MS_BIND, nullptr) != 0)
            ::_exit(77);
        // The home as the process knows it is the bind mount; realpath stops there.
        const ProtectedPlaces places = ProtectedPlaces::onDisk(Tarnwick::ProtectedPathTable::linux(view, {}, {}, {}), view);
        // The holder must be found as lying above the home, not as the home. Its neighbour
        // "other", on the same file system, must not be found at all.
        const std::optional<ProtectedPlaces::Found> above = places.find(holderIdentity);
        const bool held = above && !above->itself && above->place.kind == Tarnwick::ProtectedPathTable::Place::Kind::home;
        ::_exit(held && !places.find(otherIdentity) ? 0 : 1);
    }
    // WEXITSTATUS means something only after a normal exit, so WIFEXITED is checked first and a
    // child killed by a signal fails the test.
    int status = 0;
    ::waitpid(child, &status, 0);
    QVERIFY(WIFEXITED(status));
    // 77 is kept apart from failure so that an environment that forbids mounting skips the test.
    if (WEXITSTATUS(status) == 77) QSKIP("mounting is not permitted here");
    QCOMPARE(WEXITSTATUS(status), 0);
}

namespace {

// "refused" is for a protected place itself, "holds" for a folder that has one somewhere beneath
// it, and "movable" for anything else.
enum class Expect { refused, holds, movable };

// One row of the large table. Only the path and the expectation affect the result; the first two
// fields word the failure message.
struct Reached {
    std::string place; // what the row is about
    std::string how;   // path, link, bind mount, second mount
    std::string path;
    Expect expect;
};

const char* expectName(Expect expect) {
    switch (expect) {
    case Expect::refused: return "refused";
    case Expect::holds: return "held";
    case Expect::movable: return "movable";
    }
    // Reached only by a value outside the enum. With no default case in the switch, a compiler can
    // warn when a new enumerator is not handled.
    return "?";
}

// Turns a plan into one verdict by finding the skip that carries the item's name. Only the three
// reasons tested here count; an item left out for another reason, or not left out, is reported as
// movable.
Expect judged(const BinPlan& plan, const std::string& name) {
    for (const BinSkip& skip : plan.leftOut) {
        if (skip.name != name) continue;
        if (skip.reason == BinSkip::Reason::protectedFolder) return Expect::refused;
        // A folder holding a drive gives the same verdict as one holding a protected place.
        if (skip.reason == BinSkip::Reason::holdsProtected || skip.reason == BinSkip::Reason::holdsDrive) return Expect::holds;
    }
    return Expect::movable;
}

// Builds the item from lstat, so a link is described as the link and not its target, unlike in
// identityOf. A path that cannot be read gives a default item with an empty name.
TrayItem itemOnDisk(const std::string& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) return {};
    TrayItem item;
    item.path = path;
    // The name is what follows the last slash, so "/etc" gives "etc". The row loop derives it in
    // the same way to find the item in the plan.
    item.name = path.substr(path.rfind('/') + 1);
    item.identity = {Tarnwick::encodedDevice(status.st_dev), status.st_ino};
    if (S_ISDIR(status.st_mode)) item.flags = Tarnwick::NodeFlags{Tarnwick::NodeFlags::directory};
    return item;
}

// Creates the mount point itself, so "to" must not exist yet. The result is false if either step
// fails.
bool bindMount(const std::string& from, const std::string& to) {
    return ::mkdir(to.c_str(), 0755) == 0 && ::mount(from.c_str(), to.c_str(), nullptr, MS_BIND, nullptr) == 0;
}

// Creates or empties the file and then writes the text; a file that cannot be opened is passed
// over in silence.
void writeFile(const std::string& path, const std::string& text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return;
    // The empty branch consumes the result of write, which some C libraries mark as one that must
    // be used.
    if (::write(fd, text.data(), text.size()) < 0) {}
    ::close(fd);
}

// In a child with a mount namespace of its own: a drive holding another account's home, a Documents
// folder that user-dirs.dirs puts outside the home, the data, config and Trash folders, each reached
// by its path, through a link, through a bind mount and through a second mount of the drive, and the
// system's folders through a bind mount of "/". Writes a line per row that went wrong; 77 when
// mounting is not permitted.
int judgeEveryWay(const std::string& base, int report) {
    // Sends one line to the pipe whose write end the caller passed in, since a failure recorded by
    // Qt Test in the child would not reach the parent's results.
    const auto fail = [&](const std::string& line) {
        const std::string text = line + "\n";
        if (::write(report, text.data(), text.size()) < 0) {}
    };
    const std::string d = base + "/drive";
    const std::string uid = std::to_string(::getuid());
    // Status 2 stands for a setup step that failed for a reason other than mounting.
    if (::mkdir(d.c_str(), 0755) != 0) return 2;
    // The tmpfs gives the drive a device number of its own and a top folder where a .Trash folder
    // can lie. Being mounted in the private namespace, it disappears with the child.
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("velorin-places", d.c_str(), "tmpfs", 0, "mode=0755") != 0)
        return 77;
    // Has to follow the tmpfs mount, which would otherwise hide the folders made under the drive.
    // The links and views folders lie outside it, on the temporary directory.
    for (const std::string& folder :
         {d + "/srvhome", d + "/srvhome/bob", d + "/srvhome/bob/Documents", d + "/srvhome/bob/Projects", d + "/data",
          d + "/data/MyDocuments", d + "/config", d + "/config/Sondrel", d + "/share", d + "/cache", d + "/state", d + "/plain",
          d + "/.Trash-" + uid, base + "/links", base + "/views"})
        if (::mkdir(folder.c_str(), 0755) != 0) return 2;
    // The trash folders are open to their owner only. Their parents, share and .Trash with the
    // user id, are made in different loops, so this one must come second for the latter.
    for (const std::string& folder : {d + "/share/Trash", d + "/share/Trash/files", d + "/share/Trash/info",
                                      d + "/.Trash-" + uid + "/files", d + "/.Trash-" + uid + "/info"})
        if (::mkdir(folder.c_str(), 0700) != 0) return 2;
    writeFile(d + "/data/MyDocuments/report", "mine");
    writeFile(d + "/config/Sondrel/Sondrel.conf", "[General]\n");
    // This entry is what makes MyDocuments a user folder although it lies outside the home. The
    // file sits in the folder that XDG_CONFIG_HOME is set to below.
    writeFile(d + "/config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"" + d + "/data/MyDocuments\"\n");
    writeFile(d + "/share/Trash/files/old", "trashed before");
    ::setenv("XDG_CONFIG_HOME", (d + "/config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (d + "/share").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (d + "/cache").c_str(), 1);
    ::setenv("XDG_STATE_HOME", (d + "/state").c_str(), 1);
    // Each link points at a folder above the place under test, so a row such as links/srv/bob
    // passes through the link and ends at a real folder.
    for (const auto& [target, link] : std::vector<std::pair<std::string, std::string>>{
             {"/", "root"}, {d + "/srvhome", "srv"}, {d + "/data", "data"}, {d + "/config", "config"}, {d + "/share", "share"}})
        if (::symlink(target.c_str(), (base + "/links/" + link).c_str()) != 0) return 2;
    const std::string v = base + "/views";
    // The views show parts of the tree under new paths, and "second" shows the whole drive again.
    // The source folders must exist by now, because a bind mount takes an existing folder.
    if (!bindMount("/", v + "/root") || !bindMount(d + "/srvhome", v + "/srv") || !bindMount(d + "/data", v + "/data") ||
        !bindMount(d + "/config", v + "/config") || !bindMount(d + "/share", v + "/share") || !bindMount(d + "/share/Trash", v + "/trash") ||
        !bindMount(d + "/.Trash-" + uid, v + "/drivetrash") || !bindMount(d, base + "/second"))
        return 77;
    const std::string s = base + "/second";
    const std::string l = base + "/links";
    using enum Expect;
    // The expectation depends on the place and not on the route: bob's home is refused by path,
    // link, bind mount and second mount alike. Folders above a place, such as srvhome, expect
    // "holds", and what a user folder or home contains expects "movable".
    const std::vector<Reached> rows{
        {"system", "path", "/etc", refused},
        {"system", "link", l + "/root/usr", refused},
        {"system", "bind mount", v + "/root/etc", refused},
        {"system", "bind mount", v + "/root/usr", refused},
        {"system", "bind mount", v + "/root/home", refused},
        {"system", "bind mount", v + "/root/var/lib", refused},
        {"bin", "path", d + "/share/Trash/files", refused},
        {"bin", "link", l + "/share/Trash/info", refused},
        {"bin", "bind mount", v + "/trash/files", refused},
        {"bin", "bind mount", v + "/trash/info", refused},
        {"bin", "bind mount", v + "/share/Trash", refused},
        {"bin", "bind mount", v + "/share/Trash/files", refused},
        {"bin", "bind mount", v + "/drivetrash/files", refused},
        {"bin", "second mount", s + "/share/Trash/files", refused},
        {"bin", "second mount", s + "/.Trash-" + uid + "/info", refused},
        {"account home", "path", d + "/srvhome/bob", refused},
        {"account home", "path", d + "/srvhome/bob/Documents", refused},
        {"account home", "path", d + "/srvhome", holds},
        {"account home", "link", l + "/srv/bob", refused},
        {"account home", "bind mount", v + "/srv/bob", refused},
        {"account home", "bind mount", v + "/srv/bob/Documents", refused},
        {"account home", "second mount", s + "/srvhome/bob", refused},
        {"account home", "second mount", s + "/srvhome", holds},
        {"user folder", "path", d + "/data/MyDocuments", refused},
        {"user folder", "path", d + "/data", holds},
        {"user folder", "link", l + "/data/MyDocuments", refused},
        {"user folder", "bind mount", v + "/data/MyDocuments", refused},
        {"user folder", "second mount", s + "/data/MyDocuments", refused},
        {"settings", "path", d + "/config/Sondrel", refused},
        {"settings", "path", d + "/config/Sondrel/Sondrel.conf", refused},
        {"settings", "path", d + "/config", holds},
        {"settings", "link", l + "/config/Sondrel", refused},
        {"settings", "bind mount", v + "/config/Sondrel", refused},
        {"settings", "second mount", s + "/config/Sondrel", refused},
        // What these places hold, and what lies beside them, still moves.
        {"inside a user folder", "path", d + "/data/MyDocuments/report", movable},
        {"inside a user folder", "bind mount", v + "/data/MyDocuments/report", movable},
        {"inside another home", "path", d + "/srvhome/bob/Projects", movable},
        {"inside another home", "second mount", s + "/srvhome/bob/Projects", movable},
        {"beside them", "second mount", s + "/plain", movable},
    };
    // Only bob has a usable home; the others are a missing folder, "/" and a relative path, kinds
    // that accountHomes shows being dropped.
    const Tarnwick::AccountDatabase accounts = Tarnwick::AccountDatabase::of(
        {{"bob", d + "/srvhome/bob/"}, {"nobody", "/nonexistent"}, {"toor", "/"}, {"odd", "relative/home"}});
    // Must come after the XDG variables are set and the folders and user-dirs.dirs are written,
    // since the rows for settings, trash and MyDocuments rely on them.
    const Tarnwick::ProtectedPathTable table = Tarnwick::ProtectedPathTable::current(accounts);
    // The disk services are the live ones, so identities and mounts are really examined, while the
    // bin and workspace are fakes. Only plans are made here; no item is moved.
    ReviewTray tray(TrayDiskServices::live(table), std::make_shared<Testing::FakeBin>(),
                    std::make_shared<Testing::FakeWorkspace>());
    int failures = 0;
    for (const Reached& row : rows) {
        // One item at a time: a plan judges each target on its own.
        tray.setItems({itemOnDisk(row.path)});
        // The real user's home is passed, although the protected places set up above lie outside
        // it.
        const BinPlan plan = tray.plan({}, base, Tarnwick::UserHome::path());
        const Expect found = judged(plan, row.path.substr(row.path.rfind('/') + 1));
        // A mismatch is counted and reported without ending the loop, so one run lists every row
        // that went wrong.
        if (found != row.expect) {
            ++failures;
            fail(row.place + " by " + row.how + ": " + row.path + " was " + expectName(found) + ", expected " + expectName(row.expect));
        }
    }
    return failures == 0 ? 0 : 1;
}

} // namespace

// Every place a move never takes, by every way of reaching it. Each row is judged by the plan as the
// running program makes it: the live disk services over the program's own table of places, with the
// accounts given.
void ProtectedPathsTest::everyWayToAProtectedPlace() {
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    // Links in the temporary path are resolved first, so rows labelled "path" do not pass through
    // a link by accident. realpath allocates the buffer, which is freed once it has been copied
    // into base.
    char* resolved = ::realpath(temp.path().toStdString().c_str(), nullptr);
    QVERIFY(resolved);
    const std::string base = resolved;
    std::free(resolved);
    // The pipe must exist before the fork so that both processes share it; the child writes its
    // report and the parent reads it.
    int pipeFDs[2];
    QVERIFY(::pipe(pipeFDs) == 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFDs[0]);
        ::_exit(judgeEveryWay(base, pipeFDs[1]));
    }
    ::close(pipeFDs[1]);
    std::string report;
    char buffer[4096];
    // Reads until end of file, which arrives only because the parent has closed its own write end.
    // Draining the pipe before waitpid also keeps a long report from filling it and blocking the
    // child forever.
    for (ssize_t got; (got = ::read(pipeFDs[0], buffer, sizeof buffer)) > 0;) report.append(buffer, size_t(got));
    ::close(pipeFDs[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child that crashed has no exit status to interpret, so this fails before the code is read.
    QVERIFY(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) QSKIP("mounting is not permitted here");
    // The collected lines become the failure message. For status 2 the report is empty, as setup
    // failures return before any row is judged.
    QVERIFY2(WEXITSTATUS(status) == 0, report.c_str());
}
