/*
 * Checks which paths count as lying in a container folder of a given home. The rows in the table
 * are run one by one through a single parameterised test, which compares the answer for a path and
 * a home with the expected one.
 */
#include <gtest/gtest.h>

#include "Tarnwick/insights/ContainerFolders.h"

using Tarnwick::isInsideContainers;

namespace {

struct ContainerCase {
    const char* path;
    const char* home;
    bool inside;
};

class ContainerFoldersTest : public ::testing::TestWithParam<ContainerCase> {};

TEST_P(ContainerFoldersTest, MatchesTheFoldersAndWhatLiesBelowThem) {
    const ContainerCase& c = GetParam();
    // The suite numbers its rows, so a failure has to print both strings to show which row broke.
    EXPECT_EQ(isInsideContainers(c.path, c.home), c.inside) << c.path << " with home " << c.home;
}

// Worked example: the home /Users/x/../me reduces to /Users/me, so /Users/me/Library/Containers/a
// is inside, and with the home / the folder sought is /Library/Containers.
INSTANTIATE_TEST_SUITE_P(
    Cases, ContainerFoldersTest,
    ::testing::Values(ContainerCase{"/Users/me/Library/Containers", "/Users/me", true},
                      ContainerCase{"/Users/me/Library/Group Containers", "/Users/me", true},
                      ContainerCase{"/Users/me/Library/Containers/app.id/Data/x", "/Users/me", true},
                      ContainerCase{"/Users/me/Library/Group Containers/g/x", "/Users/me", true},
                      // A sibling whose name merely begins like a container folder.
                      ContainerCase{"/Users/me/Library/ContainersOld", "/Users/me", false},
                      ContainerCase{"/Users/me/Library/Containers2/x", "/Users/me", false},
                      ContainerCase{"/Users/me/Library", "/Users/me", false},
                      ContainerCase{"/Users/other/Library/Containers", "/Users/me", false},
                      // The home is normalised; the path is not.
                      ContainerCase{"/Users/me/Library/Containers/a", "/Users/me/./", true},
                      ContainerCase{"/Users/me/Library/Containers/a", "/Users/x/../me", true},
                      ContainerCase{"/Library/Containers/a", "/", true},
                      ContainerCase{"", "/Users/me", false}));

} // namespace
