/*
 * Runs DuplicateFinder over small trees and checks which files it compares, how it orders groups
 * and copies, and what it counts and reports on the way. Most tests go through FinderRun, whose
 * FakeHasher keeps a list of its calls, so a test can show that a file was not read. The search
 * makes two passes: a sampled digest of each file that shares its length with another, then a full
 * digest of those whose samples agree. GatedHasher holds reads open to observe parallel reading
 * and cancelling, and the last test hashes real files.
 */
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "FakeHasher.h"
#include "PathTreeFixture.h"
#include "Tarnwick/duplicates/DuplicateFinder.h"
#include "Tarnwick/duplicates/SHA256ContentHasher.h"
#include "Tarnwick/platform/DeviceNumber.h"
#include "Tarnwick/support/Sha256.h"
#include "Tarnwick/model/ScanTree.h"

using namespace Tarnwick;
using Tarnwick::testing::FakeHasher;
using Tarnwick::testing::PathTreeFixture;

namespace {

using Paths = std::vector<std::string>;

constexpr NodeFlags none{};

// One search over a fixture tree with a fake hasher; files of 1 byte and more are candidates.
struct FinderRun {
    // Shared with the finder, so that a test can set contents and failures before a run and look
    // at the calls after it.
    std::shared_ptr<FakeHasher> hasher = std::make_shared<FakeHasher>();
    InsightSettings settings = [] {
        InsightSettings value;
        value.duplicateMinBytes = 1;
        return value;
    }();
    UserFolderTable folders = UserFolderTable::macOS("/Users/me");
    std::vector<std::string> extraSynced;
    // Grows over several runs; a test that wants the progress of the second run alone has to clear
    // it in between.
    std::vector<DuplicateProgress> progress;
    ProtectedPathTable protectedPaths = ProtectedPathTable::macOS();

    // Built anew for each run, so a field changed between two runs takes effect in the next.
    DuplicateFinder finder() const {
        return DuplicateFinder(hasher, settings, folders, extraSynced, DuplicateFinder::sharedClutterRules(),
                               protectedPaths);
    }

    DuplicateReport run(const ScanTree& tree, std::optional<int32_t> scope = std::nullopt, bool cloud = false,
                        SearchArea including = {}) {
        auto report = finder().find(tree, scope, cloud, including,
                                    [this](const DuplicateProgress& value) { progress.push_back(value); });
        EXPECT_TRUE(report.has_value());
        // A cancelled search has already failed the test at this point; the empty report just lets
        // the remaining checks run without reading a missing value.
        return report.value_or(DuplicateReport{});
    }
};

std::vector<Paths> groupPaths(const ScanTree& tree, const DuplicateReport& report) {
    std::vector<Paths> groups;
    for (const DuplicateGroup& group : report.groups) {
        Paths paths;
        // Keeps the order of the report, in which the first member of a group is the copy to keep.
        // Tests that compare these lists therefore check that choice as well.
        for (const int32_t member : group.members) paths.push_back(tree.fullPath(member));
        groups.push_back(paths);
    }
    return groups;
}

// The members of the one group of identical files, or nothing.
Paths onlyGroup(const ScanTree& tree, const DuplicateReport& report) {
    const auto groups = groupPaths(tree, report);
    // More than one group fails the test but still returns the first, so the caller's comparison
    // shows what was found.
    EXPECT_LE(groups.size(), 1u);
    return groups.empty() ? Paths{} : groups.front();
}

TEST(DuplicateFinder, NothingIsReadWhenNoTwoCandidatesShareALength) {
    PathTreeFixture fixture("/Users/me");
    fixture.file("/Users/me/Documents/a", 10);
    fixture.file("/Users/me/Documents/b", 11);
    const ScanTree tree = fixture.build();
    FinderRun run;
    const DuplicateReport report = run.run(tree);
    EXPECT_TRUE(run.hasher->calls().empty());
    // The start and the step between the passes are reported even when there is nothing to do, so
    // a listener gets both calls with zero candidates.
    EXPECT_EQ(run.progress, (std::vector<DuplicateProgress>{{0, 0, 0}, {0, 0, 0}}));
    EXPECT_TRUE(report.groups.empty());
    EXPECT_EQ(report.bytesHashed, 0u);
    EXPECT_EQ(report.generation, tree.generation());
}

TEST(DuplicateFinder, KeepsTheCopyOutsideDownloadsAndTheBinWhateverTheDates) {
    struct Case {
        const char* name;
        UserFolderTable folders;
        std::string kept;
        std::string removable;
    };
    // The table decides, not the name of a folder: in the third case Fetched is the downloads
    // folder, so the copy in a folder called Downloads is the one that stays.
    const std::vector<Case> cases{
        {"macOS Downloads", UserFolderTable::macOS("/Users/me"), "/Users/me/Documents/a", "/Users/me/Downloads/a"},
        {"macOS Bin", UserFolderTable::macOS("/Users/me"), "/Users/me/Documents/a", "/Users/me/.Trash/a"},
        {"Linux Downloads", UserFolderTable{"/Users/me", {"home"}, "/Users/me/.local/share/Trash/files", "/Users/me/Fetched", {}},
         "/Users/me/Downloads/a", "/Users/me/Fetched/a"},
        {"Linux Bin", UserFolderTable{"/Users/me", {"home"}, "/Users/me/.local/share/Trash/files", "/Users/me/Fetched", {}},
         "/Users/me/Documents/a", "/Users/me/.local/share/Trash/files/a"},
    };
    for (const Case& c : cases) {
        PathTreeFixture fixture("/Users/me");
        // The removable copy is the older one. Age alone would keep it, so the expected order can
        // only come from where the copies lie.
        fixture.file(c.removable, {100, none, {10, 0}});
        fixture.file(c.kept, {100, none, {20, 0}}); // newer, still kept
        const ScanTree tree = fixture.build();
        FinderRun run;
        run.folders = c.folders;
        const DuplicateReport report = run.run(tree);
        EXPECT_EQ(onlyGroup(tree, report), (Paths{c.kept, c.removable})) << c.name;
    }
}

TEST(DuplicateFinder, KeepsTheOlderCopyThenTheSmallerPath) {
    PathTreeFixture fixture("/Users/me");
    // Both times fall in second 20 and differ by one nanosecond, so comparing whole seconds would
    // leave this pair to be settled by path, with A/new wrongly first.
    fixture.file("/Users/me/A/new", {100, none, {20, 5}});
    fixture.file("/Users/me/B/old", {100, none, {20, 4}});
    fixture.file("/Users/me/C/same-b", {200, none, {7, 7}});
    // Added after same-b and with the same time, so neither the order of adding nor the age
    // explains why it comes first.
    fixture.file("/Users/me/C/same-a", {200, none, {7, 7}});
    const ScanTree tree = fixture.build();
    FinderRun run;
    const auto groups = groupPaths(tree, run.run(tree));
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0], (Paths{"/Users/me/C/same-a", "/Users/me/C/same-b"}));
    EXPECT_EQ(groups[1], (Paths{"/Users/me/B/old", "/Users/me/A/new"}));
}

TEST(DuplicateFinder, KeepsTheCopyOutsideSyncedFoldersAndNamesTheSyncedOnes) {
    PathTreeFixture fixture("/Users/me");
    const int32_t synced = fixture.file("/Users/me/Library/Mobile Documents/com~apple~Notes/a", {100, none, {1, 0}});
    fixture.file("/Users/me/Dropbox/b", {100, none, {2, 0}});
    // The newest of the three and still the copy to keep: lying outside the synced folders counts
    // before age. The two synced copies then follow with the older one first.
    fixture.file("/Users/me/Documents/a", {100, none, {3, 0}});
    const ScanTree tree = fixture.build();
    FinderRun run;
    // This folder counts as synced only because it is listed here; the other one is recognised
    // without being named.
    run.extraSynced = {"/Users/me/Dropbox"};
    const DuplicateReport report = run.run(tree);
    ASSERT_EQ(report.groups.size(), 1u);
    EXPECT_EQ(onlyGroup(tree, report), (Paths{"/Users/me/Documents/a", "/Users/me/Library/Mobile Documents/com~apple~Notes/a",
                                              "/Users/me/Dropbox/b"}));
    const int32_t syncedNode = *tree.nodeAtPath("/Users/me/Library/Mobile Documents/com~apple~Notes/a");
    const int32_t dropboxNode = *tree.nodeAtPath("/Users/me/Dropbox/b");
    EXPECT_EQ(report.groups[0].syncedMembers, (std::unordered_set<int32_t>{syncedNode, dropboxNode}));
    (void)synced;
}

TEST(DuplicateFinder, FilesSharingOnlyTheirEndsAreReadTwiceAndFormNoGroup) {
    PathTreeFixture fixture("/Users/me");
    const uint64_t length = 300'000;
    fixture.file("/Users/me/a", length);
    fixture.file("/Users/me/b", length);
    const ScanTree tree = fixture.build();
    FinderRun run;
    std::string a(length, 'x');
    std::string b = a;
    // The samples cover bytes 0 to 65,535 and 234,464 to 299,999. Byte 150,000 lies between them,
    // so both files pass the first round and only the full digest tells them apart.
    b[150'000] = 'y';
    run.hasher->contents = {{"/Users/me/a", a}, {"/Users/me/b", b}};
    const DuplicateReport report = run.run(tree);
    EXPECT_TRUE(report.groups.empty());
    // Two samples of 131,072 bytes and two whole files of 300,000 make 862,144. The bytes of the
    // first pass are counted again in the second.
    EXPECT_EQ(report.bytesHashed, 2 * 131'072 + 2 * length);
    EXPECT_EQ(run.hasher->calls().size(), 4u);
}

TEST(DuplicateFinder, SmallIdenticalFilesAreReadWholeInBothPasses) {
    PathTreeFixture fixture("/Users/me");
    fixture.file("/Users/me/a", 100'000);
    fixture.file("/Users/me/b", 100'000);
    const ScanTree tree = fixture.build();
    FinderRun run;
    // The minimum equals the file size, so a file of exactly that length must still be a
    // candidate.
    run.settings.duplicateMinBytes = 100'000;
    const DuplicateReport report = run.run(tree);
    EXPECT_EQ(report.groups.size(), 1u);
    // 100,000 is less than the two windows of 65,536 together, so the sample is the whole file:
    // two files, read twice, 100,000 bytes each time.
    EXPECT_EQ(report.bytesHashed, 400'000u);
    EXPECT_EQ(report.groups[0].sizePerCopy, 100'000u);
    EXPECT_EQ(report.groups[0].id.bytes.size(), 32u);
}

// Puts one copy of the same content at each path and a reference copy in ~/Documents: the group
// then lists exactly the searched paths.
Paths searchedAmong(const std::string& root, const Paths& places, std::optional<std::string> scope, SearchArea including,
                    UserFolderTable folders, const std::string& reference = "/Users/me/Documents/reference",
                    NodeFlags packageAt = none, const std::string& packagePath = "",
                    ProtectedPathTable protectedPaths = ProtectedPathTable::macOS()) {
    PathTreeFixture fixture(root);
    if (!packagePath.empty()) fixture.folder(packagePath, packageAt);
    // All files are 500 bytes long and no contents are set for them in the fake hasher, so those
    // that are searched form a single group. A file found alone forms none, so an empty result can
    // also mean that just one was searched.
    fixture.file(reference, 500);
    for (const std::string& place : places) fixture.file(place, 500);
    const ScanTree tree = fixture.build();
    FinderRun run;
    run.folders = std::move(folders);
    run.protectedPaths = std::move(protectedPaths);
    // A scope that is not in the tree turns into no scope and searches the default area, so a
    // mistyped path here would not show up as an error.
    const std::optional<int32_t> scopeNode = scope ? tree.nodeAtPath(*scope) : std::nullopt;
    Paths found = onlyGroup(tree, run.run(tree, scopeNode, false, including));
    // Sorting drops the order of keeping, which these tests don't look at. The expected lists have
    // to be in byte order: a dot before capitals, capitals before small letters.
    std::sort(found.begin(), found.end());
    return found;
}

TEST(DuplicateFinder, TheDefaultAreaLeavesOutLibraryAndHiddenFoldersButNotTheBinOrSyncedFolders) {
    const Paths places{
        "/Users/me/.config/a",
        "/Users/me/Library/Application Support/a",
        "/Users/me/.Trash/a",
        "/Users/me/Library/CloudStorage/Drive/a",
        "/Users/me/Library/Mobile Documents/a",
        "/Users/me/Library/Containers/app/a",
        "/Users/me/Library/Group Containers/group/a",
        "/Users/me/Documents/.hidden-file",
        "/Users/me/Projects/app/__pycache__/a.pyc",
        "/Users/me/Library/top-level-file",
    };
    const auto folders = UserFolderTable::macOS("/Users/me");
    // Six of eleven. A hidden name leaves out a folder, not a file, so .hidden-file stays in, as
    // does a file lying directly in Library. The bin is searched although its name begins with a
    // dot.
    EXPECT_EQ(searchedAmong("/Users/me", places, std::nullopt, {}, folders),
              (Paths{"/Users/me/.Trash/a", "/Users/me/Documents/.hidden-file", "/Users/me/Documents/reference",
                     "/Users/me/Library/CloudStorage/Drive/a", "/Users/me/Library/Mobile Documents/a",
                     "/Users/me/Library/top-level-file"}));
    // The library area adds two files, those below .config and Application Support, which makes
    // eight. The __pycache__ file is still missing because clutter is an area of its own.
    EXPECT_EQ(searchedAmong("/Users/me", places, std::nullopt, SearchArea::library, folders),
              (Paths{"/Users/me/.Trash/a", "/Users/me/.config/a", "/Users/me/Documents/.hidden-file",
                     "/Users/me/Documents/reference", "/Users/me/Library/Application Support/a",
                     "/Users/me/Library/CloudStorage/Drive/a", "/Users/me/Library/Mobile Documents/a",
                     "/Users/me/Library/top-level-file"}));
    // Eight and the __pycache__ file. The two files not found out of eleven are those in
    // Containers and Group Containers.
    EXPECT_EQ(searchedAmong("/Users/me", places, std::nullopt, SearchArea({SearchArea::library, SearchArea::clutter}),
                            folders)
                  .size(),
              9u); // clutter too; the containers never
}

TEST(DuplicateFinder, OnLinuxTheBinIsSearchedWhereTheTableHasIt) {
    const UserFolderTable folders{"/Users/me", {"home", "media"}, "/Users/me/.local/share/Trash/files",
                                  "/Users/me/Downloads", {}};
    const Paths places{
        "/Users/me/.local/share/Trash/files/a",
        "/Users/me/.local/share/Trash/files/deeper/b",
        "/Users/me/.local/share/Trash/info-file",
        "/Users/me/.local/share/app/a",
        "/Users/me/.local/file",
        "/Users/me/.cache/a",
    };
    // The bin lies below the hidden .local, so the search has to go down through that folder
    // without taking the other files it meets on the way, such as info-file beside the bin.
    EXPECT_EQ(searchedAmong("/Users/me", places, std::nullopt, {}, folders),
              (Paths{"/Users/me/.local/share/Trash/files/a", "/Users/me/.local/share/Trash/files/deeper/b",
                     "/Users/me/Documents/reference"}));
    // All six places and the reference: with the library area, hidden folders are searched like
    // others.
    EXPECT_EQ(searchedAmong("/Users/me", places, std::nullopt, SearchArea::library, folders).size(), 7u);
}

UserFolderTable annFolders() {
    return UserFolderTable{.home = "/home/ann",
                           .userTopLevelNames = {"home", "media", "mnt"},
                           .bin = "/home/ann/.local/share/Trash/files",
                           .downloads = "/home/ann/Downloads",
                           .libraryFolders = {"/home/ann/data", "/home/ann/.config"}};
}

// The folder /home/ann/data is not hidden, so only its entry among the table's library folders can
// keep its files out.
TEST(DuplicateFinder, OnLinuxTheBinTheXdgFoldersAndFlatpakDataAreLeftOutByDefault) {
    const Paths places{
        "/home/ann/data/a",
        "/home/ann/data/deeper/b",
        "/home/ann/.local/share/Trash/files/a",
        "/home/ann/.var/app/org.example.Player/a",
        "/home/ann/Videos/a",
    };
    const std::string reference = "/home/ann/Documents/reference";
    // The folder around the bin is given to the protected table here. With it the default area
    // passes over the bin, which the previous test, using the macOS table, still searches.
    const ProtectedPathTable bin = ProtectedPathTable::linux("/home/ann", {}, {}, {"/home/ann/.local/share/Trash"});
    EXPECT_EQ(searchedAmong("/home/ann", places, std::nullopt, {}, annFolders(), reference, none, "", bin),
              (Paths{"/home/ann/Documents/reference", "/home/ann/Videos/a"}));
    // The library area brings back the bin and the data folder, but not the file below .var/app,
    // which stays out in both searches.
    EXPECT_EQ(searchedAmong("/home/ann", places, std::nullopt, SearchArea::library, annFolders(), reference, none, "", bin),
              (Paths{"/home/ann/.local/share/Trash/files/a", "/home/ann/Documents/reference", "/home/ann/Videos/a",
                     "/home/ann/data/a", "/home/ann/data/deeper/b"}));
}

TEST(DuplicateFinder, WhatTheBinRefusesIsSearchedOnlyWithTheLibraryAreaScopeOrNot) {
    const ProtectedPathTable table = ProtectedPathTable::linux("/home/ann", {}, {}, {});
    const Paths copies{"/usr/lib/x86_64-linux-gnu/libpython3.12.so.1.0", "/usr/lib/python3.12/config/libpython3.12.so"};
    const std::string reference = "/usr/share/doc/reference";
    struct Case {
        const char* root;
        std::optional<std::string> scope;
        SearchArea including;
        size_t found;
    };
    // With the library area, /usr gives the two libraries and the reference; the scope /usr/lib
    // gives two, since the reference lies in /usr/share. Naming a scope doesn't lift the
    // protection: without the library area the count is 0 there as well.
    const Case cases[] = {
        {"/usr", std::nullopt, {}, 0},
        {"/usr", std::nullopt, SearchArea::library, 3},
        {"/usr", "/usr/lib", {}, 0},
        {"/usr", "/usr/lib", SearchArea::library, 2},
        {"/", std::nullopt, {}, 0},
        {"/", std::nullopt, SearchArea::library, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(searchedAmong(c.root, copies, c.scope, c.including, annFolders(), reference, none, "", table).size(),
                  c.found)
            << c.root << " " << c.scope.value_or("no scope") << " " << c.including.rawValue;
    }
    // A file directly in the root of the disk is the system's too; one below a user's folder is not.
    EXPECT_EQ(searchedAmong("/", {"/stray", "/home/bob/Projects/a"}, std::nullopt, {}, annFolders(),
                            "/home/bob/Projects/reference", none, "", table),
              (Paths{"/home/bob/Projects/a", "/home/bob/Projects/reference"}));
}

TEST(DuplicateFinder, AScopeSearchesEverythingBelowItButPackagesAndContainers) {
    const auto folders = UserFolderTable::macOS("/Users/me");
    const Paths places{
        "/Users/me/Library/.hidden/a",
        "/Users/me/Library/Caches/a",
        "/Users/me/Library/Caches/__pycache__/a.pyc",
        "/Users/me/Library/Containers/app/a",
        "/Users/me/Library/Group Containers/g/a",
        "/Users/me/Library/Tool.app/Contents/a",
    };
    // With a scope, hidden folders, caches and clutter are searched without asking for an area.
    // Only the two container files and the one inside the package are missing.
    EXPECT_EQ(searchedAmong("/Users/me", places, "/Users/me/Library", {}, folders, "/Users/me/Library/reference",
                            NodeFlags::package, "/Users/me/Library/Tool.app"),
              (Paths{"/Users/me/Library/.hidden/a", "/Users/me/Library/Caches/__pycache__/a.pyc",
                     "/Users/me/Library/Caches/a", "/Users/me/Library/reference"}));
    // The two files in this container would match each other. The scope is the container's own
    // folder, so pointing the search straight at it must not open it either.
    EXPECT_TRUE(searchedAmong("/Users/me", {"/Users/me/Library/Containers/app/b"}, "/Users/me/Library/Containers/app", {},
                              folders, "/Users/me/Library/Containers/app/a")
                    .empty());
    // The same for a package: the flag is checked on the scope itself, not just on folders met
    // below it.
    EXPECT_TRUE(searchedAmong("/Users/me", {"/Users/me/Tool.app/b"}, "/Users/me/Tool.app", {}, folders,
                              "/Users/me/Tool.app/a", NodeFlags::package, "/Users/me/Tool.app")
                    .empty());
}

TEST(DuplicateFinder, AWholeDiskWithoutTheHomeFolderLeavesOutSystemAndHiddenFolders) {
    const Paths places{"/System/Volumes/Data/Library/a", "/System/Volumes/Data/private/var/a",
                       "/System/Volumes/Data/Volumes/Disk/a", "/System/Volumes/Data/.hidden/a",
                       "/System/Volumes/Data/Users/other/.config/a"};
    // A home that is not in the tree, so the search has to treat the tree as a whole disk and not
    // as somebody's home.
    const auto folders = UserFolderTable::macOS("/Users/nobody-here");
    const std::string reference = "/System/Volumes/Data/Users/other/Documents/reference";
    // Another user's Documents and a mounted disk remain. Library and private go as system
    // folders, and the hidden folders go both at the top and inside the other user's home.
    EXPECT_EQ(searchedAmong("/System/Volumes/Data", places, std::nullopt, {}, folders, reference),
              (Paths{"/System/Volumes/Data/Users/other/Documents/reference", "/System/Volumes/Data/Volumes/Disk/a"}));
    // All five places and the reference: the library area lifts each of these exclusions.
    EXPECT_EQ(searchedAmong("/System/Volumes/Data", places, std::nullopt, SearchArea::library, folders, reference).size(),
              6u);
    // A Linux table names its own top-level user folders.
    const UserFolderTable linuxFolders{"/home/nobody", {"home", "media", "mnt"}, "/home/nobody/.local/share/Trash/files",
                                       "/home/nobody/Downloads", {}};
    // This table names home, media and mnt, so /Users is no user folder here and its file is left
    // out just like the one in /usr.
    EXPECT_EQ(searchedAmong("/", {"/usr/share/a", "/media/disk/a", "/Users/a"}, std::nullopt, {}, linuxFolders,
                            "/home/someone/reference"),
              (Paths{"/home/someone/reference", "/media/disk/a"}));
}

TEST(DuplicateFinder, DefaultAreaTellsWhatASearchWithoutAScopeCovers) {
    PathTreeFixture home("/Users/me");
    home.file("/Users/me/a", 1);
    PathTreeFixture disk("/System/Volumes/Data");
    PathTreeFixture root("/");
    PathTreeFixture other("/Volumes/Disk");
    // The home is passed with a slash at the end and the tree's root has none; the two must still
    // count as the same folder.
    EXPECT_EQ(DuplicateFinder::defaultArea(home.build(), "/Users/me/"),
              DuplicateFinder::DefaultArea::homeExceptLibraryAndHidden);
    EXPECT_EQ(DuplicateFinder::defaultArea(disk.build(), "/Users/me"),
              DuplicateFinder::DefaultArea::wholeDiskExceptSystemAndHidden);
    EXPECT_EQ(DuplicateFinder::defaultArea(root.build(), "/Users/me"),
              DuplicateFinder::DefaultArea::wholeDiskExceptSystemAndHidden);
    // The root is neither the home nor the top of a disk known as a system's, so only hidden
    // folders are left out.
    EXPECT_EQ(DuplicateFinder::defaultArea(other.build(), "/Users/me"), DuplicateFinder::DefaultArea::wholeScanExceptHidden);
}

TEST(DuplicateFinder, CloudOnlyFilesAreMatchedByNameAndSizeAndNeverRead) {
    PathTreeFixture fixture("/Users/me");
    fixture.file("/Users/me/A/movie.mov", 5000, NodeFlags::cloudOnly);
    // A file whose residency is unknown is handled like a cloud-only one, because reading it might
    // fetch it. It can therefore be paired with A by name and size.
    fixture.file("/Users/me/B/movie.mov", 5000, NodeFlags::residencyUnknown);
    fixture.file("/Users/me/C/movie.mov", 5000); // local: never grouped with the cloud files
    // These two agree in name and size but lie below the minimum of 100, which holds for cloud
    // files as well.
    fixture.file("/Users/me/D/small.mov", 10, NodeFlags::cloudOnly);
    fixture.file("/Users/me/E/small.mov", 10, NodeFlags::cloudOnly);
    const ScanTree tree = fixture.build();
    FinderRun run;
    run.settings.duplicateMinBytes = 100;
    const DuplicateReport withCloud = run.run(tree, std::nullopt, true);
    ASSERT_EQ(withCloud.possible.size(), 1u);
    EXPECT_EQ(withCloud.possible[0].name, "movie.mov");
    EXPECT_EQ(withCloud.possible[0].size, 5000u);
    EXPECT_EQ(withCloud.possible[0].members,
              (std::vector<int32_t>{*tree.nodeAtPath("/Users/me/A/movie.mov"), *tree.nodeAtPath("/Users/me/B/movie.mov")}));
    // C is the only file that may be read, and one file has nothing to be compared with.
    EXPECT_TRUE(withCloud.groups.empty());
    EXPECT_TRUE(run.hasher->calls().empty());
    EXPECT_TRUE(run.run(tree, std::nullopt, false).possible.empty());
}

TEST(DuplicateFinder, WithNoMinimumEmptyFilesFormOneGroupThatFreesNothing) {
    PathTreeFixture fixture("/Users/me");
    fixture.file("/Users/me/a", 0);
    fixture.file("/Users/me/b/c", 0);
    fixture.file("/Users/me/d", 0);
    const ScanTree tree = fixture.build();
    FinderRun run;
    // Only a minimum of 0 lets empty files in. They all have the same length and the same digest,
    // so they must end up together in one group.
    run.settings.duplicateMinBytes = 0;
    const DuplicateReport report = run.run(tree);
    ASSERT_EQ(report.groups.size(), 1u);
    EXPECT_EQ(report.groups[0].members.size(), 3u);
    EXPECT_EQ(report.groups[0].duplicateAllocated, 0u);
}

TEST(DuplicateFinder, HardLinkedCopiesFreeNothingAndSortAfterGroupsThatDo) {
    PathTreeFixture fixture("/Users/me");
    fixture.file("/Users/me/linked/a", {100, NodeFlags::multipleLinks, {1, 0}});
    fixture.file("/Users/me/linked/b", {100, NodeFlags::multipleLinks, {2, 0}});
    // The oldest copy, so the one to keep; only b and c are left to count as removable.
    fixture.file("/Users/me/shared/a", {50, NodeFlags::mayShareStorage, {1, 0}});
    fixture.file("/Users/me/shared/b", {50, none, {2, 0}, 4096});
    fixture.file("/Users/me/shared/c", {50, NodeFlags::mayShareStorage, {3, 0}, 4096});
    fixture.file("/Users/me/ignored-link", 100, NodeFlags::hardLink);
    const ScanTree tree = fixture.build();
    FinderRun run;
    const DuplicateReport report = run.run(tree);
    ASSERT_EQ(report.groups.size(), 2u);
    // Only b counts. c has 4,096 bytes allocated too but may share them with another file, so it
    // sets hasSharedStorage instead of raising the sum to 8,192.
    EXPECT_EQ(report.groups[0].duplicateAllocated, 4096u);
    EXPECT_TRUE(report.groups[0].hasSharedStorage);
    // Removing one name of a file with several links need not free its data, so these copies add
    // 0. That puts the group last although its files are larger, 100 bytes against 50.
    EXPECT_EQ(report.groups[1].duplicateAllocated, 0u);
    EXPECT_FALSE(report.groups[1].hasSharedStorage);
    EXPECT_EQ(report.groups[1].members.size(), 2u); // the secondary link is never a candidate
}

TEST(DuplicateFinder, PackagesLinksAndSpecialFilesAreNeverCandidates) {
    PathTreeFixture fixture("/Users/me");
    fixture.folder("/Users/me/App.app", NodeFlags::package);
    fixture.file("/Users/me/App.app/Contents/a", 100);
    fixture.file("/Users/me/link", 100, NodeFlags::symlink);
    fixture.file("/Users/me/fifo", 100, NodeFlags::special);
    fixture.file("/Users/me/unreadable", 100, NodeFlags::unreadable);
    // An ordinary file of the same length. If one of the others were let in as a candidate, the
    // two would share a length and the hasher would be called.
    fixture.file("/Users/me/only", 100);
    const ScanTree tree = fixture.build();
    FinderRun run;
    EXPECT_TRUE(run.run(tree).groups.empty());
    EXPECT_TRUE(run.hasher->calls().empty());
}

TEST(DuplicateFinder, UnstableAndUnreadableFilesAreLeftOutAndCounted) {
    PathTreeFixture fixture("/Users/me");
    for (const char* name : {"a", "b", "c", "d", "e"}) fixture.file(std::string("/Users/me/") + name, 100);
    const ScanTree tree = fixture.build();
    FinderRun run;
    run.hasher->failures = {{"/Users/me/a", HashError::unstable()}, {"/Users/me/b", HashError::unreadable(EACCES)},
                            {"/Users/me/c", HashError::notLocal()}};
    // These failures appear only in the full pass, so d gets through the samples with e and drops
    // out afterwards.
    run.hasher->fullFailures = {{"/Users/me/d", HashError::unstable()}};
    const DuplicateReport report = run.run(tree);
    EXPECT_TRUE(report.groups.empty()); // only e is left
    // Counts a from the first pass and d from the second. The unreadable b and the c that is not
    // local are left out as well but not counted here.
    EXPECT_EQ(report.skippedUnstable, 2);
    run.hasher->fullFailures.clear();
    run.progress.clear();
    const DuplicateReport second = run.run(tree);
    // With its failure cleared, d is matched with e, which shows that nothing of the first run is
    // carried over.
    EXPECT_EQ(onlyGroup(tree, second), (Paths{"/Users/me/d", "/Users/me/e"}));
    EXPECT_EQ(second.skippedUnstable, 1);
}

TEST(DuplicateFinder, ProgressCountsEveryFileOnceAndNeverGoesBack) {
    PathTreeFixture fixture("/Users/me");
    fixture.file("/Users/me/a", 100);
    fixture.file("/Users/me/b", 100);
    fixture.file("/Users/me/c", 100);
    fixture.file("/Users/me/x", 7);
    fixture.file("/Users/me/y", 7);
    const ScanTree tree = fixture.build();
    FinderRun run;
    // c has the length of a and b but other bytes, and y has the length of x, which fails. Only a
    // and b are therefore left for the second pass.
    run.hasher->contents = {{"/Users/me/c", std::string(100, 'c')}, {"/Users/me/y", std::string(7, 'y')}};
    run.hasher->failures = {{"/Users/me/x", HashError::unstable()}};
    const DuplicateReport report = run.run(tree);
    ASSERT_GE(run.progress.size(), 2u);
    EXPECT_EQ(run.progress.front(), (DuplicateProgress{5, 0, 0}));
    // The first pass reads three files of 100 bytes and y with 7, nothing for x; the second reads
    // a and b again. That makes 507, while each file still counts once as done.
    EXPECT_EQ(run.progress.back(), (DuplicateProgress{5, 5, 300 + 7 + 200}));
    for (size_t i = 1; i < run.progress.size(); ++i) {
        EXPECT_GE(run.progress[i].candidatesDone, run.progress[i - 1].candidatesDone);
        EXPECT_GE(run.progress[i].bytesHashed, run.progress[i - 1].bytesHashed);
    }
    // First pass: one call per result (4 successes, 1 failure); between the passes one; second pass two.
    EXPECT_EQ(run.progress.size(), 1u + 5u + 1u + 2u);
    // Entry 0 is the start and entries 1 to 5 are the results of the first pass, so this is the
    // call between the passes. c, x and y are settled by then; a and b are done only after their
    // full digest.
    EXPECT_EQ(run.progress[6], (DuplicateProgress{5, 3, 307}));
    EXPECT_EQ(report.skippedUnstable, 1);
}

// Blocks every read until the test lets it end, one at a time.
class GatedHasher : public FakeHasher {
public:
    void release() {
        std::lock_guard lock(mutex_);
        ++released_;
        // All waiters are woken, because the test and the blocked reads wait on the same variable
        // for different conditions; waking a single one could pick a thread that has to go on
        // waiting.
        changed_.notify_all();
    }
    // Waits until `count` reads have started.
    void waitForStarts(size_t count) {
        std::unique_lock lock(mutex_);
        // The count covers all reads since the hasher was made, not those running now, so later
        // passes have to add the reads that came before.
        changed_.wait(lock, [&] { return started_ >= count; });
    }
    size_t running() const {
        std::lock_guard lock(mutex_);
        return running_;
    }
    size_t mostAtOnce() const {
        std::lock_guard lock(mutex_);
        return mostAtOnce_;
    }

protected:
    void started(const HashTarget&) const override {
        std::unique_lock lock(mutex_);
        ++started_;
        ++running_;
        mostAtOnce_ = std::max(mostAtOnce_, running_);
        changed_.notify_all();
        // Tickets go out in order of arrival and the number released only grows, so the nth
        // release ends the nth read. A release given before its read arrives is not lost: that
        // read passes straight through.
        const size_t ticket = ++tickets_;
        changed_.wait(lock, [&] { return released_ >= ticket; });
        --running_;
    }

private:
    // Mutable, because the hook started() is const and yet has to count and lock.
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    mutable size_t started_ = 0, running_ = 0, mostAtOnce_ = 0, tickets_ = 0, released_ = 0;
};

TEST(DuplicateFinder, ReadsAtMostFourFilesAtOnceStartedInListOrder) {
    PathTreeFixture fixture("/Users/me");
    Paths expected;
    for (int i = 0; i < 10; ++i) {
        const std::string path = "/Users/me/f" + std::to_string(i);
        fixture.file(path, 100);
        expected.push_back(path);
    }
    const ScanTree tree = fixture.build();
    auto gated = std::make_shared<GatedHasher>();
    InsightSettings settings;
    settings.duplicateMinBytes = 1;
    const DuplicateFinder finder(gated, settings, UserFolderTable::macOS("/Users/me"), {}, nullptr,
                                 ProtectedPathTable::macOS());
    std::optional<DuplicateReport> report;
    // The search blocks in the gated reads, so it needs a thread of its own while the test lets
    // them go. The report is written there and must not be looked at before the join.
    std::jthread search([&] { report = finder.find(tree, std::nullopt, false, {}, nullptr).value(); });
    // Each pass: four start, then each ending read lets exactly the next one start.
    for (size_t pass = 0; pass < 2; ++pass) {
        const size_t base = pass * 10;
        gated->waitForStarts(base + 4);
        // Gives a fifth read the time to start, if the finder allowed one; checked at once, the
        // count could be 4 merely because the fifth was still on its way.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(gated->running(), 4u);
        for (size_t ended = 1; ended <= 10; ++ended) {
            gated->release();
            // Four of ten files start by themselves, so only the first six releases bring on
            // another. Waiting after the seventh would wait for a start that this pass doesn't
            // have.
            if (ended <= 6) gated->waitForStarts(base + 4 + ended);
        }
    }
    search.join();
    EXPECT_EQ(gated->mostAtOnce(), 4u);
    const auto calls = gated->calls();
    ASSERT_EQ(calls.size(), 20u);
    // Node order, the tree's breadth-first order. The first four of a pass start together, so they
    // may reach the hasher in any order among themselves; every later one starts alone.
    std::vector<std::string> started;
    for (size_t i = 0; i < 20; ++i) {
        started.push_back(calls[i].path);
        // All ten samples come before the first full read: the second pass starts only when the
        // first is complete.
        EXPECT_EQ(calls[i].sampled, i < 10);
    }
    // Sorts just the first four of each pass. The other six stay as they came, so the comparison
    // below still proves their order.
    for (const size_t base : {size_t(0), size_t(10)}) std::sort(started.begin() + long(base), started.begin() + long(base) + 4);
    for (size_t i = 0; i < 20; ++i) EXPECT_EQ(started[i], expected[i % 10]) << i;
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(report->groups.size(), 1u);
}

TEST(DuplicateFinder, CancellingDuringTheSecondPassGivesNoReport) {
    PathTreeFixture fixture("/Users/me");
    for (int i = 0; i < 12; ++i) fixture.file("/Users/me/f" + std::to_string(i), 100);
    const ScanTree tree = fixture.build();
    auto gated = std::make_shared<GatedHasher>();
    InsightSettings settings;
    settings.duplicateMinBytes = 1;
    const DuplicateFinder finder(gated, settings, UserFolderTable::macOS("/Users/me"), {}, nullptr,
                                 ProtectedPathTable::macOS());
    std::stop_source stop;
    std::optional<std::expected<DuplicateReport, DuplicateFinder::Cancelled>> outcome;
    std::jthread search([&] { outcome = finder.find(tree, std::nullopt, false, {}, nullptr, stop.get_token()); });
    gated->waitForStarts(4);
    // Twelve releases in advance let the whole first pass run through without the test following
    // each read.
    for (int i = 0; i < 12; ++i) gated->release();
    gated->waitForStarts(12 + 4); // the second pass is reading
    stop.request_stop();
    // Reads that have begun are not broken off by the stop. Without these releases they would stay
    // blocked and the join would never return.
    for (int i = 0; i < 4; ++i) gated->release();
    search.join();
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(*outcome, std::unexpected(DuplicateFinder::Cancelled{}));
    // Twelve samples and the four full reads under way at the stop; the other eight files were not
    // opened any more.
    EXPECT_EQ(gated->calls().size(), 16u); // nothing started after the stop
}

} // namespace

namespace {

// The search with the system hasher over files on disk, recorded as a scan would record them.
TEST(DuplicateFinder, OnDiskAFileEditedSinceTheScanIsLeftOutAndCounted) {
    std::string pattern = "/tmp/velorin-finder-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const std::string root = pattern;
    PathTreeFixture fixture(root);
    const std::string bytes(200'000, 'q');
    for (const char* name : {"a", "b", "c", "edited"}) {
        const std::string path = root + "/" + name;
        FILE* file = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
        // The record is taken while the file is still as written, with its real size, time, device
        // and inode, because the system hasher compares those with what it finds.
        struct stat status {};
        ASSERT_EQ(::lstat(path.c_str(), &status), 0);
        fixture.file(path, PathTreeFixture::File(uint64_t(status.st_size), {},
                                                 FileTimestamp::narrowing(status.st_mtim.tv_sec, status.st_mtim.tv_nsec),
                                                 std::nullopt, {encodedDevice(status.st_dev), uint64_t(status.st_ino)}));
    }
    const ScanTree tree = fixture.build();
    // Only the modification time is changed, after the tree is built. The bytes still equal those
    // of the other three, so nothing but the comparison with the record can keep this file out.
    const timespec times[2] = {{0, UTIME_OMIT}, {1000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (root + "/edited").c_str(), times, 0), 0);

    InsightSettings settings;
    settings.duplicateMinBytes = 1;
    const DuplicateFinder finder(std::make_shared<SHA256ContentHasher>(), settings, UserFolderTable::macOS("/nowhere"), {},
                                 nullptr, ProtectedPathTable::macOS());
    const auto report = finder.find(tree, std::nullopt, false, {}, nullptr);
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(onlyGroup(tree, *report), (Paths{root + "/a", root + "/b", root + "/c"}));
    EXPECT_EQ(report->skippedUnstable, 1);
    // The group's id is the SHA-256 of the whole content, not of the sample; at 200,000 bytes the
    // two differ.
    EXPECT_EQ(report->groups[0].id.hex(), Sha256::hex(Sha256::digest(bytes)));
    // 393,216 bytes of samples and 600,000 of whole files, 993,216 together, with no share for the
    // edited one.
    EXPECT_EQ(report->bytesHashed, 3 * 131'072u + 3 * 200'000u); // the edited file fails before it is read
    std::filesystem::remove_all(root);
}

} // namespace
