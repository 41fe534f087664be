/*
 * Builds small scans with PathTree and checks which folders ListAreas marks as library, clutter or
 * system for a given home. A test hands the tree to ListAreas with the home path, the clutter
 * matches and a table of user folders, then asks about single nodes found by path. The roots
 * differ between tests, because the same folder name counts or not depending on where the scan
 * starts in relation to the home.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PathTree.h"
#include "Tarnwick/insights/ListAreas.h"
#include "Tarnwick/platform/XdgEnvironment.h"

using namespace Tarnwick;
using Tarnwick::testing::nodeAt;
using Tarnwick::testing::PathTree;

namespace {

const std::string home = "/Users/me";
// The empty area: the node adds nothing of its own. It is a real value and differs from
// std::nullopt, so the tables below can expect either.
const SearchArea none;
const SearchArea library = SearchArea::library;
const SearchArea clutter = SearchArea::clutter;

ClutterMatch matchAt(int32_t node) {
    ClutterMatch match;
    match.node = node;
    return match;
}

// Each environment lookup answers unset, so the table depends on homePath and not on the machine
// that runs the test. This is why the trash is expected at the default place below .local/share.
UserFolderTable linuxTable(std::string homePath) {
    return UserFolderTable::linux(
        XdgEnvironment([](std::string_view) { return std::optional<std::string>(); }, std::move(homePath)));
}

TEST(ListAreas, OwnAreasInAHomeFolder) {
    const ScanTree tree = PathTree(home)
                              .file("Library/Caches/c")
                              .file("Library/Mobile Documents/notes.txt")
                              .file("Library/CloudStorage/Drive/a.mov")
                              .file("Library/Containers/app/x")
                              .file("Library/Group Containers/group/y")
                              .file(".Trash/old.mov")
                              .file(".Trash/.hidden")
                              .file(".config/x")
                              .file("src/node_modules/dep")
                              .folder(".build")
                              .build();
    const ListAreas areas(tree, home, {matchAt(nodeAt(tree, "src/node_modules")), matchAt(nodeAt(tree, ".build"))},
                          UserFolderTable::macOS(home));
    struct Case {
        const char* path;
        std::optional<SearchArea> own;
    };
    // Reasons add up: src/node_modules is only a clutter match, .config is only a dot folder in
    // the home, and .build is both, which gives 3. In .Trash the plain file adds nothing while the
    // hidden one has the library area. The two container folders expect std::nullopt, yet the app
    // folder inside one expects the empty area.
    const Case cases[] = {
        {"Library", none},
        {"Library/Caches", library},
        {"Library/Caches/c", none}, // inherits library, adds nothing
        {"Library/Mobile Documents", none},
        {"Library/CloudStorage", none},
        {"Library/Containers", std::nullopt},
        {"Library/Group Containers", std::nullopt},
        {"Library/Containers/app", none},
        {".Trash", none},
        {".Trash/old.mov", none},
        {".Trash/.hidden", library},
        {".config", library},
        {"src/node_modules", clutter},
        {".build", SearchArea(3)},
    };
    for (const Case& c : cases) EXPECT_EQ(areas.ownArea(nodeAt(tree, c.path)), c.own) << c.path;

    EXPECT_EQ(areas.library(), nodeAt(tree, "Library"));
    EXPECT_EQ(areas.trash(), nodeAt(tree, ".Trash"));
    EXPECT_EQ(areas.containers().size(), 2u);
    EXPECT_EQ(areas.syncedInLibrary().size(), 2u);
    EXPECT_TRUE(areas.systemTop().empty());
    EXPECT_FALSE(areas.rootIsContainer());
}

TEST(ListAreas, AHomeOutsideTheTreeMarksNothing) {
    // The folder names are those of a home, but their paths start at /Volumes/Disk. Marking by
    // name alone would fail here.
    const ScanTree tree = PathTree("/Volumes/Disk").file("Library/Caches/c").file(".Trash/x").build();
    const ListAreas areas(tree, home, {}, UserFolderTable::macOS(home));
    // Absence has to read as false; a plain -1 would count as true and fail these two checks.
    EXPECT_FALSE(areas.library());
    EXPECT_FALSE(areas.trash());
    EXPECT_TRUE(areas.containers().empty());
    EXPECT_TRUE(areas.syncedInLibrary().empty());
    EXPECT_EQ(areas.ownArea(nodeAt(tree, "Library/Caches")), none);
}

TEST(ListAreas, AScanInsideAContainerPutsTheRootInOne) {
    const ScanTree tree = PathTree(home + "/Library/Containers/some.app.id").file("Data/x").build();
    EXPECT_TRUE(ListAreas(tree, home, {}, UserFolderTable::macOS(home)).rootIsContainer());
    // Containers2 begins with the text of Containers, so a bare prefix test on the root path would
    // accept it. Whole path components have to match.
    const ScanTree beside = PathTree(home + "/Library/Containers2").file("x").build();
    EXPECT_FALSE(ListAreas(beside, home, {}, UserFolderTable::macOS(home)).rootIsContainer());
}

TEST(ListAreas, SystemFoldersOfAWholeDiskScan) {
    const ScanTree tree = PathTree("/")
                              .file("Applications/Big.app/Contents/x")
                              .file("Library/x")
                              .file("private/var/x")
                              .file("Users/me/Documents/x")
                              .file("Volumes/Disk/x")
                              .file("System/Library/AssetsV2/com_apple_MobileAsset_iOSSimulatorRuntime/r/f")
                              .file("System/Library/Frameworks/f")
                              .build();
    const ListAreas areas(tree, home, {}, UserFolderTable::macOS(home));
    // Six folders lie at the top; Users and Volumes are not system folders, which leaves
    // Applications, Library, private and System.
    EXPECT_EQ(areas.systemTop().size(), 4u);
    struct Case {
        const char* path;
        std::optional<SearchArea> own;
        bool inSystem;
    };
    // Applications has the library area itself but does not count as inside a system folder; for
    // its contents it is the reverse. Below System, the AssetsV2 path is exempt while Frameworks
    // is not.
    const Case cases[] = {
        {"Applications", library, false},
        {"Applications/Big.app/Contents/x", none, true},
        {"Library/x", none, true},
        {"private/var/x", none, true},
        {"Users", none, false},
        {"Users/me/Documents/x", none, false},
        {"Volumes/Disk/x", none, false},
        {"System/Library/AssetsV2/com_apple_MobileAsset_iOSSimulatorRuntime/r/f", none, false},
        {"System/Library/Frameworks/f", none, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(areas.ownArea(nodeAt(tree, c.path)), c.own) << c.path;
        EXPECT_EQ(areas.isInSystemFolders(nodeAt(tree, c.path)), c.inSystem) << c.path;
    }

    // Here the system folder is the root itself and not a child of it, so there is no top to
    // report. The Data root further down is treated like /: Library counts and Users does not,
    // which leaves one.
    const ScanTree applications = PathTree("/Applications").file("Big.app/x").build();
    EXPECT_TRUE(ListAreas(applications, home, {}, UserFolderTable::macOS(home)).systemTop().empty());
    const ScanTree data = PathTree("/System/Volumes/Data").file("Library/x").file("Users/x").build();
    EXPECT_EQ(ListAreas(data, home, {}, UserFolderTable::macOS(home)).systemTop().size(), 1u);
}

// With the macOS names on Linux, /home would be a system folder and every user file would need
// the library area; the Linux table keeps the user's folders out of the system ones.
TEST(ListAreas, TheLinuxTableInAScanOfTheWholeDisk) {
    const std::string ann = "/home/ann";
    const ScanTree tree = PathTree("/")
                              .file("home/ann/x")
                              .file("home/ann/.local/share/Trash/files/old.iso")
                              .file("usr/x")
                              .file("opt/y")
                              .file("media/usb/z")
                              .file("srv/data/w")
                              .build();
    const ListAreas areas(tree, ann, {}, linuxTable(ann));
    // The trash node is the inner files folder, where the deleted items lie, and not Trash itself.
    EXPECT_EQ(areas.trash(), nodeAt(tree, "home/ann/.local/share/Trash/files"));
    EXPECT_EQ(areas.ownArea(nodeAt(tree, "home")), none);
    EXPECT_EQ(areas.ownArea(nodeAt(tree, "usr")), library);
    // With this home srv is a system folder; the last check reads the same tree with a home in
    // /srv and expects the opposite.
    EXPECT_EQ(areas.ownArea(nodeAt(tree, "srv")), library);
    EXPECT_EQ(areas.ownArea(nodeAt(tree, "home/ann/.local")), library);
    EXPECT_FALSE(areas.isInSystemFolders(nodeAt(tree, "home/ann/x")));
    EXPECT_FALSE(areas.isInSystemFolders(nodeAt(tree, "media/usb/z")));
    EXPECT_TRUE(areas.isInSystemFolders(nodeAt(tree, "usr/x")));
    EXPECT_TRUE(areas.isInSystemFolders(nodeAt(tree, "opt/y")));

    // A home outside /home makes its own first component a user folder.
    const ListAreas srvHome(tree, "/srv/data", {}, linuxTable("/srv/data"));
    EXPECT_FALSE(srvHome.isInSystemFolders(nodeAt(tree, "srv/data/w")));
}

} // namespace
