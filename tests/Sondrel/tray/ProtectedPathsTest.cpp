#include "Sondrel/tray/ProtectedPathsTest.h"

#include <string>
#include <vector>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <QtTest>

#include "Tarnwick/support/paths/ProtectedPaths.h"
#include "Sondrel/tray/ProtectedPlaces.h"
#include "Tarnwick/platform/DeviceNumber.h"
#include "Tarnwick/platform/XdgEnvironment.h"

using namespace Sondrel;

namespace {

struct Case {
    std::string path;
    bool isProtected;
};

void check(const std::vector<Case>& cases, std::optional<std::string_view> root, std::string_view home,
           const Tarnwick::ProtectedPathTable& table) {
    for (const Case& c : cases)
        QVERIFY2(Tarnwick::isProtectedPath(c.path, root, home, table) == c.isProtected, c.path.c_str());
}

} // namespace

void ProtectedPathsTest::designTable() {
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
    check(cases, "/Users/alice/Projects", "/Users/alice", Tarnwick::ProtectedPathTable::macOS());
}

void ProtectedPathsTest::linuxTable() {
    const Tarnwick::ProtectedPathTable table = Tarnwick::ProtectedPathTable::linux(
        "/home/me", {"/home/me/Bilder", "/home/me/Media/Filme"},
        {"/home/me/.local/share/Sondrel", "/home/me/.cache/Sondrel", "/home/me/.local/state/Sondrel"},
        {"/home/me/.local/share/Trash", "/media/me/USB/.Trash-1000", "/.Trash-1000"});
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
    check(cases, "/home/me/Projects", "/home/me", table);
    // The same names directly in a home that lies elsewhere.
    const Tarnwick::ProtectedPathTable elsewhere = Tarnwick::ProtectedPathTable::linux("/data/me", {}, {}, {});
    check({{"/data/me/Documents", true}, {"/data/me/.config", true}, {"/data/me/work", false}}, std::nullopt, "/data/me",
          elsewhere);
}

void ProtectedPathsTest::linuxTableFromUserDirs() {
    const std::string fixture = "# written by xdg-user-dirs-update\n"
                                "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
                                "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n"
                                "XDG_MUSIC_DIR=Musik\n";
    const Tarnwick::ProtectedPathTable table =
        Tarnwick::ProtectedPathTable::linux("/home/me", Tarnwick::XdgEnvironment::userDirectoriesFrom(fixture, "/home/me"), {}, {});
    check({{"/home/me/Bilder", true}, {"/home/me/Schreibtisch", true}, {"/home/me/Musik", false}, {"/home/me/Music", true}},
          std::nullopt, "/home/me", table);
}

void ProtectedPathsTest::linksOnDisk() {
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const std::string h = temp.path().toStdString() + "/h";
    QVERIFY(::mkdir(h.c_str(), 0755) == 0);
    QVERIFY(::mkdir((h + "/Documents").c_str(), 0755) == 0);
    QVERIFY(::mkdir((h + "/Projects").c_str(), 0755) == 0);
    QVERIFY(::symlink(h.c_str(), (h + "/work").c_str()) == 0);
    QVERIFY(::symlink("/usr", (h + "/sys").c_str()) == 0);
    QVERIFY(::symlink((h + "/loop").c_str(), (h + "/loop").c_str()) == 0);
    const Tarnwick::ProtectedPathTable table = Tarnwick::ProtectedPathTable::linux(h, {}, {}, {});
    struct DiskCase {
        std::string path;
        std::optional<std::string> root;
        bool isProtected;
    };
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
        const std::optional<std::string_view> root = c.root ? std::optional<std::string_view>(*c.root) : std::nullopt;
        QVERIFY2(Tarnwick::isProtectedOnDisk(c.path, root, h, table) == c.isProtected, c.path.c_str());
    }
    // A link to the home seen as the home.
    QVERIFY(Tarnwick::isProtectedOnDisk(h + "/work/Documents", std::nullopt, h + "/work", table));
}

namespace {

Tarnwick::FileIdentity identityOf(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return {};
    return {Tarnwick::encodedDevice(status.st_dev), status.st_ino};
}

void makeFolders(const std::vector<std::string>& folders) {
    for (const std::string& folder : folders) QVERIFY2(::mkdir(folder.c_str(), 0755) == 0, folder.c_str());
}

} // namespace

void ProtectedPathsTest::rootsOwnHome() {
    const Tarnwick::ProtectedPathTable asRoot = Tarnwick::ProtectedPathTable::linux("/root", {}, {}, {});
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

void ProtectedPathsTest::placesOnDisk() {
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const std::string base = temp.path().toStdString();
    const std::string home = base + "/outer/home";
    const std::string documents = home + "/stuff/Documents";
    const std::string state = base + "/app/state/Sondrel";
    const std::string trash = base + "/data/share/Trash";
    makeFolders({base + "/outer", home, home + "/stuff", documents, home + "/.config", base + "/app", base + "/app/state",
                 state, base + "/data", base + "/data/share", trash, base + "/other"});
    QVERIFY(::symlink((base + "/outer").c_str(), (base + "/link").c_str()) == 0);
    // The home as the process sees it: through a link.
    const std::string linkedHome = base + "/link/home";
    const Tarnwick::ProtectedPathTable table = Tarnwick::ProtectedPathTable::linux(linkedHome, {linkedHome + "/stuff/Documents"}, {state}, {trash});
    const ProtectedPlaces places = ProtectedPlaces::onDisk(table, linkedHome);
    using Kind = Tarnwick::ProtectedPathTable::Place::Kind;
    const auto found = [&](const std::string& path) { return places.find(identityOf(path)); };
    QCOMPARE(found(home)->place.kind, Kind::home);
    QVERIFY(found(home)->itself);
    QCOMPARE(found(base + "/outer")->place.kind, Kind::home); // the link's target holds the home
    QVERIFY(!found(base + "/outer")->itself);
    QCOMPARE(found(home + "/stuff")->place.kind, Kind::userFolder);
    QCOMPARE(found(home + "/stuff")->place.path, linkedHome + "/stuff/Documents");
    QVERIFY(!found(home + "/stuff")->itself);
    QVERIFY(found(documents)->itself);
    QCOMPARE(found(home + "/.config")->place.kind, Kind::userFolder);
    QCOMPARE(found(base + "/app")->place.kind, Kind::appFolder);
    QCOMPARE(found(base + "/app/state")->place.kind, Kind::appFolder);
    QCOMPARE(found(base + "/data/share")->place.kind, Kind::bin);
    QCOMPARE(found(base)->place.kind, Kind::home); // the first place it holds names it
    QVERIFY(!found(base + "/other"));
    // A place that does not exist holds nothing and is nothing.
    const ProtectedPlaces none = ProtectedPlaces::onDisk(Tarnwick::ProtectedPathTable::linux(base + "/nowhere", {}, {}, {}), base + "/nowhere");
    QVERIFY(!none.find(identityOf(base)));
    QVERIFY(ProtectedPlaces().empty());
}

// A bind mount of the home shows the home's own device and inode, but its path says nothing of
// where the home really lies: the other mounts of the same file system do. Mounted in a child
// process with a mount namespace of its own.
void ProtectedPathsTest::placesThroughABindMount() {
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const std::string base = temp.path().toStdString();
    const std::string holder = base + "/holder";
    const std::string home = holder + "/home";
    const std::string view = base + "/view";
    makeFolders({holder, home, view, base + "/other"});
    const Tarnwick::FileIdentity holderIdentity = identityOf(holder);
    const Tarnwick::FileIdentity otherIdentity = identityOf(base + "/other");
    const pid_t child = ::fork();
    if (child == 0) {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount(home.c_str(), view.c_str(), nullptr, MS_BIND, nullptr) != 0)
            ::_exit(77);
        // The home as the process knows it is the bind mount; realpath stops there.
        const ProtectedPlaces places = ProtectedPlaces::onDisk(Tarnwick::ProtectedPathTable::linux(view, {}, {}, {}), view);
        const std::optional<ProtectedPlaces::Found> above = places.find(holderIdentity);
        const bool held = above && !above->itself && above->place.kind == Tarnwick::ProtectedPathTable::Place::Kind::home;
        ::_exit(held && !places.find(otherIdentity) ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    QVERIFY(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) QSKIP("mounting is not permitted here");
    QCOMPARE(WEXITSTATUS(status), 0);
}
