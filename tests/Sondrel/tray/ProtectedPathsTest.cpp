#include "Sondrel/tray/ProtectedPathsTest.h"

#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <QtTest>

#include "Sondrel/tray/ProtectedPaths.h"
#include "Tarnwick/platform/XdgEnvironment.h"

using namespace Sondrel;

namespace {

struct Case {
    std::string path;
    bool isProtected;
};

void check(const std::vector<Case>& cases, std::optional<std::string_view> root, std::string_view home,
           const ProtectedPathTable& table) {
    for (const Case& c : cases)
        QVERIFY2(isProtectedPath(c.path, root, home, table) == c.isProtected, c.path.c_str());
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
    check(cases, "/Users/alice/Projects", "/Users/alice", ProtectedPathTable::macOS());
}

void ProtectedPathsTest::linuxTable() {
    const ProtectedPathTable table = ProtectedPathTable::linux(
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
    const ProtectedPathTable elsewhere = ProtectedPathTable::linux("/data/me", {}, {}, {});
    check({{"/data/me/Documents", true}, {"/data/me/.config", true}, {"/data/me/work", false}}, std::nullopt, "/data/me",
          elsewhere);
}

void ProtectedPathsTest::linuxTableFromUserDirs() {
    const std::string fixture = "# written by xdg-user-dirs-update\n"
                                "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
                                "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n"
                                "XDG_MUSIC_DIR=Musik\n";
    const ProtectedPathTable table =
        ProtectedPathTable::linux("/home/me", Tarnwick::XdgEnvironment::userDirectoriesFrom(fixture, "/home/me"), {}, {});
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
    const ProtectedPathTable table = ProtectedPathTable::linux(h, {}, {}, {});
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
        {h + "/gone/x", std::nullopt, true},        // its parent no longer exists
        {h + "/Projects/app", std::nullopt, false},
    };
    for (const DiskCase& c : cases) {
        const std::optional<std::string_view> root = c.root ? std::optional<std::string_view>(*c.root) : std::nullopt;
        QVERIFY2(isProtectedOnDisk(c.path, root, h, table) == c.isProtected, c.path.c_str());
    }
    // A link to the home seen as the home.
    QVERIFY(isProtectedOnDisk(h + "/work/Documents", std::nullopt, h + "/work", table));
}
