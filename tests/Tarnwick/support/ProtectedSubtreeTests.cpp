/*
 * Tests protectedBelow, which says for a folder whether the paths under it are all protected, all
 * unprotected, or have to be asked one by one. Two tests pin down answers for a Linux table, one
 * with / as the scanned root and one with a root deep inside the home. The third takes `all` and
 * `none` as promises and holds isProtectedPath against them for many generated paths, with a Linux
 * and a macOS table.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Tarnwick/support/paths/ProtectedPaths.h"
#include "Tarnwick/support/paths/ProtectedSubtree.h"

using namespace Tarnwick;

namespace {

using Below = ProtectedSubtree;

// Entries at different depths show how an entry affects its ancestors: /home/ann/Pictures/Shots
// makes /home/ann/Pictures answer `some`, while /home/ann/Projects, with no entry under it,
// answers `none`.
ProtectedPathTable linuxTable() {
    return ProtectedPathTable::linux("/home/ann", {"/home/ann/Documents", "/home/ann/Pictures/Shots"},
                                     {"/home/ann/.local/share/Sondrel", "/home/ann/.cache/Sondrel"},
                                     {"/home/ann/.local/share/Trash", "/media/ann/USB/.Trash-1000"});
}

// Turns the answer into a word so that a failed comparison prints `some` or `all` instead of a
// bare number.
const char* nameOf(Below below) {
    switch (below) {
    case Below::none: return "none";
    case Below::all: return "all";
    case Below::some: return "some";
    }
    return "?";
}

struct Case {
    const char* folder;
    Below expected;
};

TEST(ProtectedSubtree, SettlesTheLinuxFoldersThatAWalkMeetsMost) {
    const ProtectedPathTable table = linuxTable();
    // Rules carry over to mounted volumes: /media/ann/USB/usr is `all` like /usr, while
    // /media/ann/USB/data is `none` like /data. The last two rows, a relative path and one with a
    // `..` part, get `all`, the answer that protects, although /home/bob itself gets `some`.
    const Case cases[] = {
        {"/", Below::some},
        {"/usr", Below::all},
        {"/usr/lib/python3/dist-packages", Below::all},
        {"/opt", Below::all},
        {"/var", Below::some},
        {"/var/lib", Below::all},
        {"/var/tmp", Below::none},
        {"/tmp", Below::none},
        {"/data", Below::none},
        {"/home", Below::some},
        {"/home/bob", Below::some},
        {"/home/bob/Projects", Below::none},
        {"/home/ann", Below::some},
        {"/home/ann/Projects", Below::none},
        {"/home/ann/Documents", Below::none},
        {"/home/ann/Pictures", Below::some},
        {"/home/ann/Pictures/Shots", Below::none},
        {"/home/ann/.local", Below::some},
        {"/home/ann/.local/share", Below::some},
        {"/home/ann/.local/share/Trash", Below::all},
        {"/home/ann/.local/share/Trash/files/x", Below::all},
        {"/home/ann/.cache", Below::some},
        {"/home/ann/.cache/pip", Below::none},
        {"/media", Below::some},
        {"/media/ann/USB", Below::some},
        {"/media/ann/USB/data", Below::none},
        {"/media/ann/USB/usr", Below::all},
        {"/mnt/disk/home", Below::some},
        {"/run/media/ann/X/work", Below::none},
        {"relative/folder", Below::all},
        {"/home/ann/../bob", Below::all},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(nameOf(protectedBelow(c.folder, "/", "/home/ann", table)), nameOf(c.expected)) << c.folder;
}

// A scanned root matters to the folders above it: /home/ann/Projects answers `none` when the root
// is / but `some` once the root is /home/ann/Projects/app. The root folder itself still answers
// `none` for what lies below it.
TEST(ProtectedSubtree, TheScannedFolderBelowMakesItsAncestorsDependOnThePath) {
    const ProtectedPathTable table = linuxTable();
    EXPECT_EQ(protectedBelow("/home/ann/Projects", "/home/ann/Projects/app", "/home/ann", table), Below::some);
    EXPECT_EQ(protectedBelow("/home/ann/Projects/app", "/home/ann/Projects/app", "/home/ann", table), Below::none);
}

// Every answer other than `some` must hold for every path below, whatever the table's rules are: the
// folders and the names below are drawn from the places the tables name.
TEST(ProtectedSubtree, AgreesWithIsProtectedPathOnEveryPathBelow) {
    const std::vector<std::string> folders = {
        "/", "/usr", "/usr/lib", "/var", "/var/tmp", "/tmp", "/tmp/x", "/home", "/home/ann", "/home/bob",
        "/home/ann/Documents", "/home/ann/Projects", "/home/ann/.local", "/home/ann/.local/share",
        "/home/ann/.cache", "/home/ann/Pictures", "/home/ann/x", "/media", "/media/ann", "/media/ann/USB",
        "/media/ann/USB/home", "/media/ann/USB/x", "/mnt", "/mnt/x", "/run", "/run/media", "/run/media/ann/USB",
        "/x", "/x/y", "/System", "/System/Volumes", "/System/Volumes/Data", "/System/Volumes/Data/Users",
        "/System/Volumes/Data/Users/alice", "/private", "/private/var", "/private/var/folders",
        "/private/var/folders/ab/cd", "/private/tmp", "/etc", "/Library", "/Library/x", "/Applications", "/Users",
        "/Users/alice", "/Users/alice/x", "/Volumes", "/Volumes/Backup", "/Volumes/Backup/Users",
        "/Volumes/Backup/Users/bob",
    };
    const std::vector<std::string> names = {"x",      "ann",    "alice",  "Documents", "Library", "usr",
                                            "tmp",    "var",    "folders", "T",        "home",    "Users",
                                            "Trash",  ".local", "share",  "Sondrel",   "USB",     "Data"};
    // Each of the 18 names gives itself, 18 two-part paths and 54 three-part paths, 73 in all, so
    // with the four deep ones below there are 1,318 suffixes per folder.
    std::vector<std::string> suffixes;
    for (const std::string& a : names) {
        suffixes.push_back(a);
        for (const std::string& b : names) {
            suffixes.push_back(a + "/" + b);
            for (const std::string& c : {std::string("x"), std::string("T"), std::string("Documents")})
                suffixes.push_back(a + "/" + b + "/" + c);
        }
    }
    // These reach places the combinations above miss: below /private/var, `folders/ab/cd/C/x`
    // gives /private/var/folders/ab/cd/C/x.
    for (const char* deep : {"ab/cd/T/x", "folders/ab/cd/C/x", "var/folders/ab/cd/T/x", "Pictures/Shots/x"})
        suffixes.push_back(deep);

    struct Setting {
        const char* what;
        ProtectedPathTable table;
        std::string home;
    };
    const Setting settings[] = {{"linux", linuxTable(), "/home/ann"},
                                {"macOS", ProtectedPathTable::macOS(), "/Users/alice"}};
    const std::optional<std::string> roots[] = {std::nullopt, "/", "/home/ann/Projects/app", "/Users/alice/x/y"};
    for (const Setting& setting : settings) {
        for (const std::optional<std::string>& root : roots) {
            const std::optional<std::string_view> rootView =
                root ? std::optional<std::string_view>(*root) : std::nullopt;
            for (const std::string& folder : folders) {
                const Below below = protectedBelow(folder, rootView, setting.home, setting.table);
                // `some` promises nothing about single paths, so there is nothing to hold it to.
                if (below == Below::some) continue;
                for (const std::string& suffix : suffixes) {
                    // For / the folder is dropped before joining, so the path is /usr and not
                    // //usr.
                    const std::string path = (folder == "/" ? std::string() : folder) + "/" + suffix;
                    // ASSERT ends the test at the first mismatch; one wrong folder could otherwise
                    // report up to 1,318 failures for a single root and table.
                    ASSERT_EQ(isProtectedPath(path, rootView, setting.home, setting.table), below == Below::all)
                        << setting.what << " " << path << " below " << folder << " (" << nameOf(below)
                        << ") with root " << root.value_or("none");
                }
            }
        }
    }
}

} // namespace
