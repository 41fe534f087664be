/*
 * Checks value rules that duplicate detection rests on: equality that takes in the synced members
 * and the generation, digest hashing and hex text, and a hash target read from a scan tree
 * matching one spelled out field by field.
 */
#include <gtest/gtest.h>

#include "Tarnwick/duplicates/DuplicateReport.h"
#include "Tarnwick/duplicates/HashTarget.h"
#include "PathTreeFixture.h"

using namespace Tarnwick;

namespace {

TEST(DuplicateReport, GroupsCompareEveryFieldAndStartWithoutSyncedMembers) {
    DuplicateGroup group{ContentDigest{std::vector<uint8_t>(32, 7)}, {3, 4}, 100, 4096, false, {}};
    EXPECT_TRUE(group.syncedMembers.empty());
    DuplicateGroup synced = group;
    synced.syncedMembers = {4};
    EXPECT_NE(group, synced);
    DuplicateReport a{1, {group}, {}, 0, 200};
    DuplicateReport b = a;
    EXPECT_EQ(a, b);
    b.generation = 2;
    EXPECT_NE(a, b);
}

TEST(DuplicateReport, DigestsHashByLengthAndBytes) {
    const ContentDigest a{{1, 2, 3}};
    // Differs from a by one trailing zero byte, so a hash that merely summed the bytes would give
    // both the same value.
    const ContentDigest b{{1, 2, 3, 0}};
    EXPECT_NE(std::hash<ContentDigest>{}(a), std::hash<ContentDigest>{}(b));
    EXPECT_EQ(std::hash<ContentDigest>{}(a), std::hash<ContentDigest>{}(ContentDigest{{1, 2, 3}}));
    EXPECT_EQ(a.hex(), "010203");
}

TEST(DuplicateReport, HashTargetsTakeTheScansRecord) {
    Tarnwick::testing::PathTreeFixture fixture("/Users/me");
    // The inode is given outright because the fixture replaces inode 0 with a made-up one.
    fixture.file("/Users/me/a b/c", {77, {}, {5, 6}, {}, {1, 42}});
    const ScanTree tree = fixture.build();
    const int32_t node = *tree.nodeAtPath("/Users/me/a b/c");
    EXPECT_EQ(HashTarget(tree, node), HashTarget("/Users/me/a b/c", {1, 42}, 77, {5, 6}));
}

} // namespace
