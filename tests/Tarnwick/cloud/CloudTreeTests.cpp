/*
 * Tests the same search for cloud folders on a scanned tree in place of a disk, and the summaries
 * that add up what such a folder holds on this machine. A fixture collects nodes, each added under
 * the index of its parent with 0 as the root, and then builds the tree that the calls under test
 * read. The two halves meet in the path: a location found in a tree must lead a summary back to
 * the same node.
 */
#include <gtest/gtest.h>

#include "Tarnwick/cloud/CloudLocationFinder.h"
#include "Tarnwick/cloud/CloudSummary.h"
#include "TreeFixture.h"

using namespace Tarnwick;
using Tarnwick::testing::TreeFixture;

namespace {

std::vector<std::string> displayNames(const std::vector<CloudLocation>& locations) {
    std::vector<std::string> names;
    for (const CloudLocation& location : locations) names.push_back(location.displayName);
    return names;
}

// /Users/ann with Library/Mobile Documents and Library/CloudStorage holding the given children.
struct HomeTree {
    // The members below are initialised in the order of declaration and each uses the one before
    // it, so this order must be kept.
    TreeFixture fixture{"/Users"};
    int32_t ann = fixture.folder(0, "ann");
    int32_t library = fixture.folder(ann, "Library");
    // Filled in the constructor, so that the optional "Mobile Documents" folder is added before
    // it.
    int32_t storage = -1;

    explicit HomeTree(bool withICloud = true) {
        if (withICloud) fixture.folder(library, "Mobile Documents");
        storage = fixture.folder(library, "CloudStorage");
    }
};

const CloudLocationFinder::Folders macOS = CloudLocationFinder::Folders::macOS();

} // namespace

TEST(CloudLocationFinder, TreeFormFindsOnlyRealProviderFolders) {
    HomeTree home;
    for (const char* name : {"OneDrive-Work", "Dropbox", ".Hidden", "GoogleDrive"}) home.fixture.folder(home.storage, name);
    home.fixture.file(home.storage, "Box");
    // In a tree a symbolic link is a node of its own and no directory, so it gives no location,
    // unlike the disk form, which follows links to folders. The package added next also carries
    // the directory flag and therefore counts.
    home.fixture.add(home.storage, "Nimbus", NodeFlags::symlink);
    home.fixture.add(home.storage, "Pkg", NodeFlags{NodeFlags::directory, NodeFlags::package});
    const ScanTree tree = home.fixture.build();

    const auto found = CloudLocationFinder::locations(tree, "/Users/ann", macOS);
    EXPECT_EQ(displayNames(found), (std::vector<std::string>{"iCloud Drive", "Dropbox", "Google Drive", "OneDrive (Work)", "Pkg"}));
    EXPECT_EQ(found[0], (CloudLocation{CloudProvider::iCloudDrive(), "iCloud Drive", "/Users/ann/Library/Mobile Documents"}));
    EXPECT_EQ(found[1], (CloudLocation{CloudProvider::dropbox(), "Dropbox", "/Users/ann/Library/CloudStorage/Dropbox"}));

    // A home path spelled with "." or ".." finds the same locations.
    EXPECT_EQ(CloudLocationFinder::locations(tree, "/Users/ann/.", macOS), found);
    EXPECT_EQ(CloudLocationFinder::locations(tree, "/Users/ann/extra/..", macOS), found);
    EXPECT_EQ(CloudLocationFinder::locations(tree, "/Users/ann/", macOS), found);
}

TEST(CloudLocationFinder, TreeFormWithoutCloudFolders) {
    TreeFixture plain("/Users");
    plain.folder(plain.folder(0, "ann"), "Documents");
    EXPECT_TRUE(CloudLocationFinder::locations(plain.build(), "/Users/ann", macOS).empty());

    // A file named like the iCloud folder is no location.
    TreeFixture fileNamed("/Users/ann");
    fileNamed.file(fileNamed.folder(0, "Library"), "Mobile Documents");
    EXPECT_TRUE(CloudLocationFinder::locations(fileNamed.build(), "/Users/ann", macOS).empty());
}

TEST(CloudLocationFinder, TreeRootedAtOrBelowTheStorageFolder) {
    TreeFixture atStorage("/Users/ann/Library/CloudStorage");
    // Only direct children of the storage folder are providers, even when that folder is the root
    // of the tree; "Inner" lies one level too deep.
    const int32_t box = atStorage.folder(0, "Box-Box");
    atStorage.folder(0, "OneDrive-Personal");
    atStorage.folder(box, "Inner");
    EXPECT_EQ(displayNames(CloudLocationFinder::locations(atStorage.build(), "/Users/ann", macOS)),
              (std::vector<std::string>{"Box", "OneDrive (Personal)"}));

    // Here the storage folder lies above the root and "Inner" is a provider's content, so nothing
    // may be reported.
    TreeFixture insideProvider("/Users/ann/Library/CloudStorage/Box-Box");
    insideProvider.folder(0, "Inner");
    EXPECT_TRUE(CloudLocationFinder::locations(insideProvider.build(), "/Users/ann", macOS).empty());

    TreeFixture otherVolume("/media/disk");
    otherVolume.folder(otherVolume.folder(0, "Library"), "CloudStorage");
    EXPECT_TRUE(CloudLocationFinder::locations(otherVolume.build(), "/Users/ann", macOS).empty());
}

TEST(CloudLocationFinder, TreeFormKeepsExactNameBytesInThePath) {
    HomeTree home(false);
    // The byte 0xff cannot occur in valid UTF-8. The display name shows the replacement character
    // for it, but the path has to keep the raw byte, or the summary at the end of this test could
    // not find the node again.
    home.fixture.folder(home.storage, "Nimbus-\xff");
    const ScanTree tree = home.fixture.build();
    const auto found = CloudLocationFinder::locations(tree, "/Users/ann", macOS);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].displayName, "Nimbus (\xef\xbf\xbd)");
    EXPECT_EQ(found[0].path, "/Users/ann/Library/CloudStorage/Nimbus-\xff");
    EXPECT_TRUE(CloudSummary::summary(found[0], tree).has_value());
}

TEST(CloudLocationFinder, TreeFormWithLinuxFolders) {
    TreeFixture fixture("/home");
    const int32_t ann = fixture.folder(0, "ann");
    fixture.folder(ann, "Nextcloud");
    fixture.folder(ann, "Dropbox");
    // A file with a provider's name is no location, so "OneDrive" is absent from the result.
    fixture.file(ann, "OneDrive");
    fixture.folder(fixture.folder(fixture.folder(ann, "Library"), "CloudStorage"), "Dropbox-Work");
    // No set of folders is passed, so this relies on a default that also looks directly in the
    // home folder; "Dropbox" and "Nextcloud" are found nowhere else.
    const auto found = CloudLocationFinder::locations(fixture.build(), "/home/ann");
    EXPECT_EQ(displayNames(found), (std::vector<std::string>{"Dropbox", "Dropbox (Work)", "Nextcloud"}));
    EXPECT_EQ(found[0].path, "/home/ann/Dropbox");
}

TEST(CloudSummary, CountsWhatIsOnThisMachine) {
    TreeFixture fixture("/cloud", {100, 20480});
    fixture.file(0, "a", {10, 4096});
    fixture.file(0, "b", {20, 8192});
    fixture.file(0, "dataless", {50, 0}, NodeFlags::cloudOnly);
    fixture.file(0, "unknown", {7, 0}, NodeFlags::residencyUnknown);
    fixture.file(0, "linked", {10, 4096}, NodeFlags{NodeFlags::hardLink, NodeFlags::multipleLinks});
    fixture.file(0, "linkedDataless", {10, 0}, NodeFlags{NodeFlags::hardLink, NodeFlags::cloudOnly});
    fixture.add(0, "unknownContents", NodeFlags{NodeFlags::directory, NodeFlags::contentsUnknown});
    const int32_t sub = fixture.folder(0, "sub", {3, 4096});
    fixture.add(sub, "link", NodeFlags::symlink, {3, 4096});
    fixture.add(sub, "pkg", NodeFlags{NodeFlags::directory, NodeFlags::package, NodeFlags::contentsUnknown});
    const ScanTree tree = fixture.build();

    const CloudLocation location{CloudProvider::other("Nimbus"), "Nimbus", "/cloud"};
    const auto summary = CloudSummary::summary(location, tree);
    ASSERT_TRUE(summary);
    // The total is the size given to the root. The local part is 10 + 20 + 3 = 33 bytes and 4096 +
    // 8192 + 4096 = 16384 on disk, from "a", "b" and the link in "sub". "sub" carries the same 3
    // bytes as its content and must not add them again, and "linked", a further hard link, adds
    // nothing. Files that are cloud-only or of unknown residency stay out of the sum as well.
    EXPECT_EQ(*summary, (CloudSummary{location, {100, 20480}, {33, 16384}, 2, 2}));
}

// A root whose contents could not be read still gives a summary, with zero sizes, and counts
// itself as the one unknown item.
TEST(CloudSummary, EmptyFolderOfUnknownContents) {
    TreeFixture fixture("/cloud");
    fixture.setRootFlags(NodeFlags{NodeFlags::directory, NodeFlags::contentsUnknown});
    const CloudLocation location{CloudProvider::box(), "Box", "/cloud"};
    EXPECT_EQ(CloudSummary::summary(location, fixture.build()), (CloudSummary{location, {}, {}, 0, 1}));
}

TEST(CloudSummary, KeepsTheLocationsFoundInOrder) {
    TreeFixture fixture("/h");
    fixture.file(fixture.folder(0, "One"), "f", {1, 1});
    fixture.file(fixture.folder(0, "Three"), "f", {3, 3});
    const ScanTree tree = fixture.build();
    const std::vector<CloudLocation> locations{{CloudProvider::dropbox(), "Dropbox", "/h/One"},
                                               {CloudProvider::box(), "Box", "/h/Two"},
                                               {CloudProvider::oneDrive(), "OneDrive", "/h/Three"}};
    // "/h/Two" is not in the tree, so its location is dropped rather than reported with zero
    // sizes, and the other two keep their order.
    const auto summaries = CloudSummary::summaries(locations, tree);
    ASSERT_EQ(summaries.size(), 2u);
    EXPECT_EQ(summaries[0].location, locations[0]);
    EXPECT_EQ(summaries[0].onThisMac, (SizePair{1, 1}));
    EXPECT_EQ(summaries[1].location, locations[2]);
    EXPECT_EQ(summaries[1].onThisMac, (SizePair{3, 3}));
}

TEST(CloudSummary, DeepChainDoesNotExhaustTheStack) {
    TreeFixture fixture("/deep");
    int32_t parent = 0;
    // A walk that called itself for each level would need 100,000 nested calls here, so the
    // summary has to work without recursion by depth.
    for (int depth = 0; depth < 100'000; ++depth) parent = fixture.folder(parent, "d");
    fixture.file(parent, "bottom", {5, 4096});
    fixture.file(parent, "gone", {5, 0}, NodeFlags::cloudOnly);
    const CloudLocation location{CloudProvider::dropbox(), "Dropbox", "/deep"};
    const auto summary = CloudSummary::summary(location, fixture.build());
    ASSERT_TRUE(summary);
    // Both files at the bottom have 5 bytes, but only the local one is added; the other appears in
    // the cloud-only count alone.
    EXPECT_EQ(summary->onThisMac, (SizePair{5, 4096}));
    EXPECT_EQ(summary->cloudOnlyFiles, 1);
}
