/*
 * Fills column vectors of several element sizes with counting values and checks that growth, exact
 * sizing and shrinking keep them, on both sides of the size where blocks become large. A shared
 * helper runs the checks for each element type, and a second test asks for sizes that cannot be
 * allocated.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>

#include "Tarnwick/model/ColumnVector.h"

using namespace Tarnwick;

namespace {

// A size in bytes, so it is divided by the element size to get a count.
constexpr size_t largeBlock = HugePageBlocks::threshold;

// The size is asserted first, so the loop cannot read past the end. It samples at a stride of
// 4093, and the last element is checked on its own because the stride may miss it. The cast wraps
// the expected value just as it did when the column was filled, for example 256 to 0 for one-byte
// elements.
template <typename T>
void expectCounting(const ColumnVector<T>& column, size_t count) {
    ASSERT_EQ(column.size(), count);
    for (size_t i = 0; i < count; i += 4093) ASSERT_EQ(column[i], static_cast<T>(i)) << i;
    if (count > 0) {
        ASSERT_EQ(column[count - 1], static_cast<T>(count - 1));
    }
}

// Growing across the size where blocks move to large pages, and shrinking back, keeps every
// element; the large blocks start on a large page.
template <typename T>
void growAndShrinkAcross() {
    const size_t aroundThreshold = largeBlock / sizeof(T);
    const size_t counts[] = {1, aroundThreshold - 1, aroundThreshold, aroundThreshold + 1, 3 * aroundThreshold + 7};
    for (size_t count : counts) {
        SCOPED_TRACE(testing::Message() << "elements of " << sizeof(T) << " bytes: " << count);
        ColumnVector<T> column;
        for (size_t i = 0; i < count; ++i) column.push_back(static_cast<T>(i));
        expectCounting(column, count);
        // Tests the capacity and not the count, since growth can reserve more than was pushed: a
        // column just under the threshold may already own a large block.
        if (column.capacity() * sizeof(T) >= largeBlock) {
            EXPECT_EQ(reinterpret_cast<uintptr_t>(column.data()) % largeBlock, 0u);
        }

        ColumnVector<T> exact(count);
        std::iota(exact.begin(), exact.end(), T(0));
        expectCounting(exact, count);

        // Half of 3 * aroundThreshold + 7 is still above the threshold, while half of
        // aroundThreshold + 1 falls below it. A count of 1 leaves an empty column.
        column.resize(count / 2);
        column.shrink_to_fit();
        expectCounting(column, count / 2);
    }
}

} // namespace

TEST(ColumnVector, LargeBlocksKeepTheirElementsAcrossGrowthAndShrinking) {
    growAndShrinkAcross<uint8_t>();
    growAndShrinkAcross<uint32_t>();
    growAndShrinkAcross<uint64_t>();
}

TEST(ColumnVector, AnImpossibleSizeIsAFailedAllocation) {
    ColumnVector<uint64_t> column;
    // Asks for about half of SIZE_MAX in bytes, which fits in size_t but cannot be provided.
    EXPECT_THROW(column.reserve(SIZE_MAX / 16), std::bad_alloc);
    // Here the byte count itself, eight times SIZE_MAX / 4, no longer fits in size_t.
    EXPECT_THROW(DefaultInitAllocator<uint64_t>().allocate(SIZE_MAX / 4), std::bad_alloc);
    // No multiplication overflows for one-byte elements, but rounding the request up by more than
    // 1024 bytes would wrap round to a small size.
    EXPECT_THROW(DefaultInitAllocator<uint8_t>().allocate(SIZE_MAX - 1024), std::bad_alloc);
}
