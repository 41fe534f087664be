/*
 * Runs the insights pass over small hand-built scan trees and checks which nodes reach which list,
 * in what order and with which needed areas. A tree is built from paths, a Pass supplies the
 * remaining inputs with macOS defaults and calls the engine, and helpers turn the node numbers in
 * the report back into paths relative to the scanned root. The time is fixed and last-used dates
 * come from a fake, so ages are exact and the queries can be counted. Linux tests must set the
 * home and the folder table on the Pass before calling it.
 */
#include <chrono>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PathTree.h"
#include "Tarnwick/insights/InsightsEngine.h"
#include "Tarnwick/platform/XdgEnvironment.h"

using namespace Tarnwick;
using Tarnwick::testing::nodeAt;
using Tarnwick::testing::PathTree;
using Clock = std::chrono::system_clock;

namespace {

// A fixed present makes the age limits testable to the second: daysAgo(400) is 2,000,000,000 - 400
// * 86,400 = 1,965,440,000.
constexpr int64_t nowSeconds = 2'000'000'000;
constexpr int64_t day = 86'400;
const Clock::time_point now = Clock::time_point(std::chrono::seconds(nowSeconds));
const std::string home = "/Users/me";
// Above the default limit of 500,000,000 bytes for a big file, so size alone never keeps such a
// file off the forgotten list.
constexpr uint64_t big = 600'000'000;

int64_t daysAgo(int64_t days) { return nowSeconds - days * day; }
Clock::time_point dateDaysAgo(int64_t days) { return Clock::time_point(std::chrono::seconds(daysAgo(days))); }

// Last-used dates by path; remembers what it was asked.
class FakeLastUsed : public LastUsedProvider {
public:
    // A path without an entry gives no date, which makes the engine fall back to the modification
    // date.
    std::map<std::string, Clock::time_point> dates;
    // Runs in the middle of a pass, which lets a test request a stop while the forgotten list is
    // being made.
    std::function<void()> onAsk;
    // Mutable because the query is const. It is not cleared between runs, so a Pass that is used
    // twice adds up the queries of both.
    mutable std::vector<std::string> asked;

    std::optional<Clock::time_point> lastUsed(const std::string& path) const override {
        // Recorded before the hook runs, so a query that triggers a stop is counted too.
        asked.push_back(path);
        if (onAsk) onAsk();
        const auto found = dates.find(path);
        if (found == dates.end()) return std::nullopt;
        return found->second;
    }
};

// Bundles the inputs of one run. Pass{}(tree) is a run with all defaults; a test that needs
// something else changes the fields first, and may change them again and rerun, because calling it
// leaves the fields other than the fake's log as they were.
struct Pass {
    InsightSettings settings;
    FakeLastUsed lastUsed;
    ClutterRuleSet rules = ClutterRuleSet();
    std::string homePath = home;
    // Unset means the macOS table for homePath. Setting it also switches the default protected
    // paths to Linux.
    std::optional<UserFolderTable> folders;
    // The Bin's rules of the platform of `folders` when not given.
    std::optional<ProtectedPathTable> protectedPaths;

    // An explicit table wins. Otherwise the choice follows the folder table, and the Linux one is
    // made with three empty lists, so the Bin is not a protected tree unless a test passes a table
    // that says so.
    ProtectedPathTable protectedTable() const {
        if (protectedPaths) return *protectedPaths;
        return folders ? ProtectedPathTable::linux(homePath, {}, {}, {}) : ProtectedPathTable::macOS();
    }

    InsightsReport operator()(const ScanTree& tree, std::stop_token stop = {}) const {
        return InsightsEngine::run(tree, rules, settings, lastUsed, homePath, now, {},
                                   folders.value_or(UserFolderTable::macOS(homePath)), protectedTable(), std::move(stop));
    }
};

// Builds the Linux folder table from a map in place of the process environment, so the machine
// running the tests has no say. A variable missing from the map reads as unset, which leaves the
// folder at its default place. The lookup captures the map by value and so does not depend on the
// life of the parameter.
UserFolderTable linuxTable(const std::string& homePath, std::map<std::string, std::string> variables = {}) {
    return UserFolderTable::linux(XdgEnvironment(
        [variables](std::string_view name) -> std::optional<std::string> {
            // The map's default ordering cannot be searched with a string_view, hence the
            // temporary string.
            const auto found = variables.find(std::string(name));
            if (found == variables.end()) return std::nullopt;
            return found->second;
        },
        homePath));
}

// Strips the scanned root and keeps the order of the nodes, so comparisons also check sorting. For
// the root /Users/me the prefix is /Users/me/ and /Users/me/a becomes a; for / only the slash
// goes, giving usr/x. The nodes must lie below the root: the path /Users/me itself is shorter than
// its prefix, and substr would throw.
std::vector<std::string> pathsOf(const ScanTree& tree, const std::vector<int32_t>& nodes) {
    const std::string root = tree.rootPath() == "/" ? "/" : tree.rootPath() + "/";
    std::vector<std::string> paths;
    for (const int32_t node : nodes) paths.push_back(tree.fullPath(node).substr(root.size()));
    return paths;
}

std::vector<std::string> forgottenPaths(const ScanTree& tree, const InsightsReport& report) {
    std::vector<int32_t> nodes;
    for (const ForgottenItem& item : report.bigForgotten) nodes.push_back(item.node);
    return pathsOf(tree, nodes);
}

using Paths = std::vector<std::string>;

// The root has nothing in it, yet it is not reported as an empty folder. The generation and the
// category totals are taken over from the tree even when there is nothing to list.
TEST(InsightsEngine, ATreeOfOnlyItsRootGivesEmptyLists) {
    PathTree builder(home);
    const ScanTree tree = builder.build();
    const InsightsReport report = Pass{}(tree);
    EXPECT_EQ(report.generation, tree.generation());
    EXPECT_FALSE(report.cancelled);
    EXPECT_TRUE(report.bigForgotten.empty() && report.largestFiles.empty() && report.oldInstallers.empty() &&
                report.emptyFolders.empty() && report.zeroByteFiles.empty() && report.needs.empty());
    EXPECT_EQ(report.byCategory, tree.categoryTotals());
}

TEST(InsightsEngine, LargestFilesKeepTwoHundredBySizeThenPath) {
    PathTree builder("/data");
    // Sizes run from 10,000 to 10,198 and fill 199 places. That leaves one place for the two files
    // of 500 bytes, and the tie goes to the lower path, tie/a, although tie/b was added first. The
    // file of one byte no longer fits.
    for (int i = 0; i < 199; ++i) builder.file("f" + std::to_string(i), 10'000 + uint64_t(i));
    builder.file("tie/b", 500).file("tie/a", 500).file("empty", 0).file("small", 1);
    const ScanTree tree = builder.build();
    const InsightsReport report = Pass{}(tree);
    ASSERT_EQ(report.largestFiles.size(), 200u);
    EXPECT_EQ(pathsOf(tree, {report.largestFiles.front()}), Paths{"f198"});
    EXPECT_EQ(pathsOf(tree, {report.largestFiles.back()}), Paths{"tie/a"});

    // Zero bytes never enter, however short the list.
    const ScanTree few = PathTree("/data").file("zero", 0).file("b", 7).file("a", 7).file("c", 9).build();
    EXPECT_EQ(pathsOf(few, Pass{}(few).largestFiles), (Paths{"c", "a", "b"}));
}

// A folder whose sole content is a .DS_Store file counts as empty, but a folder of that name is
// real content: storeFolder is not listed while the folder inside it is. Likewise outer holds
// inner, so just inner is empty. Unreadable and incomplete folders stay out, because having no
// children there does not prove that they are empty.
TEST(InsightsEngine, EmptyFoldersAndZeroByteFiles) {
    const ScanTree tree = PathTree(home)
                              .file("onlyStore/.DS_Store")
                              .folder("storeFolder/.DS_Store")
                              .folder("outer/inner")
                              .folder("bare")
                              .folder("App.app", {NodeFlags::directory, NodeFlags::package})
                              .folder("App.app/Contents/empty")
                              .file("App.app/Contents/zero", 0)
                              .file("App.app/Contents/huge", big, daysAgo(999))
                              .folder("unreadable", {NodeFlags::directory, NodeFlags::unreadable})
                              .folder("partial", {NodeFlags::directory, NodeFlags::incomplete})
                              .file("docs/zero.txt", 0)
                              .build();
    const InsightsReport report = Pass{}(tree);
    // Breadth-first order.
    EXPECT_EQ(pathsOf(tree, report.emptyFolders), (Paths{"onlyStore", "bare", "storeFolder/.DS_Store", "outer/inner"}));
    EXPECT_EQ(pathsOf(tree, report.zeroByteFiles), (Paths{"docs/zero.txt"}));
    // Nothing inside the package.
    EXPECT_EQ(pathsOf(tree, report.largestFiles), Paths{"onlyStore/.DS_Store"});
    // The huge file in the package is big and old enough to be listed, so its absence comes from
    // the package alone.
    EXPECT_TRUE(report.bigForgotten.empty());
}

TEST(InsightsEngine, LinksSpecialUnreadableAndExcludedItemsAreInNoList) {
    PathTree builder(home);
    for (const NodeFlags flags : {NodeFlags::hardLink, NodeFlags::symlink, NodeFlags::special, NodeFlags::unreadable,
                                  NodeFlags::excluded}) {
        // The raw flag value keeps the names apart, since the flags share one folder.
        const std::string name = "skipped-" + std::to_string(flags.rawValue);
        // Apart from its flag, the first file qualifies as largest, forgotten and old installer,
        // and the second as zero-byte, so the flag is the one thing that can keep them out.
        builder.file(name + ".dmg", big, daysAgo(999), flags).file(name + "-zero", 0, 0, flags);
    }
    // Having several links is no reason to skip a file; the hardLink flag above is. The same
    // content is thus listed under one of its names.
    builder.file("first-link.dmg", big, daysAgo(999), NodeFlags::multipleLinks);
    const ScanTree tree = builder.build();
    const InsightsReport report = Pass{}(tree);
    EXPECT_EQ(pathsOf(tree, report.largestFiles), Paths{"first-link.dmg"});
    EXPECT_EQ(pathsOf(tree, report.oldInstallers), Paths{"first-link.dmg"});
    EXPECT_EQ(forgottenPaths(tree, report), Paths{"first-link.dmg"});
    EXPECT_TRUE(report.zeroByteFiles.empty());
}

// The clone flag matters to the largest files alone. The lists that go by age take the file like
// any other.
TEST(InsightsEngine, ACloneIsForgottenAndAnInstallerButNeverALargestFile) {
    const ScanTree tree = PathTree(home).file("Downloads/copy.dmg", big, daysAgo(999), NodeFlags::clone).build();
    const InsightsReport report = Pass{}(tree);
    EXPECT_TRUE(report.largestFiles.empty());
    EXPECT_EQ(pathsOf(tree, report.oldInstallers), Paths{"Downloads/copy.dmg"});
    EXPECT_EQ(forgottenPaths(tree, report), Paths{"Downloads/copy.dmg"});
}

TEST(InsightsEngine, OldInstallersBelowHomeWithDownloadsFirst) {
    const ScanTree tree = PathTree(home)
                              .file("Downloads/Setup.DMG", 1000, daysAgo(31))
                              .file("Documents/bigger.pkg", 9000, daysAgo(31))
                              .file("Documents/also.iso", 9000, daysAgo(40))
                              .file("Documents/exactly.dmg", 9000, daysAgo(30))
                              .file("Documents/recent.xip", 9000, daysAgo(2))
                              .file("Documents/notes.dmg.txt", 9000, daysAgo(99))
                              .folder("Documents/folder.dmg")
                              .file("Library/Caches/cached.dmg", 9000, daysAgo(99))
                              .file("Library/Mobile Documents/synced.dmg", 500, daysAgo(99))
                              .file("Library/CloudStorage/Drive/drive.dmg", 400, daysAgo(99))
                              .file(".Trash/binned.dmg", 300, daysAgo(99))
                              .file(".cache/hidden.dmg", 9000, daysAgo(99))
                              .file("src/.git/pack.iso", 9000, daysAgo(99))
                              .build();
    EXPECT_EQ(pathsOf(tree, Pass{}(tree).oldInstallers),
              (Paths{"Downloads/Setup.DMG", "Documents/also.iso", "Documents/bigger.pkg",
                     "Library/Mobile Documents/synced.dmg", "Library/CloudStorage/Drive/drive.dmg",
                     ".Trash/binned.dmg"}));

    // Another volume's paths do not begin with the home folder.
    const ScanTree volume = PathTree("/Volumes/Disk").file("Setup.dmg", 1000, daysAgo(99)).build();
    EXPECT_TRUE(Pass{}(volume).oldInstallers.empty());
}

// The Bin lies below the hidden .local folder and is still searched, though a hidden folder within
// it is not. The neighbouring other.iso shows that .local/share in general stays closed. Files
// outside the home, such as system.iso, are not considered.
TEST(InsightsEngine, InstallersWithTheLinuxTable) {
    const std::string ann = "/home/ann";
    const ScanTree tree = PathTree("/")
                              .file("home/ann/.local/share/Trash/files/old.iso", 100, daysAgo(99))
                              .file("home/ann/.local/share/Trash/files/.inner/hidden.iso", 100, daysAgo(99))
                              .file("home/ann/.local/share/other.iso", 100, daysAgo(99))
                              .file("home/ann/Hämtningar/setup.dmg", 50, daysAgo(99))
                              .file("home/ann/Downloads/plain.dmg", 70, daysAgo(99))
                              .file("usr/share/system.iso", 100, daysAgo(99))
                              .build();
    Pass run;
    run.homePath = ann;
    run.folders = linuxTable(ann);
    // This folder now takes first place, so its file of 50 bytes precedes the one of 100. The
    // folder named Downloads becomes an ordinary one, sorted by size.
    run.folders->downloads = ann + "/Hämtningar"; // as user-dirs.dirs would name it
    EXPECT_EQ(pathsOf(tree, run(tree).oldInstallers),
              (Paths{"home/ann/Hämtningar/setup.dmg", "home/ann/.local/share/Trash/files/old.iso",
                     "home/ann/Downloads/plain.dmg"}));
}

// Needs say which areas must be included before a listed item is shown. Hidden paths and the
// Library need library, and matches of the clutter rule need clutter. Synced files, cloud drives
// and plain items in the Bin need nothing. Items in containers are not listed at all.
TEST(InsightsEngine, NeededAreasOfListedItems) {
    const ScanTree tree = PathTree(home)
                              .file("Library/Caches/c", 0)
                              .file("Library/Mobile Documents/notes.txt", 0)
                              .file("Library/CloudStorage/Drive/a.mov", 0)
                              .file("Library/Containers/app/x", 0)
                              .folder("Library/Group Containers/g/empty")
                              .file(".Trash/old.mov", 0)
                              .file(".Trash/.hidden", 0)
                              .file(".config/x", 0)
                              .file("src/node_modules/dep/zero", 0)
                              .folder(".build/empty")
                              .file("Documents/plain", 0)
                              .build();
    Pass run;
    // The rule is filled in by a lambda that is called on the spot, because the set is built from
    // finished rules.
    run.rules = ClutterRuleSet({[] {
        ClutterRule rule;
        rule.id = rule.name = "modules";
        rule.pattern = "**/{node_modules,.build}";
        return rule;
    }()});
    const InsightsReport report = run(tree);
    struct Case {
        const char* path;
        bool listed;
        SearchArea needs;
    };
    const Case cases[] = {
        {"Library/Caches/c", true, SearchArea::library},
        {"Library/Mobile Documents/notes.txt", true, {}},
        {"Library/CloudStorage/Drive/a.mov", true, {}},
        {"Library/Containers/app/x", false, {}},
        {"Library/Group Containers/g/empty", false, {}},
        {".Trash/old.mov", true, {}},
        {".Trash/.hidden", true, SearchArea::library},
        {".config/x", true, SearchArea::library},
        {"src/node_modules/dep/zero", true, SearchArea::clutter},
        {".build/empty", true, SearchArea(3)},
        {"Documents/plain", true, {}},
    };
    // The folder .build is both hidden and matched by the rule, so its empty child needs both
    // areas, which is 3. The node_modules path is not hidden and needs clutter alone.
    for (const Case& c : cases) {
        const int32_t node = nodeAt(tree, c.path);
        // A node is a file or a folder, so at most one of the two lists holds it and the sum is 0
        // or 1.
        const bool listed = std::ranges::count(report.zeroByteFiles, node) + std::ranges::count(report.emptyFolders, node);
        EXPECT_EQ(listed, c.listed) << c.path;
        const auto found = report.needs.find(node);
        EXPECT_EQ(found == report.needs.end() ? SearchArea() : found->second, c.needs) << c.path;
        // The check above treats a missing entry and an empty one alike. This one insists that
        // nothing needed is expressed by having no entry.
        EXPECT_TRUE(found == report.needs.end() || !found->second.isEmpty()) << c.path;
    }
}

// With the whole disk scanned, system folders such as usr need library just as hidden folders in
// the home do.
TEST(InsightsEngine, NeededAreasWithTheLinuxTableInAScanOfTheWholeDisk) {
    const std::string ann = "/home/ann";
    const ScanTree tree = PathTree("/")
                              .file("home/ann/x", 0)
                              .file("home/ann/.cache/x", 0)
                              .file("home/ann/.local/share/Trash/files/old.mov", 0)
                              .file("home/ann/.local/share/Trash/files/.hidden", 0)
                              .file("usr/x", 0)
                              .build();
    Pass run;
    run.homePath = ann;
    run.folders = linuxTable(ann);
    const InsightsReport report = run(tree);
    // Needs do not shorten the lists: all five files are reported, and leaving some out is left to
    // the filter.
    EXPECT_EQ(report.zeroByteFiles.size(), 5u);
    const auto needsOf = [&](const char* path) {
        const auto found = report.needs.find(nodeAt(tree, path));
        return found == report.needs.end() ? SearchArea() : found->second;
    };
    EXPECT_EQ(needsOf("home/ann/x"), SearchArea());
    EXPECT_EQ(needsOf("home/ann/.cache/x"), SearchArea::library);
    EXPECT_EQ(needsOf("home/ann/.local/share/Trash/files/old.mov"), SearchArea());
    EXPECT_EQ(needsOf("home/ann/.local/share/Trash/files/.hidden"), SearchArea::library);
    EXPECT_EQ(needsOf("usr/x"), SearchArea::library);

    // The Bin keeps its meaning wherever the table puts it, even inside a system folder.
    const ScanTree elsewhere = PathTree("/").file("data/ann/Trash/files/old.mov", 0).file("data/ann/x", 0).build();
    // The variable moves the Bin to /data/ann/Trash. The file in it still needs nothing, while its
    // neighbour x, in the same data folder but outside the Bin, needs library.
    run.folders = linuxTable(ann, {{"XDG_DATA_HOME", "/data/ann"}});
    const InsightsReport moved = run(elsewhere);
    EXPECT_FALSE(moved.needs.contains(nodeAt(elsewhere, "data/ann/Trash/files/old.mov")));
    EXPECT_EQ(moved.needs.at(nodeAt(elsewhere, "data/ann/x")), SearchArea::library);
}

// Asking for the last use comes after the cheaper tests of place, size and modification date. A
// file changed lately, one a byte below 500,000,000 and one in a container are therefore never
// asked about.
TEST(InsightsEngine, BigAndForgottenAsksForLastUseOnlyAfterTheModificationTest) {
    const ScanTree tree = PathTree(home)
                              .file("opened-yesterday", big, daysAgo(400))
                              .file("never-opened", big, daysAgo(400))
                              .file("at-cutoff", big + 1, daysAgo(365))
                              .file("changed-lately", big, daysAgo(10))
                              .file("small", 499'999'999, daysAgo(999))
                              .file("Library/Containers/app/old", big, daysAgo(999))
                              .file("opened-long-ago", big + 2, daysAgo(400))
                              .build();
    Pass run;
    run.lastUsed.dates[home + "/opened-yesterday"] = dateDaysAgo(1);
    run.lastUsed.dates[home + "/opened-long-ago"] = dateDaysAgo(500);
    const InsightsReport report = run(tree);
    // Sorted by size, largest first. A file exactly 365 days old counts, unlike an installer
    // exactly at its limit. The file opened yesterday was asked about and then dropped.
    EXPECT_EQ(forgottenPaths(tree, report), (Paths{"opened-long-ago", "at-cutoff", "never-opened"}));
    // The last field tells where the date comes from: false when the provider knew it, true when
    // the modification date stands in.
    EXPECT_EQ(report.bigForgotten[0], (ForgottenItem{nodeAt(tree, "opened-long-ago"), dateDaysAgo(500), false}));
    EXPECT_EQ(report.bigForgotten[1], (ForgottenItem{nodeAt(tree, "at-cutoff"), dateDaysAgo(365), true}));
    EXPECT_EQ(report.bigForgotten[2], (ForgottenItem{nodeAt(tree, "never-opened"), dateDaysAgo(400), true}));
    EXPECT_EQ(run.lastUsed.asked, (Paths{home + "/opened-yesterday", home + "/never-opened", home + "/at-cutoff",
                                         home + "/opened-long-ago"}));

    // With no days at all, everything big whose dates lie in the past counts.
    Pass zero;
    // The cutoff is now the present, so even the uses of yesterday and the change of ten days ago
    // lie before it. Size and place still apply: small and the file in the container remain out,
    // leaving five of seven.
    zero.settings.notOpenedDays = 0;
    zero.lastUsed.dates[home + "/opened-yesterday"] = dateDaysAgo(1);
    EXPECT_EQ(zero(tree).bigForgotten.size(), 5u);
}

// The extreme modification times are seconds that a system_clock time point cannot hold, so a
// plain conversion would overflow. They have to be held to the ends of the clock's range, keeping
// the far past old and the far future recent.
TEST(InsightsEngine, UncheckedDatesAndSettingsStayInRange) {
    const ScanTree tree = PathTree(home)
                              .file("ancient.dmg", big, std::numeric_limits<int64_t>::min())
                              .file("future.dmg", big, std::numeric_limits<int64_t>::max())
                              .file("used-in-the-far-past", big, daysAgo(999))
                              .file("used-in-the-far-future", big, daysAgo(999))
                              .build();
    Pass run;
    run.lastUsed.dates[home + "/used-in-the-far-past"] = Clock::time_point::min();
    run.lastUsed.dates[home + "/used-in-the-far-future"] = Clock::time_point::max();
    InsightsReport report = run(tree);
    EXPECT_EQ(forgottenPaths(tree, report), (Paths{"ancient.dmg", "used-in-the-far-past"}));
    // Both items end up at the earliest time point: one was given that date, the other reached it
    // from a modification time far below the range.
    for (const ForgottenItem& item : report.bigForgotten) EXPECT_EQ(item.lastUsed, Clock::time_point::min());
    EXPECT_EQ(pathsOf(tree, report.oldInstallers), Paths{"ancient.dmg"});

    // Cutoffs far beyond any clock's range.
    run.settings.notOpenedDays = std::numeric_limits<int64_t>::min();
    run.settings.installerMinAgeDays = std::numeric_limits<int64_t>::min();
    report = run(tree);
    EXPECT_EQ(report.bigForgotten.size(), 4u);
    EXPECT_EQ(report.oldInstallers.size(), 2u);

    // The opposite extreme puts the cutoff before all dates. The size limit is lifted as well, to
    // show that age alone empties the list.
    run.settings.notOpenedDays = std::numeric_limits<int64_t>::max();
    run.settings.bigFileMinBytes = 0;
    EXPECT_TRUE(run(tree).bigForgotten.empty());
}

TEST(InsightsEngine, AWholeDiskScanFiltersSystemFilesOutOfTheLargest) {
    const ScanTree tree = PathTree("/")
                              .file("Applications/Big.app/Contents/bin", 900)
                              .file("System/Library/huge", 800)
                              .file("Users/me/movie.mov", 700)
                              .file("Volumes/Disk/x", 600)
                              .build();
    Pass run;
    // Including clutter does not bring back system files; the filter lets those in for library.
    run.settings.largestInclude = SearchArea::clutter;
    const InsightsReport report = run(tree);
    // The plain run keeps all four files and merely marks two as belonging to the system. The
    // filtered run below applies the include sets of the settings and removes those two, while the
    // file on another volume stays.
    EXPECT_EQ(report.largestFiles.size(), 4u);
    EXPECT_EQ(report.largestInSystem.size(), 2u);
    const InsightsReport filtered = InsightsEngine::runFiltered(tree, run.rules, run.settings, run.lastUsed, home, now,
                                                                {}, UserFolderTable::macOS(home), ProtectedPathTable::macOS());
    EXPECT_EQ(pathsOf(tree, filtered.largestFiles), (Paths{"Users/me/movie.mov", "Volumes/Disk/x"}));

    const std::string ann = "/home/ann";
    const ScanTree linuxTree = PathTree("/").file("usr/lib/big", 900).file("home/ann/big", 800).build();
    // The default settings include no area, so the larger file in usr gives way to the one in the
    // home.
    const InsightsReport linuxReport = InsightsEngine::runFiltered(linuxTree, ClutterRuleSet(), InsightSettings(), run.lastUsed, ann,
                                                                   now, {}, linuxTable(ann), ProtectedPathTable::linux(ann, {}, {}, {}));
    EXPECT_EQ(pathsOf(linuxTree, linuxReport.largestFiles), Paths{"home/ann/big"});
}

// A single rule that matches a folder of this name at any depth, so where a match is offered
// depends on the engine's checks of place and not on the pattern.
ClutterRuleSet pycacheRules() {
    ClutterRule rule;
    rule.id = rule.name = "python-bytecode";
    rule.pattern = "**/__pycache__";
    rule.label = ClutterLabel::safeToRebuild;
    return ClutterRuleSet({rule});
}

Paths clutterPaths(const ScanTree& tree, const InsightsReport& report) {
    std::vector<int32_t> nodes;
    for (const ClutterMatch& match : report.clutter) nodes.push_back(match.node);
    return pathsOf(tree, nodes);
}

// ann's table as the program makes it: the Bin and the application's folders are protected trees.
ProtectedPathTable annProtected() {
    // Documents is protected as a folder but not its contents, so an installer inside it can still
    // be offered. The last two lists cover whole trees, contents included.
    return ProtectedPathTable::linux("/home/ann", {"/home/ann/Documents"}, {"/home/ann/.local/share/Sondrel"},
                                     {"/home/ann/.local/share/Trash"});
}

// Of the five matching folders just the one in Projects remains: the others lie in system folders,
// in a container and in the application's own folder. The package in the Bin is left out here
// because the Bin is a protected tree; with the empty lists that Pass supplies by default, the
// Bin's installers are listed.
TEST(InsightsEngine, NothingTheBinRefusesIsOfferedAsClutterOrAsAnOldInstaller) {
    const std::string ann = "/home/ann";
    const ScanTree tree = PathTree("/")
                              .file("usr/lib/python3/dist-packages/__pycache__/a.pyc", 100)
                              .file("opt/tool/__pycache__/b.pyc", 100)
                              .file("home/ann/Projects/app/__pycache__/c.pyc", 100)
                              .file("home/ann/.var/app/org.example.Editor/data/__pycache__/d.pyc", 100)
                              .file("home/ann/.local/share/Sondrel/__pycache__/e.pyc", 100)
                              .file("home/ann/Downloads/old.deb", 100, daysAgo(730))
                              .file("home/ann/Documents/old.deb", 100, daysAgo(730))
                              .file("home/ann/.local/share/Trash/files/binned.deb", 100, daysAgo(730))
                              .build();
    Pass run;
    run.homePath = ann;
    run.folders = linuxTable(ann);
    run.protectedPaths = annProtected();
    run.rules = pycacheRules();
    const InsightsReport report = run(tree);
    EXPECT_EQ(clutterPaths(tree, report), Paths{"home/ann/Projects/app/__pycache__"});
    // The sizes are equal and Documents sorts before Downloads, so this order comes from the rule
    // that puts Downloads first.
    EXPECT_EQ(pathsOf(tree, report.oldInstallers), (Paths{"home/ann/Downloads/old.deb", "home/ann/Documents/old.deb"}));

    // A scan of a system folder offers none of its clutter, whatever lies where.
    const ScanTree usr = PathTree("/usr").file("lib/python3/__pycache__/a.pyc", 100).build();
    // The same Pass works for another root because places are judged by full path, not by the path
    // within the scan.
    EXPECT_TRUE(run(usr).clutter.empty());
}

// The extension is compared without regard to case and as a whole: ISO passes, while debx and
// flatpakref do not. A bare name such as deb has no extension. An AppImage is the program itself
// and not a package to install, so it is left alone. The default macOS tables are in use, which
// shows that Linux packages are recognised whatever the folder table.
TEST(InsightsEngine, OldInstallersTakeTheLinuxPackagesButNotTheApplicationsThemselves) {
    const struct {
        const char* name;
        bool installer;
    } cases[] = {
        {"Setup.dmg", true},      {"tool.pkg", true},      {"Xcode.xip", true},     {"disc.ISO", true},
        {"editor.deb", true},     {"editor.RPM", true},    {"editor.snap", true},   {"editor.FlatPak", true},
        {"installer.run", true},  {"Editor.AppImage", false}, {"editor.debx", false},
        {"editor.flatpakref", false}, {"deb", false},      {"notes.run.txt", false}, {"archive.tar.gz", false},
    };
    PathTree fixture(home);
    // 730 days is well past the default limit of 30, so the name alone decides.
    for (const auto& c : cases) fixture.file(std::string("Downloads/") + c.name, 100, daysAgo(730));
    const ScanTree tree = fixture.build();
    const Paths listed = pathsOf(tree, Pass{}(tree).oldInstallers);
    for (const auto& c : cases) {
        // Asking for exactly one also catches an installer that is listed twice.
        const bool found = std::ranges::count(listed, std::string("Downloads/") + c.name) == 1;
        EXPECT_EQ(found, c.installer) << c.name;
    }
}

// What cannot be moved to the Bin is still reported, but marked as needing library, so it is
// hidden until that area is included. The empty Documents folder is marked for its own sake, while
// the empty folder in Projects is not. A file directly in the root of the disk is marked too.
TEST(InsightsEngine, WhatTheBinRefusesNeedsTheLibraryArea) {
    const std::string ann = "/home/ann";
    const ScanTree tree = PathTree("/")
                              .folder("usr/lib/empty")
                              .file("usr/lib/zero", 0)
                              .file("usr/share/big.bin", big, daysAgo(999))
                              .folder("home/ann/Templates")
                              .folder("home/ann/Documents")
                              .folder("home/ann/Projects/empty")
                              .file("home/ann/Projects/big.bin", big, daysAgo(999))
                              .file("home/ann/.local/share/Trash/files/big.bin", big, daysAgo(999))
                              .file("home/ann/zero", 0)
                              .file("zero-in-root", 0)
                              .build();
    Pass run;
    run.homePath = ann;
    run.folders = linuxTable(ann);
    // Makes the Bin a protected tree, so big.bin in it needs library. With the default empty
    // lists, a plain file in the Bin needs nothing.
    run.protectedPaths = annProtected();
    const InsightsReport report = run(tree);
    const struct {
        const char* path;
        SearchArea needs;
    } cases[] = {
        {"usr/lib/empty", SearchArea::library},
        {"usr/lib/zero", SearchArea::library},
        {"usr/share/big.bin", SearchArea::library},
        {"home/ann/Templates", SearchArea::library},
        {"home/ann/Documents", SearchArea::library},
        {"home/ann/Projects/empty", {}},
        {"home/ann/Projects/big.bin", {}},
        {"home/ann/.local/share/Trash/files/big.bin", SearchArea::library},
        {"home/ann/zero", {}},
        {"zero-in-root", SearchArea::library},
    };
    for (const auto& c : cases) {
        const auto found = report.needs.find(nodeAt(tree, c.path));
        EXPECT_EQ(found == report.needs.end() ? SearchArea() : found->second, c.needs) << c.path;
    }

    // The same in a scan of the system folder alone, where no top-level rule applies.
    const ScanTree usr = PathTree("/usr").folder("lib/empty").file("lib/zero", 0).file("share/big.bin", big, daysAgo(999)).build();
    // Filtering with no area must hide all three kinds of item, and including library must bring
    // them back. Together the two calls show that the items were listed and marked, not lost.
    const InsightsReport shown = run(usr).filtered({}, {}, {});
    EXPECT_TRUE(shown.emptyFolders.empty());
    EXPECT_TRUE(shown.zeroByteFiles.empty());
    EXPECT_TRUE(shown.bigForgotten.empty());
    const InsightsReport included = run(usr).filtered(SearchArea::library, SearchArea::library, {});
    EXPECT_EQ(pathsOf(usr, included.emptyFolders), Paths{"lib/empty"});
    EXPECT_EQ(pathsOf(usr, included.zeroByteFiles), Paths{"lib/zero"});
    EXPECT_EQ(forgottenPaths(usr, included), Paths{"share/big.bin"});
}

// A base folder moved by a variable counts as library by its role, though its new path is neither
// hidden nor in a usual place. Data below .var/app is a container and so is left out of the lists
// altogether.
TEST(InsightsEngine, XdgBaseFoldersAnywhereAreTheLibraryAndFlatpakDataIsAContainer) {
    const std::string ann = "/home/ann";
    const ScanTree tree = PathTree(ann)
                              .file("data/movie.mkv", big, daysAgo(730))
                              .file("data/old.deb", 100, daysAgo(730))
                              .folder("data/empty")
                              .file("settings/zero", 0)
                              .file("Videos/movie.mkv", big, daysAgo(730))
                              .file(".var/app/org.example.Player/cache/movie.mkv", big, daysAgo(730))
                              .folder(".var/app/org.example.Player/empty")
                              .build();
    Pass run;
    run.homePath = ann;
    run.folders = linuxTable(ann, {{"XDG_DATA_HOME", ann + "/data"}, {"XDG_CONFIG_HOME", ann + "/settings"}});
    const InsightsReport report = run(tree);
    EXPECT_EQ(report.needs.at(nodeAt(tree, "data/movie.mkv")), SearchArea::library);
    EXPECT_EQ(report.needs.at(nodeAt(tree, "data/empty")), SearchArea::library);
    EXPECT_EQ(report.needs.at(nodeAt(tree, "settings/zero")), SearchArea::library);
    // The package is old enough and lies in the home, but the folder data is now the library,
    // where installers are not offered.
    EXPECT_TRUE(report.oldInstallers.empty());
    EXPECT_EQ(forgottenPaths(tree, report.filtered({}, {}, {})), Paths{"Videos/movie.mkv"});
    // The two movies are equal in size, so the path decides, and a capital V sorts before a small
    // d.
    EXPECT_EQ(forgottenPaths(tree, report.filtered(SearchArea::library, {}, {})),
              (Paths{"Videos/movie.mkv", "data/movie.mkv"}));
    // Never listed, whatever is included.
    const InsightsReport all = report.filtered(SearchArea(3), SearchArea(3), SearchArea(3));
    // With all named areas included, the empty folder in the container is still missing, so it was
    // never listed rather than filtered out.
    EXPECT_EQ(pathsOf(tree, all.emptyFolders), Paths{"data/empty"});
    EXPECT_EQ(std::ranges::count(all.largestFiles, nodeAt(tree, ".var/app/org.example.Player/cache/movie.mkv")), 0);
}

// Cancelling does not throw away the report: it comes back marked, with the lists that were
// finished in time.
TEST(InsightsEngine, AStopRequestMarksTheReport) {
    const ScanTree tree = PathTree(home).file("a", big, daysAgo(999)).file("b", big, daysAgo(999)).build();
    Pass run;
    std::stop_source before;
    before.request_stop();
    const InsightsReport early = run(tree, before.get_token());
    EXPECT_TRUE(early.cancelled);
    EXPECT_TRUE(early.bigForgotten.empty());
    // A stop that precedes the run must prevent any query for a last use. It also leaves the log
    // empty for the count made after the second run.
    EXPECT_TRUE(run.lastUsed.asked.empty());

    // Seen while the forgotten list is made: the whole list is dropped.
    std::stop_source during;
    // The first query requests the stop. Two files qualify, so a count of one shows that the
    // engine looks at the token between queries.
    run.lastUsed.onAsk = [&] { during.request_stop(); };
    const InsightsReport late = run(tree, during.get_token());
    EXPECT_TRUE(late.cancelled);
    EXPECT_TRUE(late.bigForgotten.empty());
    // This list was complete before the stop was seen and is kept, in contrast to the half-made
    // forgotten list.
    EXPECT_EQ(late.largestFiles.size(), 2u);
    EXPECT_EQ(run.lastUsed.asked.size(), 1u);

    EXPECT_FALSE(Pass{}(tree).cancelled);
}

} // namespace
