/*
 * Checks the two-level preview of a scan, made from a finished tree or from a builder still being
 * filled. Children are ordered by allocated size, then logical size, then name; those up to a
 * maximum are kept, and the rest fold into one "Other" item with their summed sizes. The simpler
 * tests compare hand-made results. The later ones take levelItems, which reaches nodes through two
 * callbacks, as the reference, and require itemsFromTree and itemsFromBuilder to give the same
 * items for ties, odd names and large inputs.
 */
#include <gtest/gtest.h>

#include "Tarnwick/model/ScanTree.h"
#include "Tarnwick/model/TreePreview.h"
#include "TreeFixtures.h"

using namespace Tarnwick;
using namespace TreeFixtures;

namespace {

// Sizes are written logical first, so {"a", 1, 10} has 1 logical and 10 allocated bytes.
struct Child {
    std::string name;
    uint64_t logical, allocated;
};

// A root listing of files of the given sizes, and its finished tree.
ScanTreeBuilder rootWith(const std::vector<Child>& children) {
    ScanTreeBuilder builder = builderAt("/r");
    std::vector<RawEntry> entries;
    for (const Child& child : children) entries.push_back(file(child.name, child.logical, child.allocated));
    builder.appendEntries(0, entries);
    return builder;
}

// These are display names, in which invalid bytes are already repaired, so two different items can
// read alike here.
std::vector<std::string> namesOf(const std::vector<TreePreview::Item>& items) {
    std::vector<std::string> names;
    for (const TreePreview::Item& item : items) names.push_back(item.name);
    return names;
}

// Equal sizes leave the order to the names, which compare by number: f2 comes before f10, and the
// highest number is folded first.
std::vector<Child> numberedChildren(int count) {
    std::vector<Child> children;
    for (int i = 0; i < count; ++i) children.push_back({"f" + std::to_string(i), 1, 1});
    return children;
}

} // namespace

// An empty root gives an empty list, not a bucket of zero items.
TEST(TreePreview, ARootWithoutChildrenGivesNoItems) {
    EXPECT_TRUE(ScanTree(builderAt("/r")).preview(200).items.empty());
    EXPECT_TRUE(builderAt("/r").preview(200).items.empty());
}

TEST(TreePreview, OrdersBySizeThenByName) {
    struct Case {
        const char* what;
        std::vector<Child> children;
        std::vector<std::string> order;
    };
    // A tie in one criterion passes the decision to the next. In the last case file2 precedes
    // file10, although plain byte order would put them the other way round.
    const Case cases[] = {
        {"allocated, largest first", {{"a", 1, 10}, {"b", 1, 30}, {"c", 1, 20}}, {"b", "c", "a"}},
        {"equal allocated: larger logical first", {{"a", 1, 10}, {"b", 2, 10}}, {"b", "a"}},
        {"equal sizes: numeric name order", {{"file10", 1, 1}, {"file2", 1, 1}}, {"file2", "file10"}},
    };
    for (const Case& c : cases) {
        const ScanTreeBuilder builder = rootWith(c.children);
        EXPECT_EQ(namesOf(builder.preview(200).items), c.order) << c.what;
        EXPECT_EQ(namesOf(ScanTree(builder).preview(200).items), c.order) << c.what;
    }
}

TEST(TreePreview, FoldsTheRestIntoOneBucket) {
    const ScanTree tree(rootWith({{"a", 5, 50}, {"b", 4, 40}, {"c", 3, 30}, {"d", 2, 20}, {"e", 1, 10}}));
    const std::vector<TreePreview::Item> items = tree.preview(2).items;
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(namesOf(items), (std::vector<std::string>{"a", "b", "Other (3 items)"}));
    const TreePreview::Item& bucket = items[2];
    // The bucket sums c, d and e: 3 + 2 + 1 = 6 logical and 30 + 20 + 10 = 60 allocated bytes.
    EXPECT_EQ(bucket.size, (SizePair{6, 60}));
    EXPECT_EQ(bucket.category, ItemCategory::other);
    // A bucket stands for several nodes, so it carries the path of the folder whose children it
    // holds.
    EXPECT_EQ(bucket.path, "/r");
    EXPECT_TRUE(bucket.isOtherBucket);
    EXPECT_TRUE(bucket.isComplete);
    EXPECT_TRUE(bucket.children.empty());
    EXPECT_FALSE(items[0].isOtherBucket);
    EXPECT_EQ(items[0].path, "/r/a");
}

TEST(TreePreview, BoundsEveryLevel) {
    struct Case {
        int children;
        int64_t maximum;
        std::vector<std::string> tail;  // the last names of the first level
        size_t count;
    };
    // The maximum bounds the kept items and the bucket comes on top: 201 children at 200 give 200
    // items plus a bucket of one, 201 again. Exactly 200 children need no bucket. Zero and
    // negative maximums keep nothing and leave a single bucket.
    const Case cases[] = {
        {201, 200, {"Other (1 items)"}, 201},
        {200, 200, {"f199"}, 200},
        {3, 0, {"Other (3 items)"}, 1},
        {3, -5, {"Other (3 items)"}, 1},
    };
    for (const Case& c : cases) {
        const std::vector<TreePreview::Item> items = ScanTree(rootWith(numberedChildren(c.children))).preview(c.maximum).items;
        ASSERT_EQ(items.size(), c.count) << c.children << " " << c.maximum;
        EXPECT_EQ(items.back().name, c.tail.back()) << c.children << " " << c.maximum;
    }
}

TEST(TreePreview, BoundsTheSecondLevelAndGoesNoDeeper) {
    ScanTreeBuilder builder = builderAt("/r");
    builder.appendEntries(0, {{folder("big"), folder("small")}});
    std::vector<RawEntry> many;
    for (int i = 0; i < 300; ++i) many.push_back(file("f" + std::to_string(i), 1, 1));
    builder.appendEntries(1, many);
    builder.appendEntries(2, {{folder("deep")}});
    // Ids follow the order of appending: big is 1, small is 2 and the 300 files are 3 to 302, so
    // deep is 303, which is 4 + 300 - 1.
    builder.appendEntries(4 + 300 - 1, {{file("x", 1, 1)}});  // inside "deep"

    for (const TreePreview& preview : {builder.preview(200), ScanTree(builder).preview(200)}) {
        ASSERT_EQ(namesOf(preview.items), (std::vector<std::string>{"big", "small"}));
        const TreePreview::Item& big = preview.items[0];
        ASSERT_EQ(big.children.size(), 201u);
        EXPECT_EQ(big.children.back().name, "Other (100 items)");
        EXPECT_EQ(big.children.back().path, "/r/big");
        const TreePreview::Item& small = preview.items[1];
        ASSERT_EQ(small.children.size(), 1u);
        EXPECT_EQ(small.children[0].name, "deep");
        // deep does hold x, but it sits on the second level, where items get no children.
        EXPECT_TRUE(small.children[0].children.empty());
    }
}

TEST(TreePreview, ABucketIsCompleteOnlyWhenAllItsItemsAre) {
    ScanTreeBuilder builder = builderAt("/r");
    // At a maximum of 1, kept wins by size and the other two fold together. waiting has not been
    // listed, which makes the whole bucket incomplete even though done is a finished file.
    builder.appendEntries(0, {{file("kept", 100, 100), folder("waiting"), file("done", 1, 1)}});
    for (const TreePreview& preview : {builder.preview(1), ScanTree(builder).preview(1)}) {
        ASSERT_EQ(preview.items.size(), 2u);
        EXPECT_TRUE(preview.items[0].isComplete);
        EXPECT_FALSE(preview.items[1].isComplete);
    }
    // A listing without entries is still a listing: it completes waiting, and with it the bucket.
    builder.appendEntries(2, {});
    EXPECT_TRUE(builder.preview(1).items[1].isComplete);
}

TEST(TreePreview, BuilderItemsShowRunningTotalsAndLiveCategories) {
    ScanTreeBuilder builder = builderAt("/r");
    // The first callback gives an entry its flags, none here, and the second its own category,
    // which just apps receives. music therefore has to take its category from what is appended
    // below it.
    builder.appendListing(
        0, {{folder("music"), folder("empty"), folder("apps"), file("loose", 1, 1)}},
        [](const RawEntry&) { return NodeFlags{}; },
        [](const RawEntry& entry) -> std::optional<ItemCategory> {
            if (entry.name == "apps") return ItemCategory::apps;
            return std::nullopt;
        });
    appendWithCategory(builder, 1, {file("song", 10, 4096), folder("sub")}, ItemCategory::videoAudio);
    builder.appendEntries(2, {});
    builder.mark(3, NodeFlags::incomplete);

    const TreePreview::Item music = builder.previewItem(1);
    EXPECT_EQ(music.path, "/r/music");
    EXPECT_EQ(music.size, (SizePair{10, 4096}));
    EXPECT_EQ(music.category, ItemCategory::videoAudio);
    EXPECT_FALSE(music.isComplete);  // "sub" still waits
    const TreePreview::Item empty = builder.previewItem(2);
    // Even a listed folder has no category to take when nothing is in it, so it falls back to
    // other, as the uncategorised file loose does.
    EXPECT_EQ(empty.category, ItemCategory::other);
    EXPECT_TRUE(empty.isComplete);
    const TreePreview::Item apps = builder.previewItem(3);
    // The own category shows although nothing has been appended below apps.
    EXPECT_EQ(apps.category, ItemCategory::apps);
    EXPECT_FALSE(apps.isComplete);
    EXPECT_EQ(builder.previewItem(4).category, ItemCategory::other);
    EXPECT_EQ(builder.previewItem(0).path, "/r");
}

TEST(TreePreview, FinishedItemsShowTheTreeValues) {
    // With / as the root, the paths below must come out as /d and not //d.
    ScanTreeBuilder builder = builderAt("/");
    appendWithCategory(builder, 0, {folder("d"), file("f\xFF", 3, 4)}, ItemCategory::photosImages);
    const ScanTree tree(builder);
    const TreePreview::Item d = tree.previewItem(1);
    EXPECT_EQ(d.path, "/d");
    EXPECT_FALSE(d.isComplete);
    const TreePreview::Item f = tree.previewItem(2);
    // The name is repaired for display while the path keeps the byte FF, so the two differ on
    // purpose.
    EXPECT_EQ(f.name, "f\xEF\xBF\xBD");
    EXPECT_EQ(f.path, "/f\xFF");
    EXPECT_EQ(f.category, ItemCategory::photosImages);
    EXPECT_EQ(f.size, (SizePair{3, 4}));
}

TEST(TreePreview, NamesRepairedAlikeStillHaveAFixedOrder) {
    // Both names display as a plus U+FFFD, and the sizes are equal too, so the stored bytes
    // decide: FE before FF.
    const ScanTree tree(rootWith({{"a\xFE", 1, 1}, {"a\xFF", 1, 1}}));
    const std::vector<TreePreview::Item> items = tree.preview(200).items;
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].path, "/r/a\xFE");
    EXPECT_EQ(items[0].name, items[1].name);
}

TEST(TreePreview, IsTheSameWhenMadeTwice) {
    // 250 children exceed the maximum of 200, so the comparison covers a bucket as well as kept
    // items.
    const ScanTreeBuilder builder = rootWith(numberedChildren(250));
    EXPECT_EQ(builder.preview(200), builder.preview(200));
    const ScanTree tree(builder);
    EXPECT_EQ(tree.preview(200), tree.preview(200));
}

TEST(TreePreview, TreesAndBuildersGiveWhatTheCommonAlgorithmGives) {
    // Ties in both sizes, names repaired alike, a composed and a decomposed spelling, and an
    // incomplete folder among the folded ones.
    ScanTreeBuilder builder = builderAt("/r");
    std::vector<RawEntry> entries{folder("waiting"), folder("listed")};
    for (const char* name : {"b", "a\xFE", "a\xFF", "caf\xC3\xA9", "cafe\xCC\x81", "file10", "file2", "B"})
        entries.push_back(file(name, 1, 1));
    // The twelve size pairs all differ. s1, with 1 and 1, ties with the eight names above, and s0,
    // with 0 and 0, ties with the unlisted folder waiting.
    for (int i = 0; i < 12; ++i) entries.push_back(file("s" + std::to_string(i), uint64_t(i % 3), uint64_t(i % 4)));
    builder.appendEntries(0, entries);
    builder.appendEntries(2, {{file("x", 3, 3), file("y", 3, 3), file("z", 2, 2)}});

    const ScanTree tree(builder);
    // The reference algorithm knows neither tree nor builder and sees nodes through these
    // callbacks. They capture by reference, so the tree and the builder must outlive them.
    const TreePreview::ChildrenOf treeChildren = [&tree](int32_t node) {
        const ScanTree::NodeRange children = tree.childIDs(node);
        return std::vector<int32_t>(children.begin(), children.end());
    };
    const TreePreview::ItemOf treeItem = [&tree](int32_t node) { return tree.previewItem(node); };
    const TreePreview::ChildrenOf builderChildren = [&builder](int32_t node) { return builder.children(node); };
    const TreePreview::ItemOf builderItem = [&builder](int32_t node) { return builder.previewItem(node); };
    // The root has 2 + 8 + 12 = 22 children, so 22 folds nothing and 21 folds exactly one:
    // waiting, which sorts after s0 by name and makes that bucket incomplete. At -1 and 0
    // everything is folded.
    for (int64_t maximum : {-1, 0, 1, 2, 5, 13, 21, 22, 200}) {
        EXPECT_EQ(TreePreview::itemsFromTree(0, true, maximum, tree),
                  TreePreview::levelItems(0, true, treeChildren, treeItem, maximum))
            << maximum;
        EXPECT_EQ(TreePreview::itemsFromBuilder(0, true, maximum, builder),
                  TreePreview::levelItems(0, true, builderChildren, builderItem, maximum))
            << maximum;
    }
}

namespace {

// The same children at the root and again inside a folder "inside", so both levels of a preview
// are made of them.
ScanTreeBuilder twoLevelsOf(const std::vector<Child>& children) {
    ScanTreeBuilder builder = builderAt("/r");
    std::vector<RawEntry> entries{folder("inside")};
    for (const Child& child : children) entries.push_back(file(child.name, child.logical, child.allocated));
    builder.appendEntries(0, entries);
    // The folder is taken out before the same list goes inside it; otherwise inside would hold a
    // second, unlisted inside and the levels would differ.
    entries.erase(entries.begin());
    builder.appendEntries(1, entries);
    return builder;
}

// Paths keep the stored bytes, so they tell apart items that display alike. A bucket appears as
// its parent's path.
std::vector<std::string> pathsOf(const std::vector<TreePreview::Item>& items) {
    std::vector<std::string> paths;
    for (const TreePreview::Item& item : items) paths.push_back(item.path);
    return paths;
}

std::vector<Child> equalSized(const std::vector<std::string>& names, uint64_t size) {
    std::vector<Child> children;
    for (const std::string& name : names) children.push_back({name, size, size});
    return children;
}

// Joins onto a copy of the first list, so a case can chain groups of different sizes that are
// appended in the order written.
std::vector<Child> operator+(std::vector<Child> a, const std::vector<Child>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

// The fast selection against the plain rule of levelItems (sort everything by size, then the
// collator's order of the names, then their bytes), with ties wherever the cut can fall.
TEST(TreePreview, ChoosesTheKeptChildrenAsTheFullOrderDoes) {
    // The numbers run backwards from "Photo 40" to "Photo 1", and every third name is in lower
    // case, as in "photo 38", so neither the order of appending nor the order of bytes gives the
    // expected result.
    std::vector<std::string> photos;
    for (int i = 1; i <= 40; ++i) photos.push_back((i % 3 == 0 ? "photo " : "Photo ") + std::to_string(41 - i));
    // Two spellings of café and a capitalised one, then three spellings of a single letter:
    // U+00C5, A with a combining ring, and the angstrom sign U+212B. Canonical equivalents are
    // equal to the collator, so their bytes have to settle the order.
    const std::vector<std::string> canonical{"caf\xC3\xA9", "cafe\xCC\x81", "Caf\xC3\xA9", "\xC3\x85", "A\xCC\x8A",
                                             "\xE2\x84\xAB"};
    // A control character is ignored by the collator, so "a\xEF\xBF\xBD\x01" collates like the repaired
    // "a\xFF" and comes after it by the repaired bytes, although its own bytes come first.
    const std::vector<std::string> invalid{"a\xFF", "a\xFE", "a\xEF\xBF\xBD", "a", "a\xEF\xBF\xBD\x01",
                                           "b\xC3", "b\xC3\xA9", "\xFF"};
    struct Case {
        const char* what;
        std::vector<Child> children;
    };
    // In the first case a maximum of 5 cuts through the six names of size 5: the root keeps
    // inside, y, z and two of them, while the folder inside keeps y, z and three.
    const Case cases[] = {
        {"ties across the cut", equalSized({"z", "y"}, 9) + equalSized({"f10", "f2", "F2", "e", "\xC3\xA9", "d"}, 5) +
                                    std::vector<Child>{{"big logical", 5, 4}, {"small logical", 4, 4}} +
                                    equalSized({"c", "b", "a"}, 1)},
        {"few children", equalSized({"b", "a", "c"}, 7)},
        {"many equal sizes", equalSized(photos, 3) + equalSized({"large"}, 8) + equalSized({"tiny"}, 1)},
        {"canonically equivalent names", equalSized(canonical, 2) + equalSized({"x"}, 3)},
        {"invalid UTF-8", equalSized(invalid, 2) + equalSized({"x"}, 1)},
        {"every size tied, names too", equalSized(canonical, 4) + equalSized(invalid, 4) + equalSized(photos, 4)},
    };
    for (const Case& c : cases) {
        const ScanTreeBuilder builder = twoLevelsOf(c.children);
        const ScanTree tree(builder);
        const TreePreview::ChildrenOf treeChildren = [&tree](int32_t node) {
            const ScanTree::NodeRange children = tree.childIDs(node);
            return std::vector<int32_t>(children.begin(), children.end());
        };
        const TreePreview::ItemOf treeItem = [&tree](int32_t node) { return tree.previewItem(node); };
        const TreePreview::ChildrenOf builderChildren = [&builder](int32_t node) { return builder.children(node); };
        const TreePreview::ItemOf builderItem = [&builder](int32_t node) { return builder.previewItem(node); };
        const int64_t count = int64_t(c.children.size());
        // Tries every cut and goes two past either end. The root has one child more than the
        // folder, so a maximum equal to count folds one item at the root and none inside.
        for (int64_t maximum = -2; maximum <= count + 2; ++maximum) {
            const auto expected = TreePreview::levelItems(0, true, treeChildren, treeItem, maximum);
            EXPECT_EQ(TreePreview::itemsFromTree(0, true, maximum, tree), expected) << c.what << ", " << maximum;
            EXPECT_EQ(TreePreview::itemsFromBuilder(0, true, maximum, builder),
                      TreePreview::levelItems(0, true, builderChildren, builderItem, maximum))
                << c.what << ", " << maximum;
        }
        // The loop held tree and builder each to a reference made from its own callbacks; this
        // compares the two with each other.
        EXPECT_EQ(TreePreview::itemsFromTree(0, true, 200, tree), TreePreview::itemsFromBuilder(0, true, 200, builder))
            << c.what;
    }
}

// A large tree, and a large builder while a scan fills it, make their kept items on several threads;
// they come out as the common algorithm makes them on one.
TEST(TreePreview, ALargeTreeAndItsBuilderGiveWhatOneThreadGives) {
    ScanTreeBuilder builder = builderAt("/r");
    std::vector<RawEntry> top;
    // 45 folders of 2300 files make 1 + 45 + 103,500 = 103,546 nodes, a little above the 100,000
    // asserted below. Lowering either number can stop the test at that assertion.
    for (int i = 0; i < 45; ++i) top.push_back(folder("d" + std::to_string(i)));
    const std::vector<int32_t> folders = builder.appendEntries(0, top);
    for (size_t f = 0; f < folders.size(); ++f) {
        std::vector<RawEntry> files;
        // The folder index shifts the allocated sizes, but 2300 is a multiple of 5, so each folder
        // still sums to 4600 allocated and 6894 logical bytes. All 45 folders tie, and their names
        // alone order the first level.
        for (int i = 0; i < 2300; ++i)
            files.push_back(file("f" + std::to_string(i), uint64_t(i % 7), uint64_t((i + f) % 5)));
        builder.appendEntries(folders[f], files);
    }
    const ScanTree tree(builder);
    ASSERT_GE(tree.nodeCount(), 100'000);
    const TreePreview::ChildrenOf children = [&builder](int32_t node) { return builder.children(node); };
    const TreePreview::ItemOf item = [&builder](int32_t node) { return builder.previewItem(node); };
    // At 1 and 30 both levels fold; at 200 the 45 folders fit and the folding is left to their
    // files.
    for (int64_t maximum : {1, 30, 200}) {
        // Made from the builder's callbacks but expected of the tree as well, so both must give
        // equal items for the same entries.
        const std::vector<TreePreview::Item> oneThread = TreePreview::levelItems(0, true, children, item, maximum);
        EXPECT_EQ(TreePreview::itemsFromBuilder(0, true, maximum, builder), oneThread) << maximum;
        EXPECT_EQ(TreePreview::itemsFromTree(0, true, maximum, tree), oneThread) << maximum;
    }
}

// Folders name the same files over and over, and a key made for one folder's name serves the next.
// Threads whose folders name more than their store of keys holds, and a folder wider than it, still
// order every folder as the one-thread algorithm does.
TEST(TreePreview, NamesSharedByFoldersOrderAsOneThreadOrdersThem) {
    ScanTreeBuilder builder = builderAt("/r");
    std::vector<RawEntry> top{folder("wide")};
    for (int i = 0; i < 16; ++i) top.push_back(folder("d" + std::to_string(i)));
    const std::vector<int32_t> folders = builder.appendEntries(0, top);
    for (size_t f = 0; f < folders.size(); ++f) {
        // wide numbers its files 0 to 69,999, d0 runs from 10,000 to 29,999 and d1 from 20,000 to
        // 39,999, and so on. The offsets are even, so a number shared by two folders has the same
        // first letter in both and the names are equal byte for byte.
        const int count = f == 0 ? 70'000 : 20'000;
        std::vector<RawEntry> files;
        // Neighbours share half their names; the case of the first letter alternates, which the
        // collator orders otherwise than the bytes do.
        for (int i = 0; i < count; ++i)
            files.push_back(file((i % 2 == 0 ? "file " : "File ") + std::to_string(i + int(f) * 10'000), 4096, 4096));
        builder.appendEntries(folders[f], files);
    }
    const TreePreview::ChildrenOf children = [&builder](int32_t node) { return builder.children(node); };
    const TreePreview::ItemOf item = [&builder](int32_t node) { return builder.previewItem(node); };
    const std::vector<TreePreview::Item> oneThread = TreePreview::levelItems(0, true, children, item, 200);
    // wide and the 16 others stay below 200, so the first level has no bucket.
    ASSERT_EQ(oneThread.size(), 17u);
    // wide comes first by size; the others tie, which makes d0 second. Its numbers start at
    // 10,000, which is even and so spelled with a small f.
    EXPECT_EQ(oneThread[1].children[0].name, "file 10000");
    EXPECT_EQ(TreePreview::itemsFromBuilder(0, true, 200, builder), oneThread);
    EXPECT_EQ(TreePreview::itemsFromTree(0, true, 200, ScanTree(builder)), oneThread);
}

// Every progress value of a scan carries a copy of the latest preview: copies share the second level.
TEST(TreePreview, CopiesShareTheSecondLevelAndCompareByContent) {
    ScanTreeBuilder builder = builderAt("/r");
    const std::vector<int32_t> folders = builder.appendEntries(0, {{folder("a"), folder("b")}});
    builder.appendEntries(folders[0], {{file("x", 1, 1), file("y", 5, 5)}});
    builder.appendEntries(folders[1], {{file("z", 3, 3)}});
    const TreePreview made = builder.preview(200);
    const TreePreview copy = made;
    ASSERT_EQ(copy.items.size(), 2u);
    ASSERT_EQ(copy.items[0].children.size(), 2u);
    // Equal addresses show that the copy refers to the same second-level items; comparing values
    // could not tell sharing from duplication.
    EXPECT_EQ(&copy.items[0].children[0], &made.items[0].children[0]);
    EXPECT_EQ(copy, made);

    // Made again, it holds its own items and is still equal; a changed second level is not.
    const TreePreview again = builder.preview(200);
    EXPECT_NE(&again.items[0].children[0], &made.items[0].children[0]);
    EXPECT_EQ(again, made);
    TreePreview changed = made;
    // Replacing the children in one copy must leave the preview it shares them with alone, which
    // the last check confirms: b still has z there.
    changed.items[1].children = {};
    EXPECT_NE(changed, made);
    EXPECT_EQ(made.items[1].children.size(), 1u);
}

TEST(TreePreview, OrdersNamesTheCollatorLeavesEqualByTheirBytes) {
    struct Case {
        const char* what;
        std::vector<std::string> names;
        std::vector<std::string> paths;
    };
    // In the first case the two lower-case spellings are equal to the collator, and the byte of e,
    // 65, sorts before C3. In the second, three names display as a plus U+FFFD and are ordered by
    // their stored bytes EF, FE, FF. The name ending in 01 is longer once repaired, so it follows
    // them although its own bytes start with EF.
    const Case cases[] = {
        {"composed and decomposed",
         {"caf\xC3\xA9", "Caf\xC3\xA9", "cafe\xCC\x81"},
         {"/r/cafe\xCC\x81", "/r/caf\xC3\xA9", "/r/Caf\xC3\xA9"}},
        {"repaired alike",
         {"a\xFF", "a\xEF\xBF\xBD\x01", "a\xFE", "a\xEF\xBF\xBD", "a"},
         {"/r/a", "/r/a\xEF\xBF\xBD", "/r/a\xFE", "/r/a\xFF", "/r/a\xEF\xBF\xBD\x01"}},
    };
    for (const Case& c : cases) {
        const ScanTreeBuilder builder = rootWith(equalSized(c.names, 1));
        // The second maximum is one below the number of names, so just the last one is folded.
        for (int64_t maximum : {int64_t(200), int64_t(c.names.size()) - 1}) {
            std::vector<std::string> expected(c.paths.begin(), c.paths.begin() + std::min<int64_t>(maximum, c.paths.size()));
            // The bucket takes the place of the folded name and carries the root's path.
            if (maximum < int64_t(c.paths.size())) expected.push_back("/r");
            EXPECT_EQ(pathsOf(builder.preview(maximum).items), expected) << c.what;
            EXPECT_EQ(pathsOf(ScanTree(builder).preview(maximum).items), expected) << c.what;
        }
    }
}
