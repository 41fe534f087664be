/*
 * Checks the squarified layout, which divides a rectangle among items in proportion to their
 * sizes. A table of small cases compares exact rectangles, with numbers that can be worked out by
 * hand. Random and extreme sizes follow, where only general properties are checked: the rectangles
 * stay finite and inside the area, and ordinary sizes also fill it.
 */
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "Tarnwick/layout/SquarifiedLayout.h"

using Tarnwick::LayoutRect;
using Tarnwick::TreemapRect;
namespace SquarifiedLayout = Tarnwick::SquarifiedLayout;
using Item = SquarifiedLayout::Item;

namespace Tarnwick {
// It must stand in the namespace of TreemapRect, because GoogleTest finds PrintTo through the
// argument's type. Without it a failed comparison would print raw bytes.
void PrintTo(const TreemapRect& placed, std::ostream* out) {
    *out << "{" << placed.id << ", (" << placed.rect.x << ", " << placed.rect.y << ", " << placed.rect.width << ", "
         << placed.rect.height << ")}";
}
} // namespace Tarnwick

namespace {

struct SquarifyCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    std::vector<Item> items;
    LayoutRect rect;
    std::vector<TreemapRect> expected;
};

class Squarify : public testing::TestWithParam<SquarifyCase> {};

TEST_P(Squarify, GivesExactRectangles) {
    const SquarifyCase& c = GetParam();
    EXPECT_EQ(SquarifiedLayout::squarify(c.items, c.rect), c.expected);
    // Both entry points must give the same result, for empty and invalid input too.
    EXPECT_EQ(SquarifiedLayout::layout(c.items, c.rect), c.expected);
}

// In columnThenStrips one item alone would be 25 by 100, ratio 4; two make squares of 50, ratio 1;
// a third would raise it to 2.25, so the column closes with two. In equalRatioJoinsTheRow the
// ratio is 2 with one item or both, so the second joins. A NaN height fails every ordered
// comparison, so a test for <= 0 alone would let it through.
INSTANTIATE_TEST_SUITE_P(
    Cases, Squarify,
    testing::Values(
        SquarifyCase{"zeroWidth", {{1, 10}}, {0, 0, 0, 50}, {}},
        SquarifyCase{"zeroHeight", {{1, 10}}, {0, 0, 50, 0}, {}},
        SquarifyCase{"negativeWidth", {{1, 10}}, {0, 0, -5, 50}, {}},
        SquarifyCase{"nanHeight", {{1, 10}}, {0, 0, 5, std::nan("")}, {}},
        SquarifyCase{"noItems", {}, {0, 0, 100, 50}, {}},
        SquarifyCase{"allSizesZero", {{1, 0}, {2, 0}}, {0, 0, 100, 50}, {}},
        SquarifyCase{"singleItemTakesAll", {{9, 123}}, {10, 20, 30, 40}, {{9, {10, 20, 30, 40}}}},
        SquarifyCase{"zeroSizesDropped", {{1, 0}, {2, 5}, {3, 0}}, {0, 0, 8, 4}, {{2, {0, 0, 8, 4}}}},
        // Adding the 20 would raise the worst ratio from 1.2 to 5, so the 30 is a row of its own.
        SquarifyCase{"firstRowStopsAtWorseRatio", {{1, 30}, {2, 20}}, {0, 0, 100, 50},
                     {{1, {0, 0, 60, 50}}, {2, {60, 0, 40, 50}}}},
        SquarifyCase{"largestFirstWhateverTheInputOrder", {{2, 20}, {1, 30}}, {0, 0, 100, 50},
                     {{1, {0, 0, 60, 50}}, {2, {60, 0, 40, 50}}}},
        SquarifyCase{"equalSizesBySmallerIdentifier", {{7, 10}, {3, 10}}, {0, 0, 100, 50},
                     {{3, {0, 0, 50, 50}}, {7, {50, 0, 50, 50}}}},
        // A column at the left, then, with the free area taller than wide, strips from the top.
        SquarifyCase{"columnThenStrips", {{1, 1}, {2, 1}, {3, 1}, {4, 1}}, {0, 0, 100, 100},
                     {{1, {0, 0, 50, 50}}, {2, {0, 50, 50, 50}}, {3, {50, 0, 50, 50}}, {4, {50, 50, 50, 50}}}},
        // An equal worst ratio is taken; the row that ends with the last item spans the free width.
        SquarifyCase{"equalRatioJoinsTheRow", {{1, 1}, {2, 1}}, {0, 0, 100, 100},
                     {{1, {0, 0, 100, 50}}, {2, {0, 50, 100, 50}}}},
        SquarifyCase{"stripsInATallRect", {{1, 30}, {2, 20}}, {5, 5, 50, 100},
                     {{1, {5, 5, 50, 60}}, {2, {5, 65, 50, 40}}}}),
    [](const testing::TestParamInfo<SquarifyCase>& info) { return std::string(info.param.name); });

TEST(SquarifyOrder, LargestFirstThenSmallestIdentifier) {
    // The 9s and the 1s are ties, settled by identifier. The zero size stays in the list, at the
    // end: ordering drops nothing.
    std::vector<Item> items{{5, 1}, {2, 9}, {4, 9}, {1, 1}, {3, 0}};
    SquarifiedLayout::orderItems(items);
    EXPECT_EQ(items, (std::vector<Item>{{2, 9}, {4, 9}, {1, 1}, {5, 1}, {3, 0}}));
}

// Every rectangle lies inside the area, the areas add up, and the outer edges are met up to rounding.
void expectTiles(const std::vector<TreemapRect>& rects, LayoutRect area) {
    double sum = 0, maxX = area.x, maxY = area.y;
    for (const TreemapRect& placed : rects) {
        const LayoutRect& r = placed.rect;
        // ASSERT leaves only this helper; the calling test goes on with its next round.
        ASSERT_TRUE(std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height));
        EXPECT_GE(r.x, area.x);
        EXPECT_GE(r.y, area.y);
        // The tolerance is a factor, so it widens the limit only for areas with positive right and
        // bottom edges.
        EXPECT_LE(r.maxX(), area.maxX() * (1 + 1e-12));
        EXPECT_LE(r.maxY(), area.maxY() * (1 + 1e-12));
        sum += r.area();
        maxX = std::max(maxX, r.maxX());
        maxY = std::max(maxY, r.maxY());
    }
    EXPECT_NEAR(sum, area.area(), area.area() * 1e-9);
    EXPECT_DOUBLE_EQ(maxX, area.maxX());
    EXPECT_DOUBLE_EQ(maxY, area.maxY());
}

TEST(SquarifyFill, RandomSizesTileTheRectangleExactly) {
    // A fixed seed, used with plain remainders instead of a library distribution, gives the same
    // cases on every platform.
    std::mt19937_64 random(42);
    for (int round = 0; round < 50; ++round) {
        std::vector<Item> items;
        const int count = 1 + int(random() % 400);
        // Sizes run from 1 to 1,000,000. None is zero, so no item is dropped and the counts below
        // must match.
        for (int i = 0; i < count; ++i) items.push_back({i, 1 + random() % 1'000'000});
        const LayoutRect area{3.5, 7.25, 200 + double(random() % 1800), 100 + double(random() % 900)};
        const auto rects = SquarifiedLayout::squarify(items, area);
        ASSERT_EQ(rects.size(), items.size());
        expectTiles(rects, area);
    }
}

// Sizes of a saved scan are outside input: sums of them must not wrap or turn rectangles into NaN.
TEST(SquarifyFill, ExtremeSizesStayFiniteAndInside) {
    const uint64_t largest = std::numeric_limits<uint64_t>::max();
    const LayoutRect area{0, 0, 100, 100};
    // In 64 bits the first list would sum to 1, and the two halves in the third, each 2^63, would
    // sum to 0 before the 2 is added. Dividing by such totals would throw rectangles far outside
    // the area.
    for (const auto& items : {std::vector<Item>{{1, largest}, {2, 1}, {3, 1}},
                              std::vector<Item>{{1, largest}, {2, largest}, {3, largest}, {4, 7}},
                              std::vector<Item>{{1, largest / 2 + 1}, {2, largest / 2 + 1}, {3, 2}}}) {
        const auto rects = SquarifiedLayout::squarify(items, area);
        ASSERT_FALSE(rects.empty());
        for (const TreemapRect& placed : rects) {
            const LayoutRect& r = placed.rect;
            ASSERT_TRUE(std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height));
            // Zero is allowed: a size of 1 beside the largest gets about 5e-18 of the width, less
            // than the step between doubles near 100.
            EXPECT_GE(r.width, 0);
            EXPECT_GE(r.height, 0);
            EXPECT_LE(r.maxX(), 100 + 1e-9);
            EXPECT_LE(r.maxY(), 100 + 1e-9);
        }
    }
}

} // namespace
