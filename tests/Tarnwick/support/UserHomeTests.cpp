/*
 * Checks how the home folder is chosen from the account's and the process's values, and how paths
 * below it are shortened to ~.
 */
#include <gtest/gtest.h>

#include "Tarnwick/support/UserHome.h"

using namespace Tarnwick;

TEST(UserHome, TakesTheAccountHomeWhenItIsAnAbsolutePathOtherThanTheRoot) {
    struct Case {
        const char* what;
        std::optional<std::string_view> account;
        std::string_view process;
        std::string expected;
    };
    // Slashes at the end go first, so an account home of // counts as / and is passed over. The
    // process home is the fallback and may be /, which also stands in when it is empty.
    const Case cases[] = {
        {"account home", "/home/ann", "/tmp/elsewhere", "/home/ann"},
        {"trailing slashes dropped", "/home/ann//", "/x", "/home/ann"},
        {"account home of / not used", "/", "/home/proc/", "/home/proc"},
        {"account home of // not used", "//", "/home/proc", "/home/proc"},
        {"relative account home not used", "home/ann", "/home/proc", "/home/proc"},
        {"empty account home not used", "", "/home/proc", "/home/proc"},
        {"no account", std::nullopt, "/home/proc", "/home/proc"},
        {"process home of / kept", std::nullopt, "///", "/"},
        {"no process home either", std::nullopt, "", "/"},
    };
    for (const Case& c : cases) EXPECT_EQ(UserHome::homePathFrom(c.account, c.process), c.expected) << c.what;
}

TEST(UserHome, PathIsAnAbsolutePathWithoutTrailingSlash) {
    const std::string& home = UserHome::path();
    ASSERT_FALSE(home.empty());
    EXPECT_TRUE(home == "/" || !home.ends_with('/'));
    // Equal addresses show that a later call returns the same string, not a new one.
    EXPECT_EQ(&home, &UserHome::path());
}

TEST(UserHome, AbbreviatesPathsBelowTheHome) {
    struct Case {
        std::string path, expected;
    };
    // The match must end at a path boundary: /home/annex starts with the same characters as
    // /home/ann yet stays as it is.
    const Case cases[] = {
        {"/home/ann", "~"},
        {"/home/ann/Documents", "~/Documents"},
        {"/home/ann/", "~/"},
        {"/home/annex/Documents", "/home/annex/Documents"},
        {"/home", "/home"},
        {"/srv/data", "/srv/data"},
    };
    for (const Case& c : cases) EXPECT_EQ(UserHome::abbreviate(c.path, "/home/ann"), c.expected) << c.path;
}
