#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Tarnwick/model/SubtreeReplacement.h"
#include "Tarnwick/model/TreeFixtures.h"

using namespace TreeFixtures;

namespace {

RawEntry modifiedAt(RawEntry entry, FileTimestamp modified) {
    entry.modified = modified;
    return entry;
}

std::vector<std::string> childNames(const ScanTree& tree, int32_t node) {
    std::vector<std::string> names;
    for (int32_t child : tree.childIDs(node)) names.push_back(tree.name(child));
    return names;
}

// /r: keep/{k, other2}, target/{old1, olddir (never listed)}, link, other. link is a further link of a
// file inside target; other and keep/other2 are two links of one file, both outside target.
ScanTree oldTree(bool keepWaitingFolder = false) {
    ScanTreeBuilder builder = builderAt("/r");
    const auto top = builder.appendEntries(
        0, std::vector<RawEntry>{folder("keep"), folder("target"), modifiedAt(linked(file("link", 5, 5, 50), 2), {1, 1}),
                                 linked(file("other", 3, 3, 60), 2)});
    std::vector<RawEntry> keep{file("k", 10, 10), linked(file("other2", 3, 3, 60), 2)};
    if (keepWaitingFolder) keep.push_back(folder("waiting"));
    builder.appendEntries(top[0], keep);
    builder.appendEntries(top[1], std::vector<RawEntry>{file("old1", 100, 100), folder("olddir")});
    return ScanTree(builder);
}

// The rescan of /r/target, made under another path and on another device: new1, inner (the file that
// /r/link also names, now larger and newer), and plain, a single-link file that shares other's inode.
ScanTree rescan() {
    ScanTreeBuilder builder("/x/renamed", 3, 99, {77, 0});
    builder.setRootOwnCategory(ItemCategory::documents);
    builder.appendEntries(0, std::vector<RawEntry>{file("new1", 200, 200),
                                                   modifiedAt(linked(file("inner", 7, 4096, 50), 2), {9, 9}),
                                                   file("plain", 1, 1, 60)});
    return ScanTree(builder);
}

TEST(SubtreeReplacement, SplicesTheRescanUnderTheOldName) {
    const ScanTree old = oldTree(), rescanned = rescan();
    const int32_t target = nodeAt(old, "/r/target");
    ASSERT_TRUE(old.flags(target).contains(NodeFlags::incomplete));
    ASSERT_TRUE(old.flags(0).contains(NodeFlags::incomplete));

    const ScanTree result = replacingSubtree(old, target, rescanned);
    const int32_t spliced = nodeAt(result, "/r/target");
    ASSERT_GE(spliced, 0);
    EXPECT_EQ(result.rootPath(), "/r");
    EXPECT_EQ(result.name(spliced), "target");
    EXPECT_EQ(result.identity(spliced), (FileIdentity{3, 99}));
    EXPECT_EQ(result.modified(spliced), (FileTimestamp{77, 0}));
    EXPECT_EQ(result.ownCategoryRaw(spliced), rawValue(ItemCategory::documents));
    EXPECT_EQ(childNames(result, 0), (std::vector<std::string>{"keep", "target", "link", "other"}));
    EXPECT_EQ(childNames(result, spliced), (std::vector<std::string>{"new1", "inner", "plain"}));
    EXPECT_EQ(nodeAt(result, "/r/target/old1"), -1);
    EXPECT_EQ(nodeAt(result, "/r/target/olddir"), -1);
    EXPECT_EQ(result.nodeCount(), 10);

    // The folder that was never listed went with the old subtree: nothing is incomplete any more.
    EXPECT_FALSE(result.flags(spliced).contains(NodeFlags::incomplete));
    EXPECT_FALSE(result.flags(0).contains(NodeFlags::incomplete));

    // Devices are carried by number, whatever index each tree gave them.
    EXPECT_EQ(result.identity(nodeAt(result, "/r/target/new1")).device, 1);
    EXPECT_EQ(result.identity(nodeAt(result, "/r/keep")).device, 1);

    EXPECT_GT(result.generation(), old.generation());
    EXPECT_GT(result.generation(), rescanned.generation());
    // The inputs are untouched.
    EXPECT_GE(nodeAt(old, "/r/target/old1"), 0);
    EXPECT_EQ(old.size(nodeAt(old, "/r/link")), (SizePair{5, 5}));
}

TEST(SubtreeReplacement, FurtherLinksOutsideTakeTheRescannedValues) {
    const ScanTree old = oldTree(), rescanned = rescan();
    const ScanTree result = replacingSubtree(old, nodeAt(old, "/r/target"), rescanned);

    const int32_t link = nodeAt(result, "/r/link"), inner = nodeAt(result, "/r/target/inner");
    EXPECT_EQ(result.size(link), (SizePair{7, 4096}));
    EXPECT_EQ(result.dataLength(link), 7u);
    EXPECT_EQ(result.modified(link), (FileTimestamp{9, 9}));
    // /r/link is the smaller path, so it keeps the bytes.
    EXPECT_FALSE(result.flags(link).contains(NodeFlags::hardLink));
    EXPECT_TRUE(result.flags(inner).contains(NodeFlags::hardLink));

    // plain shares other's inode but is not multiply linked; other keeps its own values.
    const int32_t other = nodeAt(result, "/r/other");
    EXPECT_EQ(result.size(other), (SizePair{3, 3}));
    EXPECT_TRUE(result.flags(other).contains(NodeFlags::hardLink));

    // keep 10 + other2 3, target 200 + plain 1 (inner is the further link), link 7 / 4096.
    EXPECT_EQ(result.size(0), (SizePair{10 + 3 + 200 + 1 + 7, 10 + 3 + 200 + 1 + 4096}));
    EXPECT_EQ(result.itemCount(0), 9u);
}

TEST(SubtreeReplacement, OfSeveralRescannedLinksTheHighestIdGivesTheValues) {
    const ScanTree old = oldTree();
    ScanTreeBuilder builder = builderAt("/r/target");
    const auto top = builder.appendEntries(0, std::vector<RawEntry>{linked(file("l1", 11, 11, 50), 2), folder("sub")});
    builder.appendEntries(top[1], std::vector<RawEntry>{linked(file("l2", 22, 22, 50), 2)});
    const ScanTree rescanned(builder);
    ASSERT_GT(nodeAt(rescanned, "/r/target/sub/l2"), nodeAt(rescanned, "/r/target/l1"));

    const ScanTree result = replacingSubtree(old, nodeAt(old, "/r/target"), rescanned);
    EXPECT_EQ(result.size(nodeAt(result, "/r/link")), (SizePair{22, 22}));
}

TEST(SubtreeReplacement, AFolderOutsideThatWasNeverListedStaysIncomplete) {
    const ScanTree old = oldTree(true);
    const ScanTree result = replacingSubtree(old, nodeAt(old, "/r/target"), rescan());
    EXPECT_TRUE(result.flags(nodeAt(result, "/r/keep/waiting")).contains(NodeFlags::incomplete));
    EXPECT_TRUE(result.flags(nodeAt(result, "/r/keep")).contains(NodeFlags::incomplete));
    EXPECT_TRUE(result.flags(0).contains(NodeFlags::incomplete));
    EXPECT_FALSE(result.flags(nodeAt(result, "/r/target")).contains(NodeFlags::incomplete));
}

// A scan records no birth time for its root, so a rescan of a folder knows none for the folder.
TEST(SubtreeReplacement, TheRescannedFolderKeepsItsDateAdded) {
    const FileTimestamp added{1'700'000'000, 5};
    const FileTimestamp childAdded{1'750'000'000, 0};
    ScanTreeBuilder builder = builderAt("/r");
    RawEntry target = folder("target", 40);
    target.added = added;
    builder.appendEntries(0, std::vector<RawEntry>{target, folder("other", 41)});
    const ScanTree old(builder);

    for (const uint64_t inode : {uint64_t(40), uint64_t(42)}) {
        ScanTreeBuilder fresh("/r/target", 1, inode, {});
        RawEntry child = file("new", 1, 1, 50);
        child.added = childAdded;
        fresh.appendEntries(0, std::vector<RawEntry>{child});
        const ScanTree rescanned(fresh);
        ASSERT_FALSE(rescanned.added(0).has_value());

        const ScanTree result = replacingSubtree(old, nodeAt(old, "/r/target"), rescanned);
        // The same folder keeps its date; one that was replaced by another has none known.
        const std::optional<FileTimestamp> expected = inode == 40 ? std::optional(added) : std::nullopt;
        EXPECT_EQ(result.added(nodeAt(result, "/r/target")), expected) << inode;
        EXPECT_EQ(result.added(nodeAt(result, "/r/target/new")), std::optional(childAdded));
        EXPECT_FALSE(result.added(nodeAt(result, "/r/other")).has_value());
    }
}

TEST(SubtreeReplacement, ReplacingTheRootTakesTheRescanWhole) {
    const ScanTree old = oldTree(), rescanned = rescan();
    const ScanTree result = replacingSubtree(old, 0, rescanned);
    EXPECT_EQ(result.rootPath(), "/r");
    EXPECT_EQ(result.identity(0), (FileIdentity{3, 99}));
    EXPECT_EQ(result.modified(0), (FileTimestamp{77, 0}));
    EXPECT_EQ(result.ownCategoryRaw(0), rawValue(ItemCategory::documents));
    EXPECT_EQ(childNames(result, 0), (std::vector<std::string>{"new1", "inner", "plain"}));
    EXPECT_EQ(result.nodeCount(), 4);
    EXPECT_EQ(result.size(0), (SizePair{208, 4297}));
    EXPECT_FALSE(result.flags(0).contains(NodeFlags::incomplete));
}

} // namespace
