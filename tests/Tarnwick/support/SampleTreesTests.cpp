#include <gtest/gtest.h>

#include "Tarnwick/support/SampleTrees.h"

using namespace Tarnwick;

TEST(SampleTrees, AFileCarriesItsCategoryInTheLowBitsOfItsInode) {
    struct Case {
        EntryKind kind;
        uint64_t inode;
        std::optional<ItemCategory> expected;
    };
    const Case cases[] = {
        {EntryKind::file, 8 * 100 + 0, ItemCategory::developer},
        {EntryKind::file, 8 * 100 + 5, ItemCategory::installersArchives},
        {EntryKind::file, 7, ItemCategory::system},
        {EntryKind::file, UINT64_MAX, ItemCategory::system},
        {EntryKind::directory, 8 * 3 + 2, std::nullopt},
        {EntryKind::symlink, 2, std::nullopt},
        {EntryKind::special, 2, std::nullopt},
    };
    for (const Case& c : cases) {
        RawEntry entry;
        entry.kind = c.kind;
        entry.identity.inode = c.inode;
        EXPECT_EQ(SampleTrees::fileCategory(entry), c.expected) << c.inode;
    }
}
