/*
 * Pins how a path is tidied: doubled slashes and single dots go, and a relative path with nothing
 * left becomes "." instead of an empty string.
 */
#include <gtest/gtest.h>

#include "Tarnwick/scan/base/PathNormalization.h"

TEST(PathNormalization, Cases) {
    // A ".." with nothing before it is dropped, so ../x gives x, while "..." is an ordinary name.
    const std::pair<const char*, const char*> cases[] = {
        {"", "."},          {"/", "/"},         {"//a//b/", "/a/b"}, {"a/./b/.", "a/b"},
        {"/a/../..", "/"},  {"../x", "x"},      {"a/..", "."},       {"/a/b/../c", "/a/c"},
        {"/x/...", "/x/..."}, {"./", "."},      {"/a/\xFF/b", "/a/\xFF/b"},
    };
    for (const auto& [path, expected] : cases) EXPECT_EQ(Tarnwick::normalizedPath(path), expected) << path;
}
