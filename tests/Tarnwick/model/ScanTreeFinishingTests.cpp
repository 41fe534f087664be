/*
 * Builds small trees with ScanTreeBuilder and checks what the ScanTree constructor works out from
 * them: node numbers, sizes and item counts summed up to the root, incomplete flags, categories
 * and the cloud split. The builder numbers entries in the order they are appended, the finished
 * tree level by level, so a builder number fits the tree just where both orders agree. Parents are
 * listed first, because a child has no number before that. The root is 0 in both numberings.
 */
#include <gtest/gtest.h>

#include "Tarnwick/model/ScanTree.h"
#include "TreeFixtures.h"

using namespace Tarnwick;
using namespace TreeFixtures;

namespace {

std::vector<std::string> childNames(const ScanTree& tree, int32_t node) {
    std::vector<std::string> names;
    for (int32_t child : tree.children(node)) names.push_back(tree.name(child));
    return names;
}

} // namespace

// Without a listing the contents of the root are unknown, not empty. The stored flags are pinned
// as a raw number because storage() hands them out, so renumbering a bit they use fails here.
TEST(ScanTreeFinishing, ARootNeverListedIsIncomplete) {
    const ScanTree tree(builderAt("/r"));
    ASSERT_EQ(tree.nodeCount(), 1);
    EXPECT_EQ(tree.storedFlags(0).rawValue, 0x2801);
    EXPECT_EQ(tree.flags(0), NodeFlags::directory | NodeFlags::incomplete);
    EXPECT_EQ(tree.itemCount(0), 0u);
    EXPECT_EQ(tree.category(0), ItemCategory::other);
    EXPECT_TRUE(tree.categoryTotals().empty());
    EXPECT_FALSE(tree.hasCloudSplit());
}

// An empty listing differs from none: it records that the folder was read and held nothing, so the
// root is not incomplete.
TEST(ScanTreeFinishing, ARootListedEmptyIsComplete) {
    ScanTreeBuilder builder = builderAt("/r");
    builder.appendEntries(0, {});
    const ScanTree tree(builder);
    EXPECT_EQ(tree.flags(0), NodeFlags::directory);
}

// The builder numbers run d1 1, b 2, d2 3, z 4, y 5, x 6, w 7. In the tree the children of d1 come
// before those of d2, so x becomes 4 and z and y move to 5 and 6. Siblings are not sorted: z stays
// before y.
TEST(ScanTreeFinishing, NumbersBreadthFirstKeepingListingOrder) {
    ScanTreeBuilder builder = builderAt("/r");
    builder.appendEntries(0, {{folder("d1"), file("b", 1, 1), folder("d2")}});
    builder.appendEntries(3, {{file("z", 1, 1), file("y", 1, 1)}});  // d2 listed before d1
    builder.appendEntries(1, {{folder("x")}});
    builder.appendEntries(6, {{file("w", 1, 1)}});
    const ScanTree tree(builder);

    EXPECT_EQ(childNames(tree, 0), (std::vector<std::string>{"d1", "b", "d2"}));
    EXPECT_EQ(childNames(tree, 1), std::vector<std::string>{"x"});
    EXPECT_EQ(childNames(tree, 3), (std::vector<std::string>{"z", "y"}));
    const ScanTree::Storage stored = tree.storage();
    EXPECT_EQ(stored.parents, (std::vector<int32_t>{-1, 0, 0, 0, 1, 3, 3, 4}));
    // A first child is 1 plus the child counts of all earlier nodes, even for a node without
    // children: for node 3, 1 + 3 + 1 + 0 = 5. Nodes 5 to 7 get 8, which is no node, so childCount
    // has to be read along with it.
    EXPECT_EQ(stored.firstChild, (std::vector<int32_t>{1, 4, 5, 5, 7, 8, 8, 8}));
    EXPECT_EQ(stored.childCount, (std::vector<uint32_t>{3, 1, 0, 2, 1, 0, 0, 0}));
    EXPECT_EQ(tree.name(7), "w");
    EXPECT_EQ(tree.itemCount(0), 7u);
    EXPECT_EQ(tree.itemCount(1), 2u);
    EXPECT_EQ(tree.size(0), (SizePair{4, 4}));
}

// Both entries carry the number 9 and so are one file. /r/a/f sorts before /r/z/f, so the link in
// z loses its bytes although it was appended first. It still counts as an item: two folders and
// two files make 4.
TEST(ScanTreeFinishing, TheHardLinkWithTheSmallestPathKeepsTheBytes) {
    ScanTreeBuilder builder = builderAt("/r");
    builder.appendEntries(0, {{folder("z"), folder("a")}});
    builder.appendEntries(1, {{linked(file("f", 100, 4096, 9), 2)}});  // counted first while building
    builder.appendEntries(2, {{linked(file("f", 100, 4096, 9), 2)}});
    const ScanTree tree(builder);

    const int32_t kept = nodeAt(tree, "/r/a/f"), further = nodeAt(tree, "/r/z/f");
    EXPECT_FALSE(tree.flags(kept).contains(NodeFlags::hardLink));
    EXPECT_TRUE(tree.flags(further).contains(NodeFlags::hardLink));
    EXPECT_EQ(tree.size(nodeAt(tree, "/r/z")), SizePair::zero());
    EXPECT_EQ(tree.size(nodeAt(tree, "/r/a")), (SizePair{100, 4096}));
    EXPECT_EQ(tree.itemCount(nodeAt(tree, "/r/z")), 1u);
    EXPECT_EQ(tree.itemCount(0), 4u);
    EXPECT_EQ(tree.categoryTotals().at(ItemCategory::other), (SizePair{100, 4096}));
}

// Each pair runs once as hard links, which share the number 9, and once as clones, numbered 2 and
// 3 but sharing 77, so both kinds follow one order. B is 0x42 and a is 0x61. 0xC3 lies above z,
// 0x7A, but as a signed char it would be negative and sort first.
TEST(ScanTreeFinishing, GroupsAreDecidedByPathBytes) {
    struct Case {
        const char* what;
        std::vector<std::string> names;  // in listing order
        std::string keeper;
    };
    const Case cases[] = {
        {"upper case sorts before lower case", {"a", "B"}, "B"},
        {"a prefix sorts first", {"ab", "a"}, "a"},
        {"bytes compare unsigned", {"\xC3\xA9", "z"}, "z"},
    };
    for (const Case& c : cases) {
        for (bool clones : {false, true}) {
            ScanTreeBuilder builder = builderAt("/r");
            std::vector<RawEntry> entries;
            for (const std::string& name : c.names)
                entries.push_back(clones ? cloned(file(name, 10, 10, entries.size() + 2), 77)
                                         : linked(file(name, 10, 10, 9), 2));
            builder.appendEntries(0, entries);
            const ScanTree tree(builder);
            const NodeFlags mark = clones ? NodeFlags::clone : NodeFlags::hardLink;
            for (int32_t child : tree.children(0))
                EXPECT_EQ(tree.flags(child).contains(mark), std::string(tree.rawName(child)) != c.keeper)
                    << c.what << (clones ? " (clones)" : " (links)");
        }
    }
}

// Both logical sizes count, 100 + 100, but the 4096 allocated bytes count once. They stay with a,
// the smaller path, though b is listed first.
TEST(ScanTreeFinishing, ClonesAddTheirLogicalButOneAllocatedSize) {
    ScanTreeBuilder builder = builderAt("/r");
    builder.appendEntries(0, {{folder("d")}});
    appendWithCategory(builder, 1, {cloned(file("b", 100, 4096, 2), 55), cloned(file("a", 100, 4096, 3), 55)},
                       ItemCategory::documents);
    const ScanTree tree(builder);

    EXPECT_TRUE(tree.flags(nodeAt(tree, "/r/d/b")).contains(NodeFlags::clone));
    EXPECT_FALSE(tree.flags(nodeAt(tree, "/r/d/a")).contains(NodeFlags::clone));
    EXPECT_EQ(tree.size(nodeAt(tree, "/r/d")), (SizePair{200, 4096}));
    EXPECT_EQ(tree.categoryTotals().at(ItemCategory::documents), (SizePair{200, 4096}));
    EXPECT_EQ(tree.fullCloneID(nodeAt(tree, "/r/d/b")), 55u);
}

// Being a further hard link wins over being a clone. b is a second name for a, so it adds no bytes
// and gets no clone flag. That leaves a and c as the group: 100 + 100 logical bytes, and 4096
// allocated ones kept by a.
TEST(ScanTreeFinishing, AFurtherHardLinkTakesNoPartInItsCloneGroup) {
    ScanTreeBuilder builder = builderAt("/r");
    builder.appendEntries(0, {{cloned(linked(file("b", 100, 4096, 9), 2), 55),
                               cloned(linked(file("a", 100, 4096, 9), 2), 55), cloned(file("c", 100, 4096, 3), 55)}});
    const ScanTree tree(builder);

    const int32_t a = nodeAt(tree, "/r/a"), b = nodeAt(tree, "/r/b"), c = nodeAt(tree, "/r/c");
    EXPECT_EQ(tree.flags(b) & (NodeFlags::hardLink | NodeFlags::clone), NodeFlags::hardLink);
    EXPECT_FALSE(tree.flags(a).intersects(NodeFlags::hardLink | NodeFlags::clone));
    EXPECT_TRUE(tree.flags(c).contains(NodeFlags::clone));
    EXPECT_EQ(tree.size(0), (SizePair{200, 4096}));
    // The clone ids stay recorded for all three, b included.
    EXPECT_EQ(tree.fullCloneIDs().size(), 3u);
}

// The builder numbers are a 1, skip 2, locked 3, done 4, b 5 and c 6. c is never listed, which
// makes b, a and the root incomplete through it. skip and locked have no listing either, but their
// marks keep them from being reported as incomplete.
TEST(ScanTreeFinishing, FoldersNeverListedMakeTheirAncestorsIncomplete) {
    ScanTreeBuilder builder = builderAt("/r");
    builder.appendEntries(0, {{folder("a"), folder("skip"), folder("locked"), folder("done")}});
    builder.appendEntries(1, {{folder("b")}});
    builder.appendEntries(5, {{folder("c")}});
    builder.mark(2, NodeFlags::excluded);
    builder.mark(3, NodeFlags::unreadable);
    builder.appendEntries(4, {});
    const ScanTree tree(builder);

    struct Case {
        const char* path;
        bool incomplete;
    };
    const Case cases[] = {
        {"/r", true},           {"/r/a", true},     {"/r/a/b", true}, {"/r/a/b/c", true},
        {"/r/skip", false},     {"/r/locked", false}, {"/r/done", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tree.flags(nodeAt(tree, c.path)).contains(NodeFlags::incomplete), c.incomplete) << c.path;
    // The stored incompleteHere bit tells the folder that is the cause from ancestors that just
    // contain it; flags() reports both as incomplete.
    EXPECT_TRUE(tree.storedFlags(nodeAt(tree, "/r/a/b/c")).contains(NodeFlags::incompleteHere));
    EXPECT_FALSE(tree.storedFlags(nodeAt(tree, "/r/a")).contains(NodeFlags::incompleteHere));
}

TEST(ScanTreeFinishing, AFolderMarkedIncompleteStaysIncompleteAfterItsListing) {
    ScanTreeBuilder builder = builderAt("/r");
    builder.appendEntries(0, {{folder("a")}});
    builder.appendEntries(1, {});
    builder.mark(1, NodeFlags::incomplete);
    const ScanTree tree(builder);
    EXPECT_TRUE(tree.flags(1).contains(NodeFlags::incomplete));
    EXPECT_TRUE(tree.flags(0).contains(NodeFlags::incomplete));
}

// A folder takes the category with the most allocated bytes below it, then the most logical bytes,
// then the lower raw value. An own category replaces this for the folder itself, but its files
// still count under theirs further up: the root sees 100 allocated bytes of photos against 20 of
// documents.
TEST(ScanTreeFinishing, FoldersTakeTheirDominantOrOwnCategory) {
    const auto categoryOf = [](const RawEntry& entry) -> std::optional<ItemCategory> {
        if (entry.name == "own") return ItemCategory::apps;
        if (entry.name == "doc") return ItemCategory::documents;
        if (entry.name == "video") return ItemCategory::videoAudio;
        if (entry.name == "photo") return ItemCategory::photosImages;
        return std::nullopt;
    };
    const auto append = [&](ScanTreeBuilder& builder, int32_t parent, std::vector<RawEntry> entries) {
        builder.appendListing(parent, entries, [](const RawEntry&) { return NodeFlags{}; }, categoryOf);
    };
    ScanTreeBuilder builder = builderAt("/r");
    append(builder, 0, {folder("plain"), folder("mixed"), folder("tie"), folder("own")});
    append(builder, 1, {file("x", 10, 10)});
    append(builder, 2, {file("doc", 10, 10), file("video", 10, 10)});
    append(builder, 3, {file("doc", 10, 10), file("video", 9, 10)});
    append(builder, 4, {file("photo", 50, 100)});
    const ScanTree tree(builder);

    EXPECT_EQ(tree.category(nodeAt(tree, "/r/plain")), ItemCategory::other);
    EXPECT_EQ(tree.category(nodeAt(tree, "/r/mixed")), ItemCategory::videoAudio);  // raw 2 before 4
    EXPECT_EQ(tree.category(nodeAt(tree, "/r/tie")), ItemCategory::documents);     // more logical bytes
    EXPECT_EQ(tree.category(nodeAt(tree, "/r/own")), ItemCategory::apps);
    EXPECT_EQ(tree.category(0), ItemCategory::photosImages);  // the photo counts as a photo above "own"
    EXPECT_EQ(tree.categoryTotals().at(ItemCategory::photosImages), (SizePair{50, 100}));
    EXPECT_EQ(tree.categoryTotals().at(ItemCategory::documents), (SizePair{20, 20}));
    // The own category of a folder adds no bytes, so apps has no entry in the totals.
    EXPECT_FALSE(tree.categoryTotals().contains(ItemCategory::apps));
}

// The cloud file counts with its logical 1000 bytes, as it has no allocated ones. d holds nothing
// local and is a cloud item itself, so the root has two cloud items, d and f, and one local item.
TEST(ScanTreeFinishing, SplitsCloudBytesFromLocalOnes) {
    ScanTreeBuilder builder = builderAt("/r");
    builder.appendEntries(0, {{folder("d"), file("local", 5, 5)}});
    builder.appendEntries(1, {{inCloud(file("f", 1000, 0))}});
    const ScanTree tree(builder);
    ASSERT_TRUE(tree.hasCloudSplit());
    const CloudSplit& split = *tree.cloudSplit();
    const int32_t d = nodeAt(tree, "/r/d"), f = nodeAt(tree, "/r/d/f");

    EXPECT_EQ(split.cloudBytes[f], 1000u);
    EXPECT_EQ(split.cloudBytes[d], 1000u);
    EXPECT_EQ(split.cloudBytes[0], 1000u);
    EXPECT_EQ(split.cloudItems[d], 1u);
    EXPECT_EQ(split.cloudItems[0], 2u);
    EXPECT_EQ(split.localItems[0], 1u);
    EXPECT_TRUE(split.inCloud[d]);
    EXPECT_FALSE(split.onThisMac[d]);
    EXPECT_TRUE(split.onThisMac[0]);  // in the cloud, but holds a local file
}

TEST(ScanTreeFinishing, FurtherHardLinksAddNoCloudBytes) {
    ScanTreeBuilder builder = builderAt("/r");
    builder.appendEntries(0, {{inCloud(linked(file("a", 1000, 0, 9), 2)), inCloud(linked(file("b", 1000, 0, 9), 2))}});
    const ScanTree tree(builder);
    EXPECT_EQ(tree.cloudSplit()->cloudBytes[0], 1000u);
    EXPECT_EQ(tree.cloudSplit()->cloudItems[0], 2u);
}

// The mark is enough to make a split: no file here has cloud bytes, yet the folder counts as one
// cloud item of the root.
TEST(ScanTreeFinishing, ContentsUnknownFoldersAreInTheCloud) {
    ScanTreeBuilder builder = builderAt("/r");
    builder.appendEntries(0, {{folder("remote")}});
    builder.mark(1, NodeFlags::contentsUnknown);
    const ScanTree tree(builder);
    ASSERT_TRUE(tree.hasCloudSplit());
    EXPECT_TRUE(tree.cloudSplit()->inCloud[1]);
    EXPECT_EQ(tree.cloudSplit()->cloudItems[0], 1u);
}

TEST(ScanTreeFinishing, TreesWithoutCloudItemsHaveNoSplit) {
    ScanTreeBuilder builder = builderAt("/r");
    builder.appendEntries(0, {{file("a", 1, 1)}});
    EXPECT_FALSE(ScanTree(builder).hasCloudSplit());
}

// The step is exactly 1 because no other tree is built in between. The builder is unchanged, so a
// generation tells tree objects apart, not their contents.
TEST(ScanTreeFinishing, EachTreeTakesTheNextGeneration) {
    ScanTreeBuilder builder = builderAt("/r");
    const ScanTree first(builder);
    const ScanTree second(builder);
    EXPECT_GE(first.generation(), 1u);
    EXPECT_EQ(second.generation(), first.generation() + 1);
}

// Building a tree leaves the builder as it was, and the snapshot does not follow later listings.
// The second tree is complete because a has been listed by then.
TEST(ScanTreeFinishing, LeavesTheBuilderUsableForLaterSnapshots) {
    ScanTreeBuilder builder = builderAt("/r");
    builder.appendEntries(0, {{folder("a")}});
    const ScanTree snapshot(builder);
    builder.appendEntries(1, {{file("f", 10, 10)}});
    const ScanTree later(builder);
    EXPECT_EQ(snapshot.nodeCount(), 2);
    EXPECT_TRUE(snapshot.flags(0).contains(NodeFlags::incomplete));
    EXPECT_EQ(later.nodeCount(), 3);
    EXPECT_FALSE(later.flags(0).contains(NodeFlags::incomplete));
    EXPECT_EQ(later.size(0), (SizePair{10, 10}));
}

TEST(ScanTreeFinishing, RollsUpSizesThroughWideAndDeepFolders) {
    // Many folders per level wait for their parents at once; every total must reach the root.
    ScanTreeBuilder builder = builderAt("/r");
    std::vector<RawEntry> top;
    for (int i = 0; i < 50; ++i) top.push_back(folder("d" + std::to_string(i)));
    const std::vector<int32_t> folders = builder.appendEntries(0, top);
    for (size_t i = 0; i < folders.size(); ++i) {
        // The returned numbers are in listing order, so inner[0] is x.
        const std::vector<int32_t> inner = builder.appendEntries(folders[i], {{folder("x"), file("f", 1, 0)}});
        appendWithCategory(builder, inner[0], {file("g", i + 1, 1)},
                           i % 2 ? ItemCategory::documents : ItemCategory::system);
    }
    const ScanTree tree(builder);
    // The files f add 50 logical bytes and no allocated ones. The files g add 1 + 2 + ... + 50 =
    // 1275 logical bytes and one allocated byte each.
    EXPECT_EQ(tree.size(0), (SizePair{50 + 50 * 51 / 2, 50}));
    EXPECT_EQ(tree.category(nodeAt(tree, "/r/d0/x")), ItemCategory::system);
    EXPECT_EQ(tree.category(nodeAt(tree, "/r/d1")), ItemCategory::documents);
    EXPECT_EQ(tree.category(nodeAt(tree, "/r/d1/x")), ItemCategory::documents);
    // Both categories have 25 allocated bytes. Documents, from odd i, have 2 + 4 + ... + 50 = 650
    // logical bytes, and system has 1 + 3 + ... + 49 = 625.
    EXPECT_EQ(tree.category(0), ItemCategory::documents);  // equal allocated, more logical
    EXPECT_EQ(tree.itemCount(0), 200u);
}
