/*
 * Checks the one-sided promise of the name filter: a name that was added is always let through,
 * while other names may or may not be. Random keys test the promise, and an empty filter must
 * refuse everything.
 */
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Tarnwick/rules/ClutterNameFilter.h"

using Tarnwick::ClutterNameFilter;

namespace {

// The filter may let other names through, but never turns a key away: any bytes, any length.
TEST(ClutterNameFilter, NeverTurnsAKeyAway) {
    uint32_t seed = 99;
    const auto next = [&](size_t bound) {
        seed = seed * 1103515245 + 12345;
        return size_t((seed >> 16) % bound);
    };
    for (int round = 0; round < 200; ++round) {
        ClutterNameFilter filter;
        // The empty string is a key in each round, since it has no first or last byte to look at.
        std::vector<std::string> keys{""};
        for (size_t k = 0, count = next(80); k < count; ++k) {
            std::string key;
            // About half of the keys have at most 3 bytes and the rest up to 299, with any byte
            // value including zero.
            for (size_t j = 0, length = next(2) == 0 ? next(4) : next(300); j < length; ++j) key += char(next(256));
            keys.push_back(std::move(key));
        }
        for (const std::string& key : keys) filter.add(key);
        // Lookups start after the last add, so a later key that disturbed an earlier one would
        // show up.
        for (const std::string& key : keys) ASSERT_TRUE(filter.mayContain(key)) << round;
    }
}

TEST(ClutterNameFilter, AnEmptyFilterTurnsEveryNameAway) {
    const ClutterNameFilter filter;
    for (const char* name : {"", "a", "node_modules", "file-12.c"}) EXPECT_FALSE(filter.mayContain(name)) << name;
}

} // namespace
