/*
 * Checks folder lookup in two ways: a fixed table of paths with known answers, and random lists
 * compared with a slow, plain scan. The scan reads the locations that the list itself reports, so
 * it judges the lookup and not how the folder names were expanded.
 */
#include <random>

#include <gtest/gtest.h>

#include "Tarnwick/classify/LocationList.h"

using namespace Tarnwick;

namespace {

// The equality test and the prefix test are both needed: "/usr" does not start with "/usr/", and
// "/usr/" in turn is no prefix of the neighbour "/usrx".
bool naiveContains(const std::vector<Location>& locations, std::string_view path) {
    for (const Location& location : locations)
        if (path == location.path || path.starts_with(location.withSlash)) return true;
    return false;
}

} // namespace

TEST(LocationList, FoldersAndWhatTheyHold) {
    const LocationList list({"~/Library/Developer", "/usr", "~", "/Users"}, "/Users/ann");
    // Nested folders are not merged: four go in and four must stay, though "~/Library/Developer"
    // lies below "~" and both lie below "/Users". The indexes checked next rely on the given
    // order.
    ASSERT_EQ(list.locations().size(), 4u);
    EXPECT_EQ(list.locations()[0].path, "/Users/ann/Library/Developer");
    EXPECT_EQ(list.locations()[2].path, "/Users/ann");
    const struct {
        const char* path;
        bool expected;
    } cases[] = {
        {"/usr", true},  {"/usr/", true},   {"/usr/lib/x.so", true}, {"/usrx", false}, {"/us", false},
        {"/Users", true}, {"/Users/bob", true}, {"/Users/ann/Library/DeveloperTools", true}, // below "~"
        {"/Usersx/a/very/long/path/name", false}, {"/", false}, {"", false},
    };
    for (const auto& entry : cases) EXPECT_EQ(list.contains(entry.path), entry.expected) << entry.path;

    const LocationList developerOnly({"~/Library/Developer"}, "/Users/ann");
    EXPECT_TRUE(developerOnly.contains("/Users/ann/Library/Developer"));
    EXPECT_TRUE(developerOnly.contains("/Users/ann/Library/Developer/Xcode/DerivedData/Build"));
    EXPECT_FALSE(developerOnly.contains("/Users/ann/Library/DeveloperTools"));
    EXPECT_FALSE(developerOnly.contains("/Users/ann/library/developer"));
    EXPECT_FALSE(developerOnly.contains("/Users/ann"));
}

TEST(LocationList, AgreesWithThePlainDefinition) {
    std::mt19937 random(7);
    // The empty piece yields doubled and trailing slashes such as "/a//ab", while "lib" and
    // "lib64" share a prefix without being nested.
    const std::vector<std::string> pieces{"", "a", "ab", "Users", "ann", "Library", "lib", "lib64", "x.app", "averylongfoldername"};
    const auto randomPath = [&](bool relativeToHome) {
        std::string path = relativeToHome ? "~" : "";
        const int depth = int(random() % 5);
        for (int level = 0; level < depth; ++level) path += "/" + pieces[random() % pieces.size()];
        return path.empty() ? std::string("/") : path;
    };
    for (int round = 0; round < 300; ++round) {
        std::string home = randomPath(false);
        if (round % 7 == 0) home = "/";
        std::vector<std::string> folders;
        for (int count = int(random() % 6); count > 0; --count) folders.push_back(randomPath(random() % 2 == 0));
        const LocationList list(folders, home);
        for (int probe = 0; probe < 200; ++probe) {
            std::string path = randomPath(false);
            // Random paths seldom fall below the home folder by chance, so every third probe is
            // put there; home "/" with path "/a" gives "//a".
            if (probe % 3 == 0) path = home + path;
            if (probe % 11 == 0) path += "/";
            ASSERT_EQ(list.contains(path), naiveContains(list.locations(), path))
                << "home " << home << ", path " << path << ", folders " << folders.size();
        }
    }
}
