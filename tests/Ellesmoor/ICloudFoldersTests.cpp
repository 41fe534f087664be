/*
 * Checks how desktopAndDocuments builds two folder URLs from a home path, asks the caller's
 * predicate about each and returns the accepted ones, and how directoryURL escapes a path. The
 * predicate receives file URLs ending in a slash, while the result holds plain paths without one.
 */
#include "Ellesmoor/ICloudFolders.h"

#include <set>
#include <vector>

#include <gtest/gtest.h>

namespace ICloudFolders = Ellesmoor::ICloudFolders;

TEST(ICloudFolders, KeepsTheFoldersTheTestAcceptsInCandidateOrder) {
    struct Case {
        const char* what;
        std::set<std::string> accepted;
        std::vector<std::string> expected;
    };
    // In the "both" row the result starts with Desktop although Documents is written first: the
    // order of asking decides.
    const std::vector<Case> cases{
        {"neither", {}, {}},
        {"only Documents", {"file:///Users/ann/Documents/"}, {"/Users/ann/Documents"}},
        {"only Desktop", {"file:///Users/ann/Desktop/"}, {"/Users/ann/Desktop"}},
        {"both", {"file:///Users/ann/Documents/", "file:///Users/ann/Desktop/"},
         {"/Users/ann/Desktop", "/Users/ann/Documents"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> asked;
        const auto result = ICloudFolders::desktopAndDocuments("/Users/ann", [&](const std::string& url) {
            asked.push_back(url);
            return c.accepted.contains(url);
        });
        EXPECT_EQ(result, c.expected) << c.what;
        // Both URLs are asked about in every case, so accepting or refusing Desktop must not skip
        // Documents.
        EXPECT_EQ(asked, (std::vector<std::string>{"file:///Users/ann/Desktop/", "file:///Users/ann/Documents/"}))
            << c.what;
    }
}

TEST(ICloudFolders, KeepsTheDoubledSlashOfAHomeWithATrailingOne) {
    std::vector<std::string> asked;
    const auto result = ICloudFolders::desktopAndDocuments("/Users/ann/", [&](const std::string& url) {
        asked.push_back(url);
        return true;
    });
    EXPECT_EQ(result, (std::vector<std::string>{"/Users/ann//Desktop", "/Users/ann//Documents"}));
    EXPECT_EQ(asked, (std::vector<std::string>{"file:///Users/ann//Desktop/", "file:///Users/ann//Documents/"}));
}

TEST(ICloudFolders, PercentEncodesThePathBytesOfTheURL) {
    EXPECT_EQ(ICloudFolders::directoryURL("/home/a b/Desktop"), "file:///home/a%20b/Desktop/");
    EXPECT_EQ(ICloudFolders::directoryURL("/home/caf\xc3\xa9"), "file:///home/caf%C3%A9/");
    // The byte 0xff cannot occur in valid UTF-8, yet it becomes %FF, so escaping has to work byte
    // by byte without decoding.
    EXPECT_EQ(ICloudFolders::directoryURL("/home/\xff%?#;"), "file:///home/%FF%25%3F%23%3B/");
    EXPECT_EQ(ICloudFolders::directoryURL("/home/a-b_c.d~e+f=g@h:i"), "file:///home/a-b_c.d~e+f=g@h:i/");
    // The root already ends in a slash, so no second one is added.
    EXPECT_EQ(ICloudFolders::directoryURL("/"), "file:///");
}

TEST(ICloudFolders, TheLinuxTestKeepsNeitherFolder) {
    EXPECT_TRUE(ICloudFolders::desktopAndDocuments("/home/ann", ICloudFolders::neverSynced).empty());
}
