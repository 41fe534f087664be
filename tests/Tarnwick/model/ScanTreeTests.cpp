/*
 * Checks how a finished scan tree answers questions about its nodes, and how paths are joined. A
 * test fills a builder with fixture entries, turns it into a tree and reads nodes back by path or
 * by id. The root is node 0 and builder ids follow in order of appending, so a folder is listed by
 * passing its id to a later append. Expected sizes and counts are worked out by hand from those
 * entries. Lookups through nodeAt give -1 for a path that finds nothing, where nodeAtPath gives an
 * empty optional.
 */
#include <gtest/gtest.h>

#include "Tarnwick/model/values/BirthTime.h"
#include "Tarnwick/model/PathJoin.h"
#include "Tarnwick/model/ScanTree.h"
#include "TreeFixtures.h"

using namespace Tarnwick;
using namespace TreeFixtures;

namespace {

// /Volumes/Data: a/ b/ c.txt, where a/ holds x and b/ is never listed.
ScanTree smallTree(const std::string& rootPath = "/Volumes/Data") {
    // The root is device 3, inode 2, modified at 50 seconds; the entries are on device 1 except b,
    // which is on device 4.
    ScanTreeBuilder builder(rootPath, 3, 2, {50, 0});
    RawEntry hidden = file(".hidden", 1, 1, 13);
    // A date that is present and zero, unlike a and b, whose date stays unset. Two tests below
    // depend on the difference.
    hidden.added = FileTimestamp{0, 0};
    RawEntry dated = file("c.txt", 5, 4096, 12);
    dated.added = FileTimestamp{1000, 7};
    dated.modified = {2000, 9};
    builder.appendEntries(0, {{folder("a", 10), folder("b", 11, 4), dated, hidden}});
    // Id 1 is a, the first entry appended above.
    builder.appendEntries(1, {{file("x", 100, 8192, 20)}});
    return ScanTree(builder);
}

} // namespace

TEST(ScanTree, TheRootHasNoParentAndItsPathIsTheRootPath) {
    const ScanTree tree = smallTree();
    EXPECT_EQ(tree.parent(0), std::nullopt);
    EXPECT_TRUE(tree.ancestors(0).empty());
    EXPECT_EQ(tree.fullPath(0), "/Volumes/Data");
    EXPECT_EQ(tree.rootPath(), "/Volumes/Data");
}

TEST(ScanTree, ReadsOneNode) {
    const ScanTree tree = smallTree();
    const int32_t c = nodeAt(tree, "/Volumes/Data/c.txt"), x = nodeAt(tree, "/Volumes/Data/a/x");
    EXPECT_EQ(tree.nodeCount(), 6);
    EXPECT_EQ(tree.name(c), "c.txt");
    EXPECT_EQ(tree.size(c), (SizePair{5, 4096}));
    EXPECT_EQ(tree.dataLength(c), 5u);
    EXPECT_EQ(tree.modified(c), (FileTimestamp{2000, 9}));
    EXPECT_EQ(tree.added(c), (FileTimestamp{1000, 7}));
    EXPECT_EQ(tree.identity(c), (FileIdentity{1, 12}));
    EXPECT_EQ(tree.identity(nodeAt(tree, "/Volumes/Data/b")), (FileIdentity{4, 11}));
    EXPECT_EQ(tree.identity(0), (FileIdentity{3, 2}));
    EXPECT_EQ(tree.parent(x), nodeAt(tree, "/Volumes/Data/a"));
    // Ancestors run from the root down to the parent and leave out the node itself.
    EXPECT_EQ(tree.ancestors(x), (std::vector<int32_t>{0, nodeAt(tree, "/Volumes/Data/a")}));
    EXPECT_EQ(tree.fullPath(x), "/Volumes/Data/a/x");
    // The item count leaves out the root and reaches every level: a, b, c.txt, .hidden and x make
    // 5, of which 4 are direct children.
    EXPECT_EQ(tree.itemCount(0), 5u);
    EXPECT_EQ(tree.childCount(0), 4u);
    EXPECT_EQ(tree.children(0).size(), 4u);
    EXPECT_EQ(tree.childIDs(x).size(), 0u);
}

TEST(ScanTree, DatesAddedAreAbsentOnlyWhenUnknown) {
    const ScanTree tree = smallTree();
    // The tree hands back a stored zero as a value; turning zero into no date is left to
    // knownBirthTime.
    EXPECT_EQ(tree.added(nodeAt(tree, "/Volumes/Data/a")), std::nullopt);
    EXPECT_EQ(tree.added(nodeAt(tree, "/Volumes/Data/.hidden")), (FileTimestamp{0, 0}));
}

// A birth time of exactly 0 is what several file systems give when they keep none, and what
// scans saved earlier hold for it: no date, like one never read.
TEST(ScanTree, ABirthTimeOfZeroIsNoDate) {
    const ScanTree tree = smallTree();
    EXPECT_EQ(knownBirthTime(tree.added(nodeAt(tree, "/Volumes/Data/.hidden"))), std::nullopt);
    EXPECT_EQ(knownBirthTime(tree.added(nodeAt(tree, "/Volumes/Data/c.txt"))), (FileTimestamp{1000, 7}));
    EXPECT_EQ(knownBirthTime(std::nullopt), std::nullopt);

    // Both parts must be zero to mean no date. One nanosecond after zero and one before it,
    // written as -1 s plus 999,999,999 ns, are real times.
    const struct {
        int64_t seconds, nanoseconds;
        std::optional<FileTimestamp> birth;
    } births[] = {
        {0, 0, std::nullopt},
        {0, 1, FileTimestamp{0, 1}},
        {1, 0, FileTimestamp{1, 0}},
        {-1, 999'999'999, FileTimestamp{-1, 999'999'999}},
    };
    for (const auto& b : births) EXPECT_EQ(knownBirthTime(b.seconds, b.nanoseconds), b.birth) << b.seconds;
}

TEST(ScanTree, HidesTheInternalFlagBits) {
    const ScanTree tree = smallTree();
    const int32_t b = nodeAt(tree, "/Volumes/Data/b");
    // Compared for equality, so an internal bit leaking out of flags fails here. b carries
    // incompleteHere because it was never listed.
    EXPECT_EQ(tree.flags(b), NodeFlags::directory | NodeFlags::incomplete);
    EXPECT_TRUE(tree.storedFlags(b).contains(NodeFlags::incompleteHere));
    EXPECT_TRUE(tree.storage().storedFlags[b].contains(NodeFlags::incompleteHere));
    EXPECT_TRUE(tree.storedFlags(0).contains(NodeFlags::listed));
    EXPECT_FALSE(tree.flags(0).contains(NodeFlags::listed));
}

TEST(ScanTree, NamesStartingWithADotAreHidden) {
    const ScanTree tree = smallTree();
    EXPECT_TRUE(tree.isHidden(nodeAt(tree, "/Volumes/Data/.hidden")));
    EXPECT_FALSE(tree.isHidden(nodeAt(tree, "/Volumes/Data/c.txt")));

    ScanTreeBuilder builder = builderAt("/r");
    // An empty name has no first character to test and must read as not hidden.
    builder.appendEntries(0, {{file("", 1, 1)}});
    EXPECT_FALSE(ScanTree(builder).isHidden(1));
}

TEST(ScanTree, FindsNodesByPath) {
    const ScanTree tree = smallTree();
    const int32_t a = nodeAt(tree, "/Volumes/Data/a");
    ASSERT_GT(a, 0);
    struct Case {
        std::string path;
        std::optional<int32_t> node;
    };
    // The root must match up to a component boundary, so /Volumes/DataX is outside it. Extra
    // slashes are skipped, case matters, and a file has nothing below it.
    const Case cases[] = {
        {"/Volumes/Data", 0},
        {"/Volumes/Data/", 0},
        {"/Volumes/DataX", std::nullopt},
        {"/Volumes/Data//a", a},
        {"/Volumes/Data/a/", a},
        {"/Volumes/Data/A", std::nullopt},
        {"/Volumes/Data/a/x/y", std::nullopt},
        {"/Volumes/Dat", std::nullopt},
        {"Volumes/Data", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(tree.nodeAtPath(c.path), c.node) << c.path;
    EXPECT_EQ(tree.nodeAtPath("/Volumes/Data/a/x").transform([&](int32_t n) { return tree.name(n); }), "x");
}

TEST(ScanTree, FindsNodesByPathBelowTheFileSystemRoot) {
    // This root path already ends in a slash, so the child's path must not gain a second one.
    ScanTreeBuilder builder = builderAt("/");
    builder.appendEntries(0, {{folder("Users")}});
    const ScanTree tree(builder);
    EXPECT_EQ(tree.fullPath(1), "/Users");
    EXPECT_EQ(tree.nodeAtPath("/"), 0);
    EXPECT_EQ(tree.nodeAtPath("/Users"), 1);
    EXPECT_EQ(tree.nodeAtPath("//Users/"), 1);
    EXPECT_EQ(tree.nodeAtPath("Users"), std::nullopt);
}

TEST(ScanTree, MatchesTheRootCanonicallyAndNamesByBytes) {
    // The same word with é as one code point, or as e plus a combining accent. The root is
    // composed and the child decomposed, so respelling the root still matches while respelling the
    // child does not.
    const std::string composed = "caf\xC3\xA9", decomposed = "cafe\xCC\x81";
    ScanTreeBuilder builder = builderAt("/x/" + composed);
    builder.appendEntries(0, {{folder(decomposed)}});
    const ScanTree tree(builder);
    EXPECT_EQ(tree.nodeAtPath("/x/" + decomposed), 0);
    EXPECT_EQ(tree.nodeAtPath("/x/" + decomposed + "/" + decomposed), 1);
    EXPECT_EQ(tree.nodeAtPath("/x/" + composed + "/" + composed), std::nullopt);
    EXPECT_EQ(tree.nodeAtPath("/x/" + decomposed + "x"), std::nullopt);
}

TEST(ScanTree, KeepsInvalidNamesAsBytesAndRepairsThemForDisplay) {
    const std::string invalid = "f\xFFo";
    ScanTreeBuilder builder = builderAt("/r");
    builder.appendEntries(0, {{file(invalid, 1, 1)}});
    const ScanTree tree(builder);
    // FF cannot occur in UTF-8, so the name shows U+FFFD instead. Paths keep the stored bytes, so
    // a displayed name put back into a path does not find the node.
    EXPECT_EQ(tree.name(1), "f\xEF\xBF\xBDo");
    EXPECT_EQ(tree.rawName(1), invalid);
    EXPECT_EQ(tree.fullPath(1), "/r/" + invalid);
    EXPECT_EQ(tree.nodeAtPath("/r/" + invalid), 1);
    EXPECT_EQ(tree.nodeAtPath("/r/" + tree.name(1)), std::nullopt);
}

TEST(ScanTree, ReadsSizesByMode) {
    ScanTreeBuilder builder = builderAt("/r");
    builder.appendEntries(0, {{folder("d"), file("local", 5, 8)}});
    builder.appendEntries(1, {{inCloud(file("cloud", 1000, 0))}});
    const ScanTree withSplit(builder);
    const ScanTree withoutSplit = smallTree();
    const int32_t d = 1;
    ASSERT_EQ(withSplit.name(d), "d");

    struct Case {
        const ScanTree* tree;
        int32_t node;
        SizeMode mode;
        uint64_t size;
        uint32_t items;
        bool visible;
    };
    // With the split, the root's allocated size is the 8 bytes of local, and d drops out of the
    // count because nothing below it is on disk. Cloud mode counts d and cloud. Without cloud
    // entries the allocated count stays 5, including the empty b, for 4096 + 1 + 8192 = 12289
    // bytes.
    const Case cases[] = {
        {&withSplit, 0, SizeMode::logical, 1005, 3, true},
        {&withSplit, 0, SizeMode::allocated, 8, 1, true},
        {&withSplit, 0, SizeMode::cloud, 1000, 2, true},
        {&withSplit, d, SizeMode::allocated, 0, 0, false},
        {&withSplit, d, SizeMode::cloud, 1000, 1, true},
        {&withoutSplit, 0, SizeMode::logical, 106, 5, true},
        {&withoutSplit, 0, SizeMode::allocated, 12289, 5, true},
        {&withoutSplit, 0, SizeMode::cloud, 0, 0, false},
    };
    for (const Case& c : cases) {
        const auto mode = static_cast<int>(c.mode);
        EXPECT_EQ(c.tree->sizeInMode(c.node, c.mode), c.size) << c.node << " mode " << mode;
        EXPECT_EQ(c.tree->itemCountInMode(c.node, c.mode), c.items) << c.node << " mode " << mode;
        EXPECT_EQ(c.tree->isVisibleInMode(c.node, c.mode), c.visible) << c.node << " mode " << mode;
    }
}

TEST(ScanTree, CountsTheFootprintOfItsColumns) {
    const ScanTree tree = smallTree();
    // 78 bytes of columns per node, one more child start and name offset, the names and the devices.
    const uint64_t perNode = 4 + 4 + 4 + 8 * 3 + 2 + 8 + 4 + 8 + 4 + 4 + 1 + 1 + 8 + 2;
    // Names and devices count by reserved room, not by use, so the capacities are read from the
    // tree. The columns themselves come to 78 * 6 = 468 bytes.
    const uint64_t names = tree.names().bytes.capacity();
    const uint64_t devices = tree.devices().devices.capacity() * 4 + tree.devices().lookup.bucket_count() * 8;
    EXPECT_EQ(tree.footprintBytes(), perNode * 6 + 4 + 4 + names + devices);
}

TEST(JoinPath, AddsASlashOnlyWhereNeeded) {
    struct Case {
        std::string base;
        std::vector<std::string_view> components;
        std::string joined;
    };
    // A slash that ends the base or a component is not doubled, an empty base still gives an
    // absolute path, and without components the base stays as it is.
    const Case cases[] = {
        {"/", {"a", "b"}, "/a/b"},
        {"/x/", {"a"}, "/x/a"},
        {"", {"a"}, "/a"},
        {"/x", {}, "/x"},
        {"/x", {"a/", "b"}, "/x/a/b"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(joinPath(c.base, c.components), c.joined) << c.base;
        std::vector<std::string_view> leafFirst(c.components.rbegin(), c.components.rend());
        EXPECT_EQ(joinPathLeafFirst(c.base, leafFirst), c.joined) << c.base;
    }
}
