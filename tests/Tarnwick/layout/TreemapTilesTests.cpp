/*
 * Checks how a folder of a scan becomes treemap tiles. childSizes picks the children that count in
 * a size mode, the layout gives them rectangles, and tiles adds headers, places grandchildren
 * inside them and leaves out tiles that are too small. The trees come from ScanTreeBuilder, where
 * the root is node 0 and its children are numbered from 1 in the order they were appended.
 * Expected rectangles are exact wherever the shares come out even.
 */
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Tarnwick/layout/SquarifiedLayout.h"
#include "Tarnwick/model/TreeFixtures.h"

using namespace TreeFixtures;
using Tarnwick::LayoutRect;
using Tarnwick::TreemapTile;
namespace SquarifiedLayout = Tarnwick::SquarifiedLayout;
using Item = SquarifiedLayout::Item;

namespace Tarnwick {
void PrintTo(const TreemapTile& tile, std::ostream* out) {
    *out << "{" << tile.id << ", (" << tile.rect.x << ", " << tile.rect.y << ", " << tile.rect.width << ", "
         << tile.rect.height << "), depth " << tile.depth << (tile.hasHeader ? ", header}" : "}");
}
} // namespace Tarnwick

namespace {

// The view's header numbers.
std::vector<TreemapTile> viewTiles(const ScanTree& tree, int32_t folder, SizeMode mode, LayoutRect rect) {
    // A header 20 high, given only to folders wider than 110 and higher than 64.
    return SquarifiedLayout::tiles(tree, folder, mode, rect, 20, 110, 64);
}

std::optional<ItemCategory> noCategory(const RawEntry&) { return std::nullopt; }

// a and b are links to one file, so the second takes no area in either mode. c and d are clones:
// both count 50 logically, but their shared blocks count once when allocated, at c.
TEST(TreemapChildSizes, FurtherLinksTakeNoAreaClonesNoneWhenAllocated) {
    ScanTreeBuilder builder = builderAt("/r");
    builder.appendEntries(0, std::vector<RawEntry>{linked(file("a", 100, 4096, 7), 2), linked(file("b", 100, 4096, 7), 2),
                                                   cloned(file("c", 50, 8192, 8), 9), cloned(file("d", 50, 8192, 10), 9)});
    const ScanTree tree(builder);
    // The builder must have flagged the later entry of each pair, or the sizes below would test
    // nothing.
    ASSERT_TRUE(tree.flags(2).contains(NodeFlags::hardLink));
    ASSERT_TRUE(tree.flags(4).contains(NodeFlags::clone));
    // A child that takes no area stays in the list with size 0; the layout drops it later.
    EXPECT_EQ(SquarifiedLayout::childSizes(tree, 0, SizeMode::logical),
              (std::vector<Item>{{1, 100}, {2, 0}, {3, 50}, {4, 50}}));
    EXPECT_EQ(SquarifiedLayout::childSizes(tree, 0, SizeMode::allocated),
              (std::vector<Item>{{1, 4096}, {2, 0}, {3, 8192}, {4, 0}}));
    // Without a cloud split nothing counts in cloud mode.
    EXPECT_TRUE(SquarifiedLayout::childSizes(tree, 0, SizeMode::cloud).empty());
    EXPECT_TRUE(viewTiles(tree, 0, SizeMode::cloud, {0, 0, 500, 500}).empty());
}

TEST(TreemapChildSizes, CloudSplitChoosesWhichChildrenCount) {
    ScanTreeBuilder builder = builderAt("/r");
    builder.appendEntries(0, std::vector<RawEntry>{inCloud(file("remote", 1000, 0)), file("here", 30, 4096),
                                                   inCloud(file("unsure", 5, 0), Residency::unknown)});
    const ScanTree tree(builder);
    ASSERT_TRUE(tree.hasCloudSplit());
    // Cloud mode counts logical bytes, since the remote file has none allocated. A file of unknown
    // residency counts as in the cloud, and the local file is left out of the list altogether
    // instead of being listed with 0.
    EXPECT_EQ(SquarifiedLayout::childSizes(tree, 0, SizeMode::cloud), (std::vector<Item>{{1, 1000}, {3, 5}}));
    EXPECT_EQ(SquarifiedLayout::childSizes(tree, 0, SizeMode::allocated), (std::vector<Item>{{2, 4096}}));
    EXPECT_EQ(SquarifiedLayout::childSizes(tree, 0, SizeMode::logical),
              (std::vector<Item>{{1, 1000}, {2, 30}, {3, 5}}));
}

// A root whose only child is `entry`, with `grandchildren` listed inside it when it is a folder.
ScanTree onlyChild(RawEntry entry, const std::vector<RawEntry>& grandchildren, NodeFlags extra = {}) {
    // The child is appended first because its id is needed to list anything inside it. It becomes
    // node 1, and grandchildren follow from 2. The extra flags reach it through the callback, not
    // through the entry.
    ScanTreeBuilder builder = builderAt("/r");
    const auto ids = builder.appendListing(0, std::vector<RawEntry>{std::move(entry)},
                                           [extra](const RawEntry&) { return extra; }, noCategory);
    if (!grandchildren.empty()) builder.appendEntries(ids[0], grandchildren);
    return ScanTree(builder);
}

struct HeaderCase {
    const char* name;
    LayoutRect rect;
    bool hasHeader;
};

class TreemapHeader : public testing::TestWithParam<HeaderCase> {};

// Both limits are strict: 110 by 65 and 111 by 64 get no header, 111 by 65 does. Without a header
// the folder is one closed tile and its file gets none, so the count falls from 2 to 1.
TEST_P(TreemapHeader, NeedsMoreThanTheMinimumWidthAndHeight) {
    const HeaderCase& c = GetParam();
    const ScanTree tree = onlyChild(folder("f"), {file("x", 10, 10)});
    const auto tiles = viewTiles(tree, 0, SizeMode::logical, c.rect);
    ASSERT_FALSE(tiles.empty());
    EXPECT_EQ(tiles[0], (TreemapTile{1, c.rect, 0, c.hasHeader}));
    EXPECT_EQ(tiles.size(), c.hasHeader ? 2u : 1u);
}

INSTANTIATE_TEST_SUITE_P(Sizes, TreemapHeader,
                         testing::Values(HeaderCase{"exactlyMinimumWidth", {0, 0, 110, 65}, false},
                                         HeaderCase{"exactlyMinimumHeight", {0, 0, 111, 64}, false},
                                         HeaderCase{"justLarger", {0, 0, 111, 65}, true},
                                         HeaderCase{"large", {7, 9, 400, 300}, true}),
                         [](const testing::TestParamInfo<HeaderCase>& info) { return std::string(info.param.name); });

TEST(TreemapTiles, GrandchildrenFillTheAreaBelowTheHeader) {
    // The inner area leaves 4 at the left, right and bottom, and 2 below the header: 118 - 8 = 110
    // wide and 76 - 20 - 2 - 4 = 50 high. The 30 of 50 bytes take 66 of the 110, and the rest
    // starts at x = 70. With a header height of 0 the second call needs only 56 for the same 50.
    const ScanTree tree = onlyChild(folder("f"), {file("small", 20, 0), file("large", 30, 0)});
    // Inner area (4, 22, 110, 50): the 30 as a column, the 20 beside it.
    EXPECT_EQ(viewTiles(tree, 0, SizeMode::logical, {0, 0, 118, 76}),
              (std::vector<TreemapTile>{{1, {0, 0, 118, 76}, 0, true},
                                        {3, {4, 22, 66, 50}, 1, false},
                                        {2, {70, 22, 44, 50}, 1, false}}));
    // Other header numbers move the inner area with them.
    EXPECT_EQ(SquarifiedLayout::tiles(tree, 0, SizeMode::logical, {10, 10, 118, 56}, 0, 50, 50),
              (std::vector<TreemapTile>{{1, {10, 10, 118, 56}, 0, true},
                                        {3, {14, 12, 66, 50}, 1, false},
                                        {2, {80, 12, 44, 50}, 1, false}}));
}

TEST(TreemapTiles, OnlyOrdinaryFoldersWithChildrenGetHeaders) {
    // Far above the header limits, so a missing header can only come from the kind of node. The
    // package has a child and still stays closed.
    const LayoutRect big{0, 0, 800, 600};
    const ScanTree package = onlyChild(folder("App.app"), {file("x", 10, 10)}, NodeFlags::package);
    EXPECT_EQ(viewTiles(package, 0, SizeMode::logical, big), (std::vector<TreemapTile>{{1, big, 0, false}}));
    const ScanTree plainFile = onlyChild(file("f", 10, 10), {});
    EXPECT_EQ(viewTiles(plainFile, 0, SizeMode::logical, big), (std::vector<TreemapTile>{{1, big, 0, false}}));
}

TEST(TreemapTiles, FolderWhoseChildrenHaveNoSizeGetsAHeaderAndNoInnerTiles) {
    // In allocated mode the folder counts the cloud file's allocated bytes, but only its empty local
    // file is shown inside it.
    const ScanTree tree = onlyChild(folder("f"), {inCloud(file("remote", 100, 4096)), file("empty", 0, 0)});
    // The folder needs bytes of its own in this mode, or it would get no tile at all and the
    // header could not be seen.
    ASSERT_EQ(tree.sizeInMode(1, SizeMode::allocated), 4096u);
    EXPECT_EQ(viewTiles(tree, 0, SizeMode::allocated, {0, 0, 200, 100}),
              (std::vector<TreemapTile>{{1, {0, 0, 200, 100}, 0, true}}));
}

struct DropCase {
    const char* name;
    LayoutRect rect;
    bool kept;
};

class TreemapDrop : public testing::TestWithParam<DropCase> {};

// These limits include their own value, unlike those for headers: 2 by 6 and 4 by 3 have exactly
// 12 and stay. 3 by 3 has only 9, and 1.9 by 100 has area enough but is too narrow.
TEST_P(TreemapDrop, TilesNeedTwoByTwoAndAreaTwelve) {
    const DropCase& c = GetParam();
    const ScanTree tree = onlyChild(file("f", 10, 10), {});
    EXPECT_EQ(viewTiles(tree, 0, SizeMode::logical, c.rect).size(), c.kept ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Sizes, TreemapDrop,
                         testing::Values(DropCase{"threeByThree", {0, 0, 3, 3}, false},
                                         DropCase{"twoBySix", {0, 0, 2, 6}, true},
                                         DropCase{"twoByFive", {0, 0, 2, 5}, false},
                                         DropCase{"narrowButLong", {0, 0, 1.9, 100}, false},
                                         DropCase{"fourByThree", {0, 0, 4, 3}, true}),
                         [](const testing::TestParamInfo<DropCase>& info) { return std::string(info.param.name); });

TEST(TreemapTiles, TwoLevelsInLayoutOrderWithSmallTilesLeftOut) {
    ScanTreeBuilder builder = builderAt("/r");
    // Appended with the smallest first, so the order of the tiles below must come from the sizes.
    const auto top = builder.appendEntries(0, std::vector<RawEntry>{file("loose", 1000, 0), folder("big"), folder("sub")});
    builder.appendEntries(top[1], std::vector<RawEntry>{file("g1", 5999, 0), file("crumb", 1, 0), folder("deep")});
    builder.appendEntries(top[2], std::vector<RawEntry>{file("s", 3000, 0)});
    const ScanTree tree(builder);
    const int32_t loose = nodeAt(tree, "/r/loose"), big = nodeAt(tree, "/r/big"), sub = nodeAt(tree, "/r/sub"),
                  g1 = nodeAt(tree, "/r/big/g1"), s = nodeAt(tree, "/r/sub/s");

    // Of 10,000 bytes big has 6,000, sub 3,000 and loose 1,000. big takes a column 240 wide; the
    // free 160 by 300 is taller than wide, so sub and loose become strips of 225 and 75.
    const auto tiles = viewTiles(tree, 0, SizeMode::logical, {0, 0, 400, 300});
    // The crumb's strip is about 0.05 high and is left out; deep has no bytes and no tile.
    ASSERT_EQ(tiles.size(), 5u);
    // A folder's tile comes directly before the tiles inside it, and only then follows its next
    // sibling.
    EXPECT_EQ(tiles[0], (TreemapTile{big, {0, 0, 240, 300}, 0, true}));
    EXPECT_EQ(tiles[1].id, g1);
    EXPECT_EQ(tiles[1].depth, 1);
    EXPECT_EQ(tiles[1].rect.x, 4);
    EXPECT_EQ(tiles[1].rect.y, 22);
    EXPECT_EQ(tiles[1].rect.width, 232);
    // The share 5999/6000 has no exact double, so the height gets a tolerance while the other
    // sides are compared exactly.
    EXPECT_NEAR(tiles[1].rect.height, 274.0 * 5999 / 6000, 1e-9);
    EXPECT_EQ(tiles[2], (TreemapTile{sub, {240, 0, 160, 225}, 0, true}));
    EXPECT_EQ(tiles[3], (TreemapTile{s, {244, 22, 152, 199}, 1, false}));
    EXPECT_EQ(tiles[4], (TreemapTile{loose, {240, 225, 160, 75}, 0, false}));
}

} // namespace
