/*
 * Checks that a name table stores names as exact bytes in one shared array, with offsets marking
 * where each ends, and makes them valid text only when they are read. It also checks which
 * differences between two raw entries count.
 */
#include <gtest/gtest.h>

#include "Tarnwick/model/NameTable.h"
#include "Tarnwick/model/RawEntry.h"

using namespace Tarnwick;

TEST(NameTable, AppendsBytesAndOffsets) {
    NameTable table;
    EXPECT_EQ(table.count(), 0);
    // The offsets start with a 0, so there is one more of them than names. Name i spans from
    // offsets[i] to offsets[i + 1].
    EXPECT_EQ(table.offsets, std::vector<uint32_t>{0});
    EXPECT_EQ(table.append("a"), 0);
    EXPECT_EQ(table.bytes, std::vector<uint8_t>{0x61});
    // An empty name adds an offset but no byte, so it still gets an index of its own.
    EXPECT_EQ(table.append(""), 1);
    EXPECT_EQ(table.offsets, (std::vector<uint32_t>{0, 1, 1}));
    EXPECT_EQ(table.name(1), "");
}

TEST(NameTable, KeepsExactBytesAndRepairsOnlyWhenRead) {
    NameTable table;
    const std::string composed = "\xC3\xA9";
    const std::string decomposed = "e\xCC\x81";
    const std::string invalid = "f\xFFo";
    table.append(composed);
    table.append(decomposed);
    table.append(invalid);
    EXPECT_EQ(table.rawName(0), composed);
    EXPECT_EQ(table.rawName(1), decomposed);
    EXPECT_EQ(table.rawName(2), invalid);
    // The invalid byte 0xFF reads as U+FFFD, whose UTF-8 form is EF BF BD.
    EXPECT_EQ(table.name(2), "f\xEF\xBF\xBDo");

    NameTable copy;
    // A copy takes the stored bytes. Going through name() would write the replacement character
    // into the new table for good.
    ASSERT_TRUE(copy.appendCopy(2, table));
    EXPECT_EQ(copy.rawName(0), invalid);
}

TEST(NameTable, CopiesAnEmptyName) {
    NameTable source;
    source.append("a");
    source.append("");
    NameTable target;
    ASSERT_TRUE(target.appendCopy(1, source));
    EXPECT_TRUE(target.bytes.empty());
    // The offsets are rebased: the empty name sits at 1 in the source but at 0 in the target.
    EXPECT_EQ(target.offsets, (std::vector<uint32_t>{0, 0}));
}

TEST(RawEntry, EqualityRules) {
    RawEntry composed;
    composed.name = "\xC3\xA9";
    RawEntry decomposed = composed;
    decomposed.name = "e\xCC\x81";
    // Names compare by canonical equality, so the two spellings of é make equal entries.
    EXPECT_EQ(composed, decomposed);

    RawEntry withAdded = composed;
    withAdded.added = FileTimestamp(1, 0);
    EXPECT_NE(composed, withAdded);

    RawEntry sharesFalse = composed;
    sharesFalse.mayShareStorage = false;
    // An explicit false is not the same as the value left at its default.
    EXPECT_NE(composed, sharesFalse);

    RawEntry invalidA = composed, invalidB = composed;
    invalidA.name = "a\xFF";
    invalidB.name = "a\xFE";
    EXPECT_NE(invalidA, invalidB); // both repair to the same text, but they are different files
}
