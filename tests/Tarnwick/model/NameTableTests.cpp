#include <gtest/gtest.h>

#include "Tarnwick/model/NameTable.h"

using Tarnwick::NameTable;

TEST(NameTable, AppendsBytesAndOffsets) {
    NameTable table;
    EXPECT_EQ(table.count(), 0);
    EXPECT_EQ(table.append("a"), 0);
    EXPECT_EQ(table.bytes, std::vector<uint8_t>{0x61});
    EXPECT_EQ(table.append(""), 1);
    EXPECT_EQ(table.offsets, (std::vector<uint32_t>{0, 1, 1}));
}
