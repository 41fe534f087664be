/*
 * Holds the built-in sample scan to exact figures: totals, file sizes, flags, inodes, times and
 * volumes. Most tests read one tree built on first use, reached through sampleNode and filesIn
 * with paths relative to /Users/sample. The figures hang together, as sizes add up to the root's
 * total and inodes follow the order of making, so a change to the sample data can touch several
 * tests.
 */
#include <gtest/gtest.h>

#include "Tarnwick/support/samples/SampleTrees.h"

using namespace Tarnwick;

// The inode modulo 8 is the category's number: 805 leaves 5, installersArchives, and UINT64_MAX
// ends in three set bits, giving 7, system. Entries that are not files get no category even where
// the low bits would name one, as with the directory's 26.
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

namespace {

// Built at the first call; the static keeps the result, and with it the tree, alive for later
// tests.
const ScanTree& sampleTree() {
    static const ScanResult result = SampleTrees::sampleResult();
    return *result.tree;
}

// A path that is missing records a failure and yields 0, the root, so the caller goes on with a
// valid node instead of reading an empty optional.
int32_t sampleNode(std::string_view below) {
    const auto node = sampleTree().nodeAtPath("/Users/sample/" + std::string(below));
    EXPECT_TRUE(node.has_value()) << below;
    return node.value_or(0);
}

struct SampleFile {
    std::string name;
    uint64_t logical;
};

// Takes each child in the tree's order, folders included, so the expected lists check order as
// well and suit folders that hold just files.
std::vector<SampleFile> filesIn(std::string_view below) {
    const ScanTree& tree = sampleTree();
    std::vector<SampleFile> files;
    for (const int32_t child : tree.children(sampleNode(below)))
        files.push_back({std::string(tree.rawName(child)), tree.size(child).logical});
    return files;
}

// It has to sit in the namespace of SampleFile, where the comparison of two vectors finds it by
// argument-dependent lookup.
bool operator==(const SampleFile& a, const SampleFile& b) { return a.name == b.name && a.logical == b.logical; }

} // namespace

TEST(SampleTrees, TheSampleTreeHasTheTablesTotals) {
    const ScanTree& tree = sampleTree();
    EXPECT_EQ(tree.nodeCount(), 2'735);
    int folders = 0;
    uint64_t cloudOnly = 0;
    for (const int32_t node : tree.ids()) {
        if (tree.flags(node).contains(NodeFlags::directory)) ++folders;
        // Flagged nodes are summed without asking whether they are files; a flagged folder would
        // count its contents twice and break the total.
        if (tree.flags(node).contains(NodeFlags::cloudOnly)) cloudOnly += tree.size(node).logical;
    }
    EXPECT_EQ(folders, 701 + 1);
    EXPECT_EQ(tree.size(0).logical, 419'000'000'000u);
    EXPECT_EQ(cloudOnly, 13'900'000'000u);
    EXPECT_EQ(tree.rootPath(), "/Users/sample");
}

TEST(SampleTrees, FilledFoldersSplitTheirBytesInHalfThreeTenthsAndTheRest) {
    EXPECT_EQ(filesIn("Library/Developer/Toolchains"),
              (std::vector<SampleFile>{{"1.bin", 1'950'000'000}, {"2.bin", 1'170'000'000}, {"3.bin", 780'000'000}}));
    EXPECT_EQ(filesIn("Projects/webapp/src"),
              (std::vector<SampleFile>{{"1.bin", 199'999'488}, {"2.bin", 119'999'692}, {"3.bin", 79'999'796}}));
    const ScanTree& tree = sampleTree();
    EXPECT_EQ(tree.size(sampleNode("Projects/webapp/src")).logical +
                  tree.size(sampleNode("Projects/webapp/package.json")).logical,
              400'000'000u);
    const int32_t oneBin = sampleNode("Library/Developer/Toolchains/1.bin");
    // That makes 476,075 blocks, as 476,074 would fall 896 bytes short.
    EXPECT_EQ(tree.size(oneBin).allocated, 1'950'003'200u); // rounded up to 4,096-byte blocks
    EXPECT_EQ(tree.ownCategoryRaw(oneBin), rawValue(ItemCategory::developer));
    EXPECT_EQ(tree.ownCategoryRaw(sampleNode("Library/Developer/Toolchains")), noCategoryRawValue);
    EXPECT_EQ(tree.ownCategoryRaw(sampleNode("Pictures/Screenshots/1.jpg")), rawValue(ItemCategory::photosImages));
}

// 7,600,000,000 bytes over 140 folders is 54,285,714 each with 40 left, and those 40 go to Support
// 1.
TEST(SampleTrees, ManyMakesNumberedFoldersAndTheFirstTakesTheRemainder) {
    const ScanTree& tree = sampleTree();
    const int32_t support = sampleNode("Library/Application Support");
    int numbered = 0;
    for (const int32_t child : tree.children(support)) numbered += tree.rawName(child).starts_with("Support ");
    EXPECT_EQ(numbered, 140);
    EXPECT_EQ(tree.size(sampleNode("Library/Application Support/Support 1")).logical, 54'285'754u);
    EXPECT_EQ(tree.size(sampleNode("Library/Application Support/Support 2")).logical, 54'285'714u);
    EXPECT_EQ(tree.size(sampleNode("Library/Application Support/Support 140")).logical, 54'285'714u);
}

TEST(SampleTrees, CloudFoldersHoldCloudOnlyFilesWithoutAllocatedBytes) {
    EXPECT_EQ(filesIn("Library/Mobile Documents/com~apple~CloudDocs/Archive"),
              (std::vector<SampleFile>{{"1.pdf", 4'500'000'000}, {"2.pdf", 2'700'000'000}, {"3.pdf", 1'800'000'000}}));
    const ScanTree& tree = sampleTree();
    for (const int32_t file : tree.children(sampleNode("Library/Mobile Documents/com~apple~CloudDocs/Archive"))) {
        // The logical size stays while the allocated size is zero, whereas an ordinary file is
        // rounded up to whole blocks.
        EXPECT_EQ(tree.size(file).allocated, 0u);
        EXPECT_TRUE(tree.flags(file).contains(NodeFlags::cloudOnly));
    }
}

TEST(SampleTrees, OnlyPackageRowsCarryThePackageFlag) {
    const ScanTree& tree = sampleTree();
    int packages = 0;
    for (const int32_t node : tree.ids()) packages += tree.flags(node).contains(NodeFlags::package);
    // Three in the whole tree, the same number as the paths listed next, so no other node can
    // carry the flag.
    EXPECT_EQ(packages, 3);
    for (const char* path : {"Movies/Final Cut Projects/Trip 2025.fcpbundle",
                             "Movies/Final Cut Projects/Client promo.fcpbundle", "Pictures/Photos Library.photoslibrary"}) {
        EXPECT_TRUE(tree.flags(sampleNode(path)).contains({NodeFlags::directory, NodeFlags::package})) << path;
    }
    EXPECT_FALSE(tree.flags(sampleNode("Music")).contains(NodeFlags::package));
}

TEST(SampleTrees, InodesAndModificationTimesFollowTheOrderOfMaking) {
    const ScanTree& tree = sampleTree();
    struct Case {
        const char* path;
        uint64_t inode;
        int64_t modified;
    };
    // The jump from 3 to 8 leaves four inodes to entries made between Movies and Music. Times do
    // not rise with inodes: Movies is newer than Music by about a year.
    const Case cases[] = {
        {"Library", 2, 1'792'837'796},
        {"Movies", 3, 1'792'967'797},
        {"Music", 8, 1'761'424'656},
    };
    for (const Case& c : cases) {
        const int32_t node = sampleNode(c.path);
        EXPECT_EQ(tree.identity(node).inode, c.inode) << c.path;
        EXPECT_EQ(tree.identity(node).device, 1) << c.path;
        EXPECT_EQ(tree.modified(node), (FileTimestamp{c.modified, 0})) << c.path;
    }
    EXPECT_EQ(tree.identity(0).inode, 1u);
    EXPECT_EQ(tree.modified(0), (FileTimestamp{1'793'000'000, 0}));
    // Generated files are made when the walk reaches their folder, after every top-level entry.
    EXPECT_GT(tree.identity(sampleNode("Library/Developer/Toolchains/1.bin")).inode,
              tree.identity(sampleNode(".Trash")).inode);
}

TEST(SampleTrees, EveryCallGivesTheSameResult) {
    const ScanResult first = SampleTrees::sampleResult();
    const ScanResult second = SampleTrees::sampleResult();
    // Two separate trees; otherwise the storage comparison would hold a tree against itself.
    EXPECT_NE(first.tree, second.tree);
    EXPECT_EQ(second.tree->nodeCount(), 2'735);
    EXPECT_TRUE(first.tree->storage() == second.tree->storage());
    EXPECT_EQ(first.root, ScanRoot::folder("/Users/sample"));
    EXPECT_TRUE(first.issues.empty());
    EXPECT_TRUE(first.completed);
    // A fixed moment, equal to the root's modification time and not read from the clock, so
    // results from different calls can be compared.
    EXPECT_EQ(first.scannedAt, std::chrono::system_clock::time_point(std::chrono::seconds(1'793'000'000)));
    EXPECT_EQ(first.scannedAt, SampleTrees::sampleDate());
    EXPECT_EQ(first.duration, std::chrono::seconds(41));
    EXPECT_FALSE(first.volumeUsedBytes.has_value());
    EXPECT_EQ(SampleTrees::rootPath(), "/Users/sample");
}

TEST(SampleTrees, TwoVolumesAndOneCloudLocation) {
    const std::vector<VolumeInfo> expected = {
        {"sample-startup", "Macintosh HD", "/", 1'000'000'000'000, 388'000'000'000, 400'000'000'000, true, false, true,
         "disk3", "apfs"},
        {"sample-backup", "Backup SSD", "/Volumes/Backup SSD", 2'000'000'000'000, 1'200'000'000'000, std::nullopt,
         false, false, false, "disk5", "apfs"},
    };
    EXPECT_EQ(SampleTrees::volumes(), expected);
    // Both calls give the same vector, so a caller may keep the reference.
    EXPECT_EQ(&SampleTrees::volumes(), &SampleTrees::volumes());
    ASSERT_EQ(SampleTrees::cloudLocations().size(), 1u);
    const CloudLocation& location = SampleTrees::cloudLocations().front();
    EXPECT_EQ(location.provider, CloudProvider::iCloudDrive());
    EXPECT_EQ(location.displayName, "iCloud Drive");
    EXPECT_EQ(location.path, "/Users/sample/Library/Mobile Documents");
}
