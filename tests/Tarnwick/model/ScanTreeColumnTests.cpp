#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Tarnwick/model/ScanTreeColumn.h"

using namespace Tarnwick;

namespace {

std::vector<uint64_t> counting(size_t count) {
    std::vector<uint64_t> values(count);
    for (size_t i = 0; i < count; ++i) values[i] = i * 7 + 1;
    return values;
}

// Whether each page of [data, data + bytes) is in memory.
std::vector<bool> residentPages(const void* data, size_t bytes) {
    const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> states((bytes + page - 1) / page);
    if (mincore(const_cast<void*>(data), bytes, states.data()) != 0) return {};
    std::vector<bool> resident;
    for (unsigned char state : states) resident.push_back(state & 1);
    return resident;
}

// The "VmFlags" line of the mapping that holds `data`, from /proc/self/smaps.
std::string mappingFlags(const void* data) {
    const auto address = reinterpret_cast<uintptr_t>(data);
    std::ifstream smaps("/proc/self/smaps");
    bool inMapping = false;
    for (std::string line; std::getline(smaps, line);) {
        uintptr_t start = 0, end = 0;
        char dash = 0;
        std::istringstream range(line);
        if (range >> std::hex >> start >> dash >> end && dash == '-') inMapping = start <= address && address < end;
        if (inMapping && line.starts_with("VmFlags:")) return line;
    }
    return {};
}

} // namespace

// Small columns live in a vector, large ones in remapped pages; either way growing keeps every value.
TEST(ScanTreeColumn, GrowingKeepsEveryValue) {
    for (const size_t count : {size_t(0), size_t(1), size_t(17), size_t(8'192), size_t(8'193), size_t(300'000)}) {
        ScanTreeColumn<uint64_t> column;
        const std::vector<uint64_t> expected = counting(count);
        for (size_t i = 0; i < count / 2; ++i) column.push_back(expected[i]);
        uint64_t* rest = column.extend(count - count / 2);
        for (size_t i = count / 2; i < count; ++i) rest[i - count / 2] = expected[i];
        ASSERT_EQ(column.size(), count);
        EXPECT_GE(column.capacity(), count);
        EXPECT_EQ(column.toVector(), expected) << count;

        const ScanTreeColumn<uint64_t> copy = column;
        EXPECT_EQ(copy, column) << count;
        // A copy reserves no more than it needs.
        const size_t bytes = count * sizeof(uint64_t);
        const size_t reserved =
            bytes <= ScanTreeColumn<uint64_t>::vectorLimit ? bytes : MappedRegion::pageRounded(bytes);
        EXPECT_EQ(copy.capacity() * sizeof(uint64_t), reserved) << count;
        ScanTreeColumn<uint64_t> moved = std::move(column);
        EXPECT_EQ(moved.toVector(), expected) << count;
        EXPECT_TRUE(column.empty());
    }
}

TEST(ScanTreeColumn, AdoptingAVectorKeepsItsStorage) {
    ColumnVector<int32_t> values{3, 1, 4};
    values.reserve(10);
    const int32_t* storage = values.data();
    const ScanTreeColumn<int32_t> column(std::move(values));
    EXPECT_EQ(column.data(), storage);
    EXPECT_EQ(column.size(), 3u);
    EXPECT_EQ(column.capacity(), 10u);
    EXPECT_EQ(column.toVector(), (std::vector<int32_t>{3, 1, 4}));
}

// Pages handed from one column to another are reused, fitted to the new size.
TEST(ScanTreeColumn, ARegionPassesFromOneColumnToAnother) {
    ScanTreeColumn<uint32_t> first;
    for (uint32_t i = 0; i < 100'000; ++i) first.push_back(i);
    MappedRegion region = first.takeRegion();
    EXPECT_TRUE(first.empty());
    ASSERT_NE(region.data(), nullptr);
    EXPECT_EQ(static_cast<const uint32_t*>(region.data())[99'999], 99'999u);

    ScanTreeColumn<uint64_t> second = ScanTreeColumn<uint64_t>::inRegion(std::move(region), 70'000);
    EXPECT_EQ(second.size(), 70'000u);
    EXPECT_EQ(second.capacity() * sizeof(uint64_t), MappedRegion::pageRounded(70'000 * sizeof(uint64_t)));
    second[69'999] = 42;
    EXPECT_EQ(second[69'999], 42u);

    ScanTreeColumn<uint8_t> small = ScanTreeColumn<uint8_t>::inRegion(MappedRegion(), 5);
    EXPECT_EQ(small.capacity(), 5u);
}

TEST(ScanTreeColumn, TruncateDropsTheTail) {
    ScanTreeColumn<uint16_t> column = ScanTreeColumn<uint16_t>::filled(4, 9);
    column.truncate(2);
    EXPECT_EQ(column.toVector(), (std::vector<uint16_t>{9, 9}));
    column.push_back(5);
    EXPECT_EQ(column.toVector(), (std::vector<uint16_t>{9, 9, 5}));
}

// Finishing gives a column's pages back while it still reads the rest, and backs new columns in
// one call: discarded pages leave memory and read as zero, the others keep their values.
TEST(ScanTreeColumn, DiscardedPagesLeaveMemoryAndPopulatedOnesAreBacked) {
    const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const size_t perPage = page / sizeof(uint64_t);
    ScanTreeColumn<uint64_t> column = ScanTreeColumn<uint64_t>::inRegion(MappedRegion(), 64 * perPage);
    column.populate();
    EXPECT_EQ(residentPages(column.data(), column.size() * sizeof(uint64_t)), std::vector<bool>(64, true));
    for (size_t i = 0; i < column.size(); ++i) column[i] = i + 1;

    // Only the whole pages inside the range go: pages 2 to 9 here.
    column.discard(perPage + 1, 10 * perPage);
    std::vector<bool> expected(64, true);
    for (size_t p = 2; p < 10; ++p) expected[p] = false;
    EXPECT_EQ(residentPages(column.data(), column.size() * sizeof(uint64_t)), expected);
    EXPECT_EQ(column[2 * perPage], 0u);
    EXPECT_EQ(column[2 * perPage - 1], 2 * perPage);
    EXPECT_EQ(column[10 * perPage], 10 * perPage + 1);
}

// A growing column has room ahead of its contents; huge pages there would be backed whole.
TEST(ScanTreeColumn, AGrowingColumnKeepsToSmallPages) {
    ScanTreeColumn<uint64_t> column;
    for (uint64_t i = 0; i < 600'000; ++i) column.push_back(i);
    const std::string flags = mappingFlags(column.data());
    ASSERT_FALSE(flags.empty());
    EXPECT_NE(flags.find(" nh"), std::string::npos) << flags;
}
