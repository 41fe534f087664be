/*
 * Pins down two answers about cloud storage: whether a path's data is on this disk, judged from
 * its file flags, and whether a path lies in a synced folder. The residency tests pass in a lambda
 * as flag reader, or let the system answer for real paths. The folder tests build a SyncedFolders
 * from a home and extra folders, then check its normalised prefixes and what contains() matches.
 */
#include <gtest/gtest.h>

#include "Tarnwick/cloud/residency/Residency.h"
#include "Tarnwick/cloud/SyncedFolders.h"

using namespace Tarnwick;

TEST(Residency, FromFileFlags) {
    const auto flags = [](std::optional<uint32_t> value) {
        return [value](const std::string&) { return value; };
    };
    EXPECT_EQ(residencyOfPath("/x", flags(std::nullopt)), Residency::unknown);
    // The extra 0x1 bit shows that the flag is tested as a mask, not by equality.
    EXPECT_EQ(residencyOfPath("/x", flags(datalessFileFlag | 0x1)), Residency::cloudOnly);
    EXPECT_EQ(residencyOfPath("/x", flags(0)), Residency::local);
}

TEST(Residency, SystemAnswersLocalOrUnknown) {
    EXPECT_EQ(residencyOfPath("/"), Residency::local);
    EXPECT_EQ(residencyOfPath("/no/such/path/anywhere"), Residency::unknown);
}

TEST(SyncedFolders, PrefixesInOrder) {
    const SyncedFolders folders("/Users/sample/", {"/Users/sample/Desktop", "/Users/sample/Documents/../Documents"});
    EXPECT_EQ(folders.prefixes, (std::vector<std::string>{
                                    "/Users/sample/Library/CloudStorage/",
                                    "/Users/sample/Library/Mobile Documents/",
                                    "/Users/sample/Desktop/",
                                    "/Users/sample/Documents/",
                                }));
    EXPECT_FALSE(folders.contains("/Users/sample/Library/CloudStorage"));
    EXPECT_TRUE(folders.contains("/Users/sample/Library/CloudStorage/OneDrive-Personal/a.txt"));
    EXPECT_FALSE(folders.contains("/Users/sample/Library/CloudStorageOld/a.txt"));
}

TEST(SyncedFolders, RootHome) {
    const SyncedFolders folders("/", {"/"});
    EXPECT_EQ(folders.prefixes[0], "/Library/CloudStorage/");
    EXPECT_EQ(folders.prefixes[1], "/Library/Mobile Documents/");
    EXPECT_EQ(folders.prefixes[2], "/");
    EXPECT_TRUE(folders.contains("/anything/at/all"));
}

TEST(SyncedFolders, CanonicalSpellingsMatch) {
    // The same name in two encodings, U+00E9 here and e plus U+0301 below, so comparing raw bytes
    // would miss it.
    const SyncedFolders folders("/home/am\xC3\xA9lie", {});
    EXPECT_TRUE(folders.contains("/home/ame\xCC\x81lie/Library/CloudStorage/x"));
}
