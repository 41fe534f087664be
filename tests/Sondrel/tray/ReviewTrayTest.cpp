/*
 * Tests the review tray's sums, warnings, re-read statuses, caching and change signals against
 * trees built in memory. A typical test builds a tree with TrayTree, takes items from it with
 * itemAt and hands both to gather, then reads the estimate and warnings back. Tests about when a
 * recompute happens call the setters one by one instead, since setItems leaves the old results
 * standing. Signals counts notices from the moment it is made, so it is created after the set-up
 * whose notices do not matter.
 */
#include "Sondrel/tray/ReviewTrayTest.h"

#include <limits>
#include <map>

#include <QtTest>

#include "Sondrel/tray/ReviewTray.h"
#include "Sondrel/tray/SampleBin.h"
#include "Sondrel/tray/TrayTree.h"

using namespace Sondrel;
using Tarnwick::NodeFlags;
using Status = TrayItem::Status;

namespace {

// A tray with services that must not be asked: every test here works from trees.
std::unique_ptr<ReviewTray> newTray() {
    // Each service answers with a constant and touches no disk, so what a test sees can come only
    // from its items and its tree.
    TrayDiskServices unused;
    unused.identityOnDisk = [](const std::string&) { return std::nullopt; };
    unused.datalessOnDisk = [](const std::string&) { return true; };
    unused.folderOnDisk = [](const std::string&) { return FolderOnDisk{FolderOnDisk::Finding::cloudOnly, std::nullopt}; };
    unused.syncedFolders = [] { return std::vector<std::string>{}; };
    return std::make_unique<ReviewTray>(unused, std::make_shared<SampleBin>());
}

// Fills a tray the way the model does: items, the tree, a recompute.
void gather(ReviewTray& tray, const std::shared_ptr<const Tarnwick::ScanTree>& tree, std::vector<TrayItem> items) {
    // The recompute has to come last, because it works from the items and tree held at that
    // moment. A null tree is allowed; linked files are then counted without knowing what a folder
    // holds.
    tray.setItems(std::move(items));
    tray.adoptTree(tree);
    tray.recompute();
}

// Among the paths of one inode, the counted one carries multipleLinks alone and the others add
// hardLink. The tests use the pair to place the counted path inside or outside a gathered folder.
constexpr NodeFlags linked{NodeFlags::multipleLinks};
constexpr NodeFlags otherLink{NodeFlags::multipleLinks, NodeFlags::hardLink};

DuplicateGroupRow groupOf(std::string name, std::vector<std::string> paths) {
    DuplicateGroupRow group;
    // The id is copied before the name is moved on the next line; the other way round it would be
    // taken from a moved-from string.
    group.id = name;
    group.name = std::move(name);
    for (std::string& path : paths) {
        InsightRow row;
        row.setPath(std::move(path));
        group.copies.push_back(std::move(row));
    }
    return group;
}

// Counts change notices per property id. The connection's lambda holds this and has no receiver
// object to end it, so a Signals must not be copied or moved, and the tray must not change after
// it is gone.
class Signals {
public:
    explicit Signals(ReviewTray& tray) {
        QObject::connect(&tray.observation, &ObservationRegistrar::changed, [this](int id) { ++counts[id]; });
    }
    int of(ReviewTray::Property property) const {
        // Looks up with find, so asking about a property that never changed gives 0 and adds no
        // entry. Tests rely on counts.empty() meaning that nothing was signalled.
        const auto found = counts.find(static_cast<int>(property));
        return found == counts.end() ? 0 : found->second;
    }
    std::map<int, int> counts;
};

} // namespace

// Runs a table of item lists through the estimate. The tree has two linked files: inode 500 has
// its counted path inside /r/a, inode 600 lies wholly outside it. So /r/a with /r/y and /r/z gives
// 100, as the 50 bytes are already in the folder, while /r/a with /r/q and /r/q2 gives 100 + 30 =
// 130.
void ReviewTrayTest::estimateCountsEachByteOnce() {
    const auto tree = TrayTree("/r")
                          .folder("/r/a", 100)
                          .file("/r/a/f", 10)
                          .file("/r/ab", 7)
                          .file("/r/a/x", 50, linked, 500)   // counted path of inode 500
                          .file("/r/y", 50, otherLink, 500)  // another path of it
                          .file("/r/z", 50, otherLink, 500)
                          .file("/r/q", 30, linked, 600)
                          .file("/r/q2", 30, otherLink, 600)
                          .folder("/r/cloud", 80, NodeFlags::cloudOnly)
                          .file("/r/unknown", 20, NodeFlags::residencyUnknown)
                          .file("/r/nothing", 20, NodeFlags::contentsUnknown)
                          .build();
    const auto at = [&](const std::string& path) { return TrayTree::itemAt(*tree, path); };
    // Both copies name the same 7-byte file and differ only in status, so the expected 7 shows
    // that a missing item neither adds bytes nor hides the changed one.
    TrayItem missing = at("/r/ab");
    missing.status = Status::missing;
    TrayItem changed = at("/r/ab");
    changed.status = Status::changed;
    struct Case {
        const char* what;
        std::vector<TrayItem> items;
        bool withTree;
        uint64_t expected;
    };
    const std::vector<Case> cases{
        {"empty", {}, true, 0},
        {"a folder and a file inside it", {at("/r/a"), at("/r/a/f")}, true, 100},
        {"/r/a does not cover /r/ab", {at("/r/a"), at("/r/ab")}, true, 107},
        {"two paths of one file count once", {at("/r/y"), at("/r/z")}, true, 50},
        {"a folder holding the counted path adds them nothing", {at("/r/a"), at("/r/y"), at("/r/z")}, true, 100},
        {"another linked file still counts", {at("/r/a"), at("/r/q"), at("/r/q2")}, true, 130},
        {"without a tree the linked file counts beside its folder", {at("/r/a"), at("/r/y")}, false, 150},
        {"cloud-only and contents-unknown free nothing", {at("/r/cloud"), at("/r/nothing")}, true, 0},
        {"unknown residency counts", {at("/r/unknown")}, true, 20},
        {"missing items count nowhere, changed ones do", {missing, changed}, true, 7},
    };
    for (const Case& c : cases) {
        const auto tray = newTray();
        // With no tree the tray cannot tell that inode 500 is inside /r/a, which is why that case
        // expects 100 + 50 = 150.
        gather(*tray, c.withTree ? tree : nullptr, c.items);
        QVERIFY2(tray->estimate() == c.expected, c.what);
    }

    // An item at "/" covers everything.
    const auto whole = TrayTree("/").folder("/a", 5).folder("/", 0).build();
    const auto tray = newTray();
    TrayItem root = TrayTree::itemAt(*whole, "/");
    // The size is set by hand to tell the outcomes apart: 1000 means /a was covered, 1005 would
    // mean it was added again. Appending a slash to "/" before comparing prefixes would miss /a.
    root.size.allocated = 1000;
    root.flags = NodeFlags::directory;
    gather(*tray, whole, {root, TrayTree::itemAt(*whole, "/a")});
    QCOMPARE(tray->estimate(), uint64_t{1000});
    QCOMPARE(tray->warnings(), std::vector<TrayWarning>{TrayWarning::coveredByParent("/a")});
}

// Checks which warnings appear and in what order: duplicate groups first, then review-first items,
// covered items and cloud-only items, with tray order kept inside a kind. That is why /r/cloud
// comes before /r/p.
void ReviewTrayTest::warningsInOrder() {
    const auto tree = TrayTree("/r")
                          .folder("/r/p", 100)
                          .file("/r/p/copy1", 10)
                          .file("/r/p/copy2", 10)
                          .file("/r/doc", 10)
                          .file("/r/cloud", 10, NodeFlags::cloudOnly)
                          .file("/r/unknown", 10, NodeFlags::residencyUnknown)
                          .build();
    const auto at = [&](const std::string& path, std::vector<ItemTag> tags = {}) {
        return TrayTree::itemAt(*tree, path, std::move(tags));
    };
    // A missing item raises no warning, so its reviewFirst tag is absent from the expected list.
    TrayItem gone = at("/r/unknown", {ItemTag::reviewFirst});
    gone.status = Status::missing;
    const auto tray = newTray();
    // A group warns only when it has copies and the tray covers all of them. The one without
    // copies stays silent, and "half" does too because /r/elsewhere is not in the tray. Coverage
    // goes by path alone: /r/doc/inner counts as covered by /r/doc although that is a file.
    tray->setDuplicateGroups({groupOf("empty", {}), groupOf("both", {"/r/p/copy1", "/r/p/copy2"}),
                              groupOf("half", {"/r/p/copy1", "/r/elsewhere"}),
                              groupOf("under a file", {"/r/doc/inner", "/r/cloud"})});
    gather(*tray, tree,
           {at("/r/cloud", {ItemTag::reviewFirst}), at("/r/p", {ItemTag::reviewFirst}), at("/r/p/copy1"), at("/r/doc"),
            at("/r/unknown"), gone});
    const std::vector<TrayWarning> expected{
        TrayWarning::everyCopySelected("both"),
        TrayWarning::everyCopySelected("under a file"),
        TrayWarning::reviewFirst("/r/cloud"),
        TrayWarning::reviewFirst("/r/p"),
        TrayWarning::coveredByParent("/r/p/copy1"),
        TrayWarning::cloudOnly("/r/cloud"),
    };
    QCOMPARE(tray->warnings(), expected);
    // The sum is /r/p, /r/doc and /r/unknown. The copy lies inside /r/p, the cloud-only file frees
    // nothing and the missing item is skipped.
    QCOMPARE(tray->estimate(), uint64_t{100 + 10 + 10});

    // Recomputing without a change tells nobody.
    Signals heard(*tray);
    tray->recompute();
    QVERIFY(heard.counts.empty());
}

void ReviewTrayTest::byteSumsStopAtTheLargestValue() {
    // Two such sizes exceed 64 bits. Plain unsigned addition would wrap round to the maximum minus
    // 11, so the sum has to be clamped.
    const uint64_t huge = std::numeric_limits<uint64_t>::max() - 5;
    const auto tree = TrayTree("/r").file("/r/a", huge).file("/r/b", huge).build();
    const auto tray = newTray();
    gather(*tray, tree, {TrayTree::itemAt(*tree, "/r/a"), TrayTree::itemAt(*tree, "/r/b")});
    QCOMPARE(tray->estimate(), std::numeric_limits<uint64_t>::max());
}

// Gives each item a different fate between two trees and checks the status and size it ends with.
// An item that is found takes the new tree's size; one that is not found keeps its old size.
void ReviewTrayTest::rereadStatuses() {
    const auto before = TrayTree("/r")
                            .folder("/r/dir", 100)
                            .file("/r/dir/f", 10)
                            .file("/r/file", 10)
                            .file("/r/edited", 10)
                            .file("/r/was-changed", 10)
                            .file("/r/was-unchecked", 10)
                            .folder("/r/excluded")
                            .file("/r/excluded/x", 1)
                            .folder("/r/listed")
                            .file("/r/listed/x", 1)
                            .folder("/r/deep/a/b")
                            .file("/r/deep/a/b/x", 1)
                            .build();
    const auto at = [&](const std::string& path, Status status = Status::unchanged) {
        TrayItem item = TrayTree::itemAt(*before, path);
        item.status = status;
        return item;
    };
    const auto tray = newTray();
    gather(*tray, before,
           {at("/r/dir"), at("/r/file"), at("/r/edited"), at("/r/was-changed", Status::changed),
            at("/r/was-unchecked", Status::unchecked), at("/r/excluded/x"), at("/r/listed/x"), at("/r/deep/a/b/x")});
    // Same inodes (the builder numbers nodes in the order they were made): the folder grew, one file
    // was edited, the rest are the same.
    const auto after = TrayTree("/r")
                           .folder("/r/dir", 999)
                           .file("/r/dir/f", 10)
                           .file("/r/file", 10)
                           .file("/r/edited", 20)
                           .file("/r/was-changed", 10)
                           .file("/r/was-unchecked", 10)
                           .folder("/r/excluded", 0, NodeFlags::excluded)
                           .folder("/r/listed")
                           .build();
    // Listening starts after the first gather, so the counts below belong to the re-read alone.
    Signals heard(*tray);
    tray->reread(after);
    // A folder that grew from 100 to 999 stays unchanged, while a file that went from 10 to 20 is
    // changed. An item below an excluded folder becomes unchecked, as the scan did not look there.
    // One whose folder was listed without it is missing, and so is one whose whole chain of
    // folders is gone.
    const std::map<std::string, std::pair<Status, uint64_t>> expected{
        {"/r/dir", {Status::unchanged, 999}},        {"/r/file", {Status::unchanged, 10}},
        {"/r/edited", {Status::changed, 20}},         {"/r/was-changed", {Status::changed, 10}},
        {"/r/was-unchecked", {Status::unchanged, 10}}, {"/r/excluded/x", {Status::unchecked, 1}},
        {"/r/listed/x", {Status::missing, 1}},        {"/r/deep/a/b/x", {Status::missing, 1}},
    };
    for (const TrayItem& item : tray->items()) {
        const auto& [status, size] = expected.at(item.path);
        QVERIFY2(item.status == status, item.path.c_str());
        QVERIFY2(item.size.allocated == size, item.path.c_str());
    }
    // Several items change, yet the list is signalled once for the whole re-read.
    QCOMPARE(heard.of(ReviewTray::Property::items), 1);
    QCOMPARE(tray->tree(), after);
    // A later re-read that finds the changed item the same leaves it changed.
    tray->reread(after);
    // Index 2 is /r/edited. Its stored size of 20 now equals the tree's, so comparing sizes alone
    // would have reset it.
    QCOMPARE(tray->items()[2].status, Status::changed);
}

// A re-read judges only the items under its root. /Users/ab/x shares the text /Users/a but is not
// below it, so it keeps its status until a tree rooted at "/" covers it. Missing items stay in the
// list, so the indexes hold.
void ReviewTrayTest::rereadLeavesItemsOutsideTheRoot() {
    const auto first = TrayTree("/").file("/Users/a/x", 1).file("/Users/ab/x", 1).build();
    const auto tray = newTray();
    gather(*tray, first, {TrayTree::itemAt(*first, "/Users/a/x"), TrayTree::itemAt(*first, "/Users/ab/x")});
    tray->reread(TrayTree("/Users/a").build());
    QCOMPARE(tray->items()[0].status, Status::missing);
    QCOMPARE(tray->items()[1].status, Status::unchanged);
    tray->reread(TrayTree("/").build());
    QCOMPARE(tray->items()[1].status, Status::missing);
}

void ReviewTrayTest::rereadWithAnEmptyTrayDropsTheTree() {
    const auto tree = TrayTree("/r").folder("/r/a").build();
    const auto tray = newTray();
    tray->adoptTree(tree);
    // With no items to compare there is nothing to keep a tree for, so the tray lets go even of
    // the one passed in.
    tray->reread(tree);
    QVERIFY(!tray->tree());
}

void ReviewTrayTest::removeOfAnUnknownPathStillRecomputes() {
    const auto tree = TrayTree("/r").file("/r/a", 10).build();
    const auto tray = newTray();
    tray->setItems({TrayTree::itemAt(*tree, "/r/a")});
    // Still 0, because setItems alone does not recompute.
    QCOMPARE(tray->estimate(), uint64_t{0});
    // The path matches nothing and the list stays as it is, but the recompute at the end of remove
    // runs and brings the estimate to 10. No tree is needed, as the item carries its own size.
    tray->remove("/r/nothing");
    QCOMPARE(tray->items().size(), size_t{1});
    QCOMPARE(tray->estimate(), uint64_t{10});
    tray->remove("/r/a");
    QVERIFY(tray->items().empty());
    QCOMPARE(tray->estimate(), uint64_t{0});
}

void ReviewTrayTest::folderWalksAreCachedPerTree() {
    // Each call gives a tree with the same contents but a new identity, which lets the test tell a
    // cache kept per tree from one that compares contents.
    const auto build = [] { return TrayTree("/r").folder("/r/a", 100).file("/r/a/x", 5, linked, 77).file("/r/b", 5, otherLink, 77).folder("/r/c", 9).build(); };
    const auto tree = build();
    const auto tray = newTray();
    gather(*tray, tree, {TrayTree::itemAt(*tree, "/r/a"), TrayTree::itemAt(*tree, "/r/c"), TrayTree::itemAt(*tree, "/r/b")});
    // Two folders were walked, /r/a and /r/c. The file /r/b needs no walk, and its 5 bytes are
    // already in /r/a through inode 77, hence 100 + 9 below.
    QCOMPARE(tray->folderWalks(), 2);
    QCOMPARE(tray->estimate(), uint64_t{109});
    tray->recompute();
    tray->remove("/r/c");
    QCOMPARE(tray->folderWalks(), 2);
    // Adopting the tree already held keeps the cached walks.
    tray->adoptTree(tree);
    tray->recompute();
    QCOMPARE(tray->folderWalks(), 2);
    tray->adoptTree(build()); // a new generation
    tray->recompute();
    // Only /r/a is walked again, since /r/c has left the tray: 2 + 1 = 3.
    QCOMPARE(tray->folderWalks(), 3);
    tray->forgetTree();
    tray->recompute();
    QCOMPARE(tray->folderWalks(), 3);
    // Without a tree no folder is walked, and the link between /r/a and /r/b is unknown, so the
    // sum is 100 + 5.
    QCOMPARE(tray->estimate(), uint64_t{105});
}

void ReviewTrayTest::equalDuplicateGroupsNeitherSignalNorRecompute() {
    const auto tree = TrayTree("/r").file("/r/a", 10).build();
    const auto tray = newTray();
    tray->setDuplicateGroups({groupOf("g", {"/r/a"})});
    tray->setItems({TrayTree::itemAt(*tree, "/r/a")}); // not recomputed yet
    Signals heard(*tray);
    tray->setDuplicateGroups({groupOf("g", {"/r/a"})});
    tray->storeDuplicateGroups({groupOf("g", {"/r/a"})});
    QVERIFY(heard.counts.empty());
    // The item set above would give 10 after a recompute, so 0 proves that none ran for the equal
    // groups.
    QCOMPARE(tray->estimate(), uint64_t{0});
    // A changed name is enough to make the groups differ; this call signals once and recomputes.
    tray->setDuplicateGroups({groupOf("h", {"/r/a"})});
    QCOMPARE(heard.of(ReviewTray::Property::duplicateGroups), 1);
    QCOMPARE(tray->estimate(), uint64_t{10});
    QCOMPARE(tray->warnings(), std::vector<TrayWarning>{TrayWarning::everyCopySelected("h")});
}

void ReviewTrayTest::sampleServicesAnswerFromTheTree() {
    const auto tree = TrayTree("/r").folder("/r/a").file("/r/f", 3).build();
    // Built directly rather than with newTray, because the services are what is under test here.
    ReviewTray tray;
    tray.useSampleServices(tree);
    QVERIFY(tray.usesSampleServices());
    const TrayDiskServices& services = tray.diskServices();
    QCOMPARE(services.identityOnDisk("/r/f"), std::optional(tree->identity(*tree->nodeAtPath("/r/f"))));
    QVERIFY(!services.identityOnDisk("/r/none"));
    QVERIFY(!services.datalessOnDisk("/r/f"));
    QCOMPARE(services.folderOnDisk("/r/a").finding, FolderOnDisk::Finding::nothing);
    // drivesInside returns a callable, hence the second pair of brackets with the folder to ask
    // about.
    QVERIFY(!services.drivesInside()("/r/a"));
    QVERIFY(services.protectedPlaces("/r").empty());
    QVERIFY(services.syncedFolders().empty());
    const auto moved = tray.bin().moveToBin({"/r/f", tree->identity(*tree->nodeAtPath("/r/f")), Tarnwick::EntryKind::file});
    // The sample bin reports a successful move but gives no new path for the item.
    QVERIFY(moved && !moved->path.has_value());
}
