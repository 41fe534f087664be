/*
 * Feeds listings to a ScanTreeBuilder and checks the columns it keeps for each node, the totals it
 * adds to the folders above, and the count of folders still waiting to be listed. Nodes get their
 * ids in append order with the root as 0, so a folder must be appended before its own listing can
 * name it as parent. Shared storage is counted once across the whole builder, so the order of the
 * listings decides which folder gets the bytes. Further tests cover the limits on nodes, name
 * bytes and devices, prepared columns, and the numbering and paths of the finished ScanTree.
 */
#include <tuple>

#include <gtest/gtest.h>

#include "Tarnwick/model/ScanTree.h"
#include "Tarnwick/model/ScanTreeBuilder.h"
#include "TreeFixtures.h"

using namespace Tarnwick;
using namespace TreeFixtures;

namespace {

const NodeFlags noFlags{};

// Lets a test pass bits that have no public name.
NodeFlags raw(uint16_t value) { return NodeFlags(value); }

} // namespace

// A trailing slash is dropped and the last component becomes the root's name. A path with nothing
// left, such as "//" or the empty string, becomes "/", so the root has a name in each case.
TEST(ScanTreeBuilder, NormalisesTheRootPathAndNamesTheRoot) {
    struct Case {
        std::string given, rootPath, rootName;
    };
    const Case cases[] = {
        {"/", "/", "/"},
        {"/Volumes/Backup/photos/", "/Volumes/Backup/photos", "photos"},
        {"//", "/", "/"},
        {"", "/", "/"},
    };
    for (const Case& c : cases) {
        ScanTreeBuilder builder(c.given, 7, 42, {100, 5});
        EXPECT_EQ(builder.rootPath(), c.rootPath) << c.given;
        EXPECT_EQ(builder.names().rawName(0), c.rootName) << c.given;
    }
}

// The root counts itself as waiting, which is why its pending count starts at 1 and why it has no
// listed flag yet. The added date is stored as the unknown marker, because the constructor is
// given only one date, the modified one.
TEST(ScanTreeBuilder, StartsWithTheRootWaitingForItsListing) {
    ScanTreeBuilder builder("/r", 7, 42, {100, 5});
    ASSERT_EQ(builder.nodeCount(), 1);
    EXPECT_EQ(builder.parent(0), -1);
    EXPECT_EQ(builder.flags()[0], NodeFlags::directory);
    EXPECT_EQ(builder.pending(0), 1);
    EXPECT_EQ(builder.ownCategory()[0], noCategoryRawValue);
    EXPECT_EQ(builder.addedSeconds()[0], FileTimestamp::unknownSeconds);
    EXPECT_EQ(builder.modifiedSeconds()[0], 100);
    EXPECT_EQ(builder.inode()[0], 42u);
    EXPECT_EQ(builder.devices().devices, std::vector<int32_t>{7});
}

TEST(ScanTreeBuilder, ListingTheRootCountsBytesAndWaitingFolders) {
    ScanTreeBuilder builder = builderAt("/r");
    const std::vector<int32_t> ids = builder.appendEntries(0, {{file("f", 100, 4096), folder("d")}});
    EXPECT_EQ(ids, (std::vector<int32_t>{1, 2}));
    // Only the file adds bytes. The folder d adds its own when its listing arrives.
    EXPECT_EQ(builder.logical()[0], 100u);
    EXPECT_EQ(builder.allocated()[0], 4096u);
    EXPECT_TRUE(builder.flags()[0].contains(NodeFlags::listed));
    EXPECT_EQ(builder.pending(0), 1);  // one new waiting folder, the root no longer waits
    EXPECT_EQ(builder.pending(1), 0);
    EXPECT_EQ(builder.pending(2), 1);
    EXPECT_EQ(builder.children(0), (std::vector<int32_t>{1, 2}));
}

// Each row is one entry appended to a new builder, with the exact bits expected on node 1. The
// link flag 0x0080 is for files only, so a folder with two links has just 0x0001. In the row that
// passes 0x6002 the builder drops 0x6000, so a caller cannot set those bits. In the last row it
// sets 0x2000 itself: 0x2801 is 0x0001 for the folder, 0x0800 and 0x2000.
TEST(ScanTreeBuilder, DerivesFlagsFromEachEntry) {
    struct Case {
        const char* what;
        RawEntry entry;
        NodeFlags extra;
        uint16_t expected;
    };
    RawEntry symlink = file("l", 1, 1);
    symlink.kind = EntryKind::symlink;
    RawEntry special = file("s", 0, 0);
    special.kind = EntryKind::special;
    RawEntry sharing = file("m", 1, 1);
    sharing.mayShareStorage = true;
    RawEntry notSharing = file("n", 1, 1);
    notSharing.mayShareStorage = false;
    const Case cases[] = {
        {"file", file("f", 1, 1), noFlags, 0x0000},
        {"symlink", symlink, noFlags, 0x0004},
        {"special", special, noFlags, 0x0008},
        {"cloud-only", inCloud(file("c", 1, 0)), noFlags, 0x0010},
        {"residency unknown", inCloud(file("u", 1, 0), Residency::unknown), noFlags, 0x0020},
        {"may share storage", sharing, noFlags, 0x1000},
        {"may not share storage", notSharing, noFlags, 0x0000},
        {"multiply linked file", linked(file("h", 1, 1, 9), 2), noFlags, 0x0080},
        {"folder with two links", linked(folder("d"), 2), noFlags, 0x0001},
        {"caller's internal bits dropped", file("i", 1, 1), raw(0x6002), 0x0002},
        {"caller's incomplete", folder("x"), NodeFlags::incomplete, 0x2801},
    };
    for (const Case& c : cases) {
        ScanTreeBuilder builder = builderAt("/r");
        const NodeFlags extra = c.extra;
        // The two callbacks supply the extra flags and the category of each entry; here no entry
        // has a category.
        builder.appendListing(
            0, {{c.entry}}, [extra](const RawEntry&) { return extra; },
            [](const RawEntry&) { return std::optional<ItemCategory>{}; });
        EXPECT_EQ(builder.flags()[1].rawValue, c.expected) << c.what;
    }
}

// A folder's size columns hold the sum of what is below it, so the listed 77 and 88 must not go
// in, or they would be counted on top of the contents. The data length is kept as a separate
// value. The category offered for both entries is stored for the file only.
TEST(ScanTreeBuilder, StoresFolderSizesAsZeroAndDataLengthAsListed) {
    ScanTreeBuilder builder = builderAt("/r");
    RawEntry dir = folder("d");
    dir.logicalSize = 77;
    dir.allocatedSize = 88;
    dir.dataLength = 4096;
    RawEntry withDate = file("f", 5, 4096);
    withDate.added = FileTimestamp{10, 20};
    appendWithCategory(builder, 0, {dir, withDate}, ItemCategory::documents);
    EXPECT_EQ(builder.logical()[1], 0u);
    EXPECT_EQ(builder.allocated()[1], 0u);
    EXPECT_EQ(builder.dataLength()[1], 4096u);
    EXPECT_EQ(builder.ownCategory()[1], noCategoryRawValue);
    EXPECT_EQ(builder.ownCategory()[2], rawValue(ItemCategory::documents));
    EXPECT_EQ(builder.addedSeconds()[2], 10);
    EXPECT_EQ(builder.addedNanos()[2], 20);
    EXPECT_EQ(builder.addedSeconds()[1], FileTimestamp::unknownSeconds);
}

TEST(ScanTreeBuilder, EmptyListingsLowerPendingCountsUpToTheRoot) {
    ScanTreeBuilder builder = builderAt("/r");
    builder.appendEntries(0, {{folder("a"), folder("b")}});
    // Listing a ends its own wait and adds that of c, so the root stays at 2.
    builder.appendEntries(1, {{folder("c")}});
    EXPECT_EQ(builder.pending(0), 2);  // b and c wait
    EXPECT_EQ(builder.pending(1), 1);
    // An empty listing still counts as a listing. It takes c off the counts of c, a and the root;
    // without that call the root would never reach 0.
    builder.appendEntries(3, {});
    EXPECT_EQ(builder.pending(3), 0);
    EXPECT_EQ(builder.pending(1), 0);
    EXPECT_EQ(builder.pending(0), 1);
    builder.appendEntries(2, {});
    EXPECT_EQ(builder.pending(0), 0);
}

// f and g are two names for inode 9 on one device. The first one listed brings the bytes, so
// folder a gets 100 and folder b 0. The second is still a node of its own, which makes five with
// the root and the two folders.
TEST(ScanTreeBuilder, CountsMultiplyLinkedFilesOnce) {
    ScanTreeBuilder builder = builderAt("/r");
    builder.appendEntries(0, {{folder("a"), folder("b")}});
    builder.appendEntries(1, {{linked(file("f", 100, 4096, 9), 2)}});
    builder.appendEntries(2, {{linked(file("g", 100, 4096, 9), 2)}});
    EXPECT_EQ(builder.nodeCount(), 5);
    EXPECT_EQ(builder.logical()[1], 100u);
    EXPECT_EQ(builder.logical()[2], 0u);
    EXPECT_EQ(builder.logical()[0], 100u);
    EXPECT_EQ(builder.allocated()[0], 4096u);
}

// The first listing has inodes 0 to 4999 and the second 2500 to 7499, so 2500 of its files are
// new. Inode 0 on device 2 is another file, because identity takes both numbers, which makes 2501.
// The allocated total is 2 for each of the 5000 + 2501 = 7501 files.
TEST(ScanTreeBuilder, CountsEachOfManyLinkedFilesOnce) {
    ScanTreeBuilder builder = builderAt("/r");
    builder.appendEntries(0, {{folder("a"), folder("b")}});
    const auto links = [](uint64_t firstInode, int32_t device) {
        std::vector<RawEntry> entries;
        for (uint64_t inode = firstInode; inode < firstInode + 5000; ++inode)
            entries.push_back(linked(file("f" + std::to_string(inode), 1, 2, inode, device), 2));
        return entries;
    };
    builder.appendEntries(1, links(0, 1));
    std::vector<RawEntry> second = links(2500, 1);
    second.push_back(linked(file("other device", 1, 2, 0, 2), 2));
    builder.appendEntries(2, second);
    EXPECT_EQ(builder.logical()[1], 5000u);
    EXPECT_EQ(builder.logical()[2], 2501u);
    EXPECT_EQ(builder.allocated()[0], 2u * 7501);
}

TEST(ScanTreeBuilder, CountsTheAllocatedBytesOfClonesOnce) {
    ScanTreeBuilder builder = builderAt("/r");
    builder.appendEntries(0, {{cloned(file("a", 100, 4096, 1), 55), cloned(file("b", 100, 4096, 2), 55),
                               cloned(file("c", 100, 4096, 3, 2), 55)}});
    // a and b are clones on device 1; c has the same id on another device, so another file.
    EXPECT_EQ(builder.logical()[0], 300u);
    // Clones share blocks but each has its full length, so only the allocated side is reduced:
    // 4096 for a, nothing for b and 4096 for c.
    EXPECT_EQ(builder.allocated()[0], 8192u);
    EXPECT_EQ(builder.fullCloneIDs().size(), 3u);
}

// b is the second link to inode 9 and adds no bytes, but its clone id must be stored all the same.
// Skipping the whole entry once its link is known would lose the id.
TEST(ScanTreeBuilder, RecordsTheCloneIDOfALinkCountedElsewhere) {
    ScanTreeBuilder builder = builderAt("/r");
    builder.appendEntries(0, {{linked(file("a", 100, 4096, 9), 2), cloned(linked(file("b", 100, 4096, 9), 2), 55)}});
    EXPECT_EQ(builder.logical()[0], 100u);
    EXPECT_EQ(builder.fullCloneIDs().at(2), 55u);
}

// Nobody will list such a folder. If it were counted as waiting, the root's count would stay above
// 0 for good, so it is marked as listed at once.
TEST(ScanTreeBuilder, FoldersThatNeedNoListingDoNotWait) {
    for (NodeFlags flag : {NodeFlags::excluded, NodeFlags::unreadable, NodeFlags::contentsUnknown}) {
        ScanTreeBuilder builder = builderAt("/r");
        builder.appendListing(
            0, {{folder("x")}}, [flag](const RawEntry&) { return flag; },
            [](const RawEntry&) { return std::optional<ItemCategory>{}; });
        EXPECT_EQ(builder.pending(1), 0) << flag.rawValue;
        EXPECT_TRUE(builder.flags()[1].contains(NodeFlags::listed)) << flag.rawValue;
        EXPECT_EQ(builder.pending(0), 0) << flag.rawValue;
    }
}

TEST(ScanTreeBuilder, MarkingAFolderUnreadableEndsItsWaitOnce) {
    ScanTreeBuilder builder = builderAt("/r");
    builder.appendEntries(0, {{folder("a")}});
    builder.appendEntries(1, {{folder("b")}});
    ASSERT_EQ(builder.pending(0), 1);
    builder.mark(2, NodeFlags::unreadable);
    EXPECT_EQ(builder.pending(2), 0);
    EXPECT_EQ(builder.pending(1), 0);
    EXPECT_EQ(builder.pending(0), 0);
    // The listed flag set by the first call guards the counts: a second mark must not take the
    // same folder off again.
    builder.mark(2, NodeFlags::unreadable);
    EXPECT_EQ(builder.pending(0), 0);
    EXPECT_TRUE(builder.flags()[2].contains(NodeFlags::listed));
}

// An incomplete folder can still get its listing, so marking it leaves the counts alone, unlike
// marking it unreadable.
TEST(ScanTreeBuilder, MarkingIncompleteKeepsPendingCounts) {
    ScanTreeBuilder builder = builderAt("/r");
    builder.appendEntries(0, {{folder("a")}});
    builder.mark(1, NodeFlags(uint16_t(0x4800)));
    EXPECT_EQ(builder.flags()[1].rawValue, 0x2801);  // the caller cannot set "listed"
    EXPECT_EQ(builder.pending(1), 1);
    EXPECT_EQ(builder.pending(0), 1);
}

// An entry that could not be read has no device of its own and is put on device 0, which joins the
// table as a third device at index 2. It adds no bytes and nothing waits for it.
TEST(ScanTreeBuilder, FailedEntriesAreUnreadablePlaceholdersOnDeviceZero) {
    ScanTreeBuilder builder("/r", 5, 1, {});
    builder.appendEntries(0, {{file("f", 10, 10)}});
    EXPECT_EQ(builder.appendFailedEntry(0, "broken"), 2);
    EXPECT_EQ(builder.flags()[2], NodeFlags::unreadable);
    EXPECT_EQ(builder.devices().devices, (std::vector<int32_t>{5, 1, 0}));
    EXPECT_EQ(builder.deviceIndex()[2], 2);
    EXPECT_EQ(builder.logical()[0], 10u);
    EXPECT_EQ(builder.pending(0), 0);
}

// Appends to several parents in turn, a file given children among them: each node's children
// stay in append order, each node knows its parent, and finishing numbers them alike.
TEST(ScanTreeBuilder, KeepsChildrenInAppendOrderAcrossInterleavedAppends) {
    ScanTreeBuilder builder = builderAt("/r");
    builder.appendEntries(0, {{folder("a"), folder("b")}});  // 1, 2
    builder.appendEntries(1, {{file("x", 1, 0), file("y", 2, 0)}});  // 3, 4
    builder.appendFailedEntry(1, "bad");  // 5
    builder.appendEntries(2, {{file("z", 4, 0)}});  // 6
    builder.appendFailedEntry(1, "late");  // 7
    // The builder takes a child under a file as well, and its 8 bytes count for x and for the
    // folders above it.
    builder.appendEntries(3, {{file("w", 8, 0)}});  // 8, below the file x
    builder.appendEntries(0, {{file("r", 16, 0)}});  // 9
    builder.appendEntries(2, {});

    // The position in both lists is the node id.
    const std::vector<std::vector<int32_t>> children{{1, 2, 9}, {3, 4, 5, 7}, {6}, {8}, {}, {}, {}, {}, {}, {}};
    const std::vector<int32_t> parents{-1, 0, 0, 1, 1, 1, 2, 1, 3, 0};
    ASSERT_EQ(builder.nodeCount(), 10);
    for (int32_t node = 0; node < 10; ++node) {
        EXPECT_EQ(builder.children(node), children[size_t(node)]) << node;
        EXPECT_EQ(builder.parent(node), parents[size_t(node)]) << node;
    }
    EXPECT_EQ(builder.fullPath(8), "/r/a/x/w");
    // The sizes are powers of two, so a sum shows exactly which files it holds: 1 + 2 + 4 + 8 + 16
    // = 31.
    EXPECT_EQ(builder.logical()[0], 31u);

    const ScanTree tree(builder);
    // The finished tree is numbered level by level. The file r was appended last under the root
    // but becomes node 3, ahead of the whole next level, so builder ids must not be used on the
    // tree.
    const std::vector<std::string> breadthFirst{"/r",       "/r/a",     "/r/b",       "/r/r",   "/r/a/x",
                                                "/r/a/y",   "/r/a/bad", "/r/a/late", "/r/b/z", "/r/a/x/w"};
    ASSERT_EQ(tree.nodeCount(), 10);
    for (int32_t node = 0; node < 10; ++node) EXPECT_EQ(tree.fullPath(node), breadthFirst[size_t(node)]) << node;
    EXPECT_EQ(tree.childCount(1), 4u);
    // Node 4 is x: its own byte and the 8 of w below it.
    EXPECT_EQ(tree.size(4), (SizePair{9, 0}));
}

// The file sits four levels down, and its bytes go into the live totals of nodes 1 and 2 only.
// Node 3 is too deep and the root is left out, so neither has an entry. The plain size columns
// have no such limit, as the 10 bytes at node 3 show.
TEST(ScanTreeBuilder, KeepsLiveCategoriesForTheTwoLevelsBelowTheRoot) {
    ScanTreeBuilder builder = builderAt("/r");
    builder.appendEntries(0, {{folder("a")}});
    builder.appendEntries(1, {{folder("b")}});
    builder.appendEntries(2, {{folder("c")}});
    appendWithCategory(builder, 3, {file("f", 10, 20)}, ItemCategory::documents);
    CategoryTotals expected;
    expected.add(ItemCategory::documents, 10, 20);
    EXPECT_EQ(builder.liveCategories().at(1), expected);
    EXPECT_EQ(builder.liveCategories().at(2), expected);
    EXPECT_FALSE(builder.liveCategories().contains(3));
    EXPECT_FALSE(builder.liveCategories().contains(0));
    EXPECT_EQ(builder.logical()[3], 10u);
}

// The file's own category is absent, but its bytes still need a place in the totals, so they go to
// other.
TEST(ScanTreeBuilder, UncategorisedFilesCountAsOther) {
    ScanTreeBuilder builder = builderAt("/r");
    builder.appendEntries(0, {{folder("a")}});
    builder.appendEntries(1, {{file("f", 10, 20)}});
    EXPECT_EQ(builder.liveCategories().at(1).dominantCategory(), ItemCategory::other);
}

// The category depends on the inode alone: 44, written as 8 * 5 + 4, gives documents. A folder
// gets none whatever its inode is.
TEST(ScanTreeBuilder, SampleEntriesTakeTheirCategoryFromTheInode) {
    ScanTreeBuilder builder = builderAt("/r");
    builder.appendSampleEntries(0, {{file("a", 1, 1, 8 * 5 + 4), folder("d", 8 * 3 + 2)}});
    EXPECT_EQ(builder.ownCategory()[1], rawValue(ItemCategory::documents));
    EXPECT_EQ(builder.ownCategory()[2], noCategoryRawValue);
}

TEST(ScanTreeBuilder, SettingTheRootCategoryChangesNothingElse) {
    ScanTreeBuilder builder = builderAt("/r");
    builder.setRootOwnCategory(ItemCategory::apps);
    EXPECT_EQ(builder.ownCategory()[0], rawValue(ItemCategory::apps));
    EXPECT_EQ(builder.pending(0), 1);
    EXPECT_EQ(builder.flags()[0], NodeFlags::directory);
}

// The limit of 3 includes the root, so a and b fit and c does not. The listing stops there: d is
// not tried, and the ids returned cover only the entries that went in. The root still ends its own
// wait, and the wait of b remains.
TEST(ScanTreeBuilder, StopsAddingUnderAFolderPastTheNodeLimit) {
    ScanTreeBuilder builder("/r", 1, 1, {}, {.maxNodes = 3});
    const std::vector<int32_t> ids =
        builder.appendEntries(0, {{file("a", 10, 10), folder("b"), file("c", 10, 10), folder("d")}});
    EXPECT_EQ(ids, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(builder.nodeCount(), 3);
    EXPECT_EQ(builder.logical()[0], 10u);
    EXPECT_EQ(builder.pending(0), 1);  // b still waits
    EXPECT_TRUE(builder.flags()[0].contains(NodeFlags::incomplete | NodeFlags::incompleteHere));
    EXPECT_EQ(builder.cutShortFolders(), std::vector<int32_t>{0});
    // A refused placeholder returns -1 instead of an id, so callers have to check before they use
    // it. The folder it was meant for counts as cut short too.
    EXPECT_EQ(builder.appendFailedEntry(2, "x"), -1);
    EXPECT_EQ(builder.cutShortFolders(), (std::vector<int32_t>{0, 2}));
    EXPECT_TRUE(builder.limitReached());
}

// The root and its two folders already fill the limit, so each of the three later appends is
// refused. Folder 1 is refused twice but listed once, at the place of its first refusal.
TEST(ScanTreeBuilder, RecordsEachFolderCutShortOnce) {
    ScanTreeBuilder builder("/r", 1, 1, {}, {.maxNodes = 3});
    builder.appendEntries(0, {{folder("a"), folder("b")}});
    builder.appendEntries(1, {{file("x", 1, 1)}});
    builder.appendEntries(2, {{file("y", 1, 1)}});
    builder.appendFailedEntry(1, "z");
    EXPECT_EQ(builder.cutShortFolders(), (std::vector<int32_t>{1, 2}));
}

// The root is stored even with both limits at 0, so a builder has a node 0 in any case. Its
// listing adds nothing but ends the wait, which lets the tree be finished with the incomplete flag
// on the root.
TEST(ScanTreeBuilder, TheRootFitsWhateverTheLimits) {
    ScanTreeBuilder builder("/Volumes/Backup", 1, 1, {}, {.maxNodes = 0, .maxNameBytes = 0});
    ASSERT_EQ(builder.nodeCount(), 1);
    EXPECT_EQ(builder.names().rawName(0), "Backup");
    EXPECT_TRUE(builder.appendEntries(0, {{file("f", 1, 1)}}).empty());
    EXPECT_EQ(builder.cutShortFolders(), std::vector<int32_t>{0});
    EXPECT_EQ(builder.pending(0), 0);
    EXPECT_TRUE(ScanTree(builder).flags(0).contains(NodeFlags::incomplete));
}

// The names take 1 + 2 + 2 = 5 bytes, which reaches the limit exactly and is allowed. The e would
// be the sixth byte.
TEST(ScanTreeBuilder, StopsAddingUnderAFolderPastTheNameByteLimit) {
    ScanTreeBuilder builder("/r", 1, 1, {}, {.maxNameBytes = 5});  // the root's name takes 1
    const std::vector<int32_t> ids = builder.appendEntries(0, {{file("ab", 1, 1), file("cd", 1, 1), file("e", 1, 1)}});
    EXPECT_EQ(ids, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(builder.cutShortFolders(), std::vector<int32_t>{0});
}

// The root uses device 0 and the folder device 1, so devices 2 to 65534 bring the table to its
// 65,535. The file on device 65535 finds no room. That leaves the folder and 65,533 files of one
// byte each.
TEST(ScanTreeBuilder, StopsAddingUnderAFolderPastTheDeviceLimit) {
    ScanTreeBuilder builder("/r", 0, 1, {});
    std::vector<RawEntry> entries{folder("d", 1, 1)};
    for (int32_t device = 2; device <= 65'535; ++device) entries.push_back(file("f", 1, 1, 1, device));
    const std::vector<int32_t> ids = builder.appendEntries(0, entries);
    EXPECT_EQ(ids.size(), 65'534u);
    EXPECT_EQ(builder.devices().count(), 65'535u);
    EXPECT_EQ(builder.logical()[0], 65'533u);
    EXPECT_EQ(builder.cutShortFolders(), std::vector<int32_t>{0});
    // Devices already in the table still fit.
    EXPECT_EQ(builder.appendEntries(1, {{file("g", 1, 1, 1, 7)}}).size(), 1u);
}

// Prepared columns that grew entry by entry, were moved, then cleared and filled again with a
// shorter listing append exactly what appendEntries makes of the same entries.
TEST(ScanTreeBuilder, PreparedColumnsAppendLikeTheirEntries) {
    // Varies the entries by number so that every column gets differing values: each fifth is a
    // folder, each third has an added date, devices rotate through three, and some files have two
    // links or a clone id. The inode equals the number, so no two files share bytes.
    const auto entriesNumbered = [](int count, int from) {
        std::vector<RawEntry> entries;
        for (int i = from; i < from + count; ++i) {
            RawEntry entry = i % 5 == 0 ? folder("folder-" + std::to_string(i), uint64_t(i), 1 + i % 3)
                                        : linked(file("f" + std::to_string(i), uint64_t(i) * 10, uint64_t(i) * 4096,
                                                      uint64_t(i), 1 + i % 3),
                                                 1 + i % 2);
            entry.modified = {1000 + i, i};
            if (i % 3 == 0) entry.added = FileTimestamp{500 + i, i + 1};
            if (i % 7 == 1) entry.fullCloneID = uint64_t(i);
            entries.push_back(std::move(entry));
        }
        return entries;
    };
    // Copies the columns and the clone ids into one tuple, so that a single comparison covers them
    // all. Names are not part of it and are compared separately.
    const auto columnsOf = [](const ScanTreeBuilder& builder) {
        const auto all = [](auto span) { return std::vector(span.begin(), span.end()); };
        return std::tuple(all(builder.logical()), all(builder.allocated()), all(builder.dataLength()),
                          all(builder.flags()), all(builder.modifiedSeconds()), all(builder.modifiedNanos()),
                          all(builder.addedSeconds()), all(builder.addedNanos()), all(builder.ownCategory()),
                          all(builder.inode()), all(builder.deviceIndex()), builder.fullCloneIDs());
    };
    const std::vector<RawEntry> longListing = entriesNumbered(100, 0);
    const std::vector<RawEntry> shortListing = entriesNumbered(7, 200);

    ScanTreeBuilder expected = builderAt("/r");
    expected.appendEntries(0, longListing);
    // Entry 0 is a folder and becomes node 1, so it can take the second listing.
    expected.appendEntries(1, shortListing);

    ScanTreeBuilder built = builderAt("/r");
    ScanTreeBuilder::ListingColumns grown; // no room reserved: it grows several times
    // No extra flags and no category, which is what appendEntries is expected to use for the same
    // entries.
    for (const RawEntry& entry : longListing) grown.add(entry, {}, std::nullopt);
    ScanTreeBuilder::ListingColumns columns = std::move(grown);
    EXPECT_EQ(built.appendColumns(0, columns), longListing.size());
    // Seven entries now reuse columns that held a hundred. Anything left over from the first
    // listing would show in the size or in the values appended.
    columns.clear();
    for (const RawEntry& entry : shortListing) columns.add(entry, {}, std::nullopt);
    ASSERT_EQ(columns.size(), shortListing.size());
    EXPECT_EQ(built.appendColumns(1, columns), shortListing.size());

    ASSERT_EQ(built.nodeCount(), expected.nodeCount());
    for (int32_t node = 0; node < built.nodeCount(); ++node)
        EXPECT_EQ(built.names().rawName(node), expected.names().rawName(node)) << node;
    EXPECT_TRUE(columnsOf(built) == columnsOf(expected));
    EXPECT_EQ(built.children(1), expected.children(1));
}

// The second 5 is dropped, so 9 moves up to index 2. Asking for a device that is not in the table
// adds it, which gives -3 the next free index, 3.
TEST(DeviceTable, DropsRepeatsKeepingTheFirstIndex) {
    const std::vector<int32_t> list{5, 7, 5, 9};
    DeviceTable table(list);
    EXPECT_EQ(table.devices, (std::vector<int32_t>{5, 7, 9}));
    EXPECT_EQ(table.index(5), 0);
    EXPECT_EQ(table.index(7), 1);
    EXPECT_EQ(table.index(9), 2);
    EXPECT_EQ(table.index(-3), 3);
}

// The list has 70,000 different devices and the first 65,535 are kept, which makes 65534 the last
// index. Once the table is full, index() returns nothing for a new device, and callers have to
// handle that.
TEST(DeviceTable, HoldsAtMost65535Devices) {
    std::vector<int32_t> list(70'000);
    for (size_t i = 0; i < list.size(); ++i) list[i] = static_cast<int32_t>(i);
    DeviceTable table(list);
    EXPECT_EQ(table.count(), 65'535u);
    EXPECT_EQ(table.index(65'534), 65'534);
    EXPECT_EQ(table.index(65'535), std::nullopt);
}

// The rows go through the tie-breaks in turn. In the full tie documents is added first and still
// loses to videoAudio, so the raw value decides and not the order of adding. A share with only
// logical bytes still counts; no bytes at all means no dominant category.
TEST(CategoryTotals, DominantCategoryTakesAllocatedThenLogicalThenLowerRawValue) {
    struct Share {
        ItemCategory category;
        uint64_t logical, allocated;
    };
    struct Case {
        const char* what;
        std::vector<Share> shares;
        std::optional<ItemCategory> expected;
    };
    const Case cases[] = {
        {"all zero", {}, std::nullopt},
        {"largest allocated", {{ItemCategory::documents, 1, 30}, {ItemCategory::apps, 100, 20}}, ItemCategory::documents},
        {"equal allocated, larger logical", {{ItemCategory::apps, 5, 20}, {ItemCategory::system, 6, 20}},
         ItemCategory::system},
        {"full tie", {{ItemCategory::documents, 10, 10}, {ItemCategory::videoAudio, 10, 10}}, ItemCategory::videoAudio},
        {"logical only", {{ItemCategory::other, 3, 0}}, ItemCategory::other},
    };
    for (const Case& c : cases) {
        CategoryTotals totals;
        for (const Share& share : c.shares) totals.add(share.category, share.logical, share.allocated);
        EXPECT_EQ(totals.dominantCategory(), c.expected) << c.what;
    }
}

namespace {

// Paths are gathered a few dozen levels at a time; a chain deeper than that is joined whole.
TEST(ScanTreeFullPath, DeepChainsKeepEveryLevel) {
    // The depths lie just below, at and just above 64, and one is well past it, so a level lost or
    // doubled between two batches would show in the path.
    for (const int depth : {63, 64, 65, 200}) {
        ScanTreeBuilder builder = builderAt("/r");
        int32_t parent = 0;
        std::string expected = "/r";
        for (int level = 0; level < depth; ++level) {
            const std::string name = "d" + std::to_string(level);
            // Each folder is appended under the one before, so the first returned id is the next
            // parent.
            parent = builder.appendEntries(parent, {{folder(name)}})[0];
            expected += "/" + name;
        }
        const ScanTree tree(builder);
        // A chain has one node on each level, so the last id is the deepest folder.
        EXPECT_EQ(tree.fullPath(tree.nodeCount() - 1), expected) << depth;
    }
}

} // namespace
