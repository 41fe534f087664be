/*
 * Exercises a cache that maps extensions to optional categories: one answer computed per
 * extension, "no category" remembered like the others, and correct results when threads share it.
 * Expected values come from a function of the extension's byte length alone, so a test can
 * recompute the right answer at the moment it checks one.
 */
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Tarnwick/classify/ExtensionCache.h"
#include "Tarnwick/model/values/ItemCategory.h"

using namespace Tarnwick;

namespace {

std::optional<ItemCategory> answerFor(std::string_view extension) {
    if (extension.size() % 3 == 0) return std::nullopt;
    return extension.size() % 3 == 1 ? ItemCategory::documents : ItemCategory::photosImages;
}

TEST(ExtensionCache, RemembersEveryKindOfExtensionOnce) {
    // Lengths run from 1 to 23 bytes, and the explicit 3 keeps the NUL inside its string. "png"
    // and "x\0y" both have three bytes, so their answer is nullopt.
    const std::vector<std::string> extensions{"a", "png", "seven77", "eightchr", "a-rather-long-extension",
                                              std::string("x\0y", 3), "ÄÖ", "png2"};
    ExtensionCache<ItemCategory> cache;
    int computed = 0;
    const auto compute = [&](std::string_view extension) {
        ++computed;
        return answerFor(extension);
    };
    for (int round = 0; round < 3; ++round) {
        for (const std::string& extension : extensions) {
            EXPECT_EQ(cache.answer(extension, compute), answerFor(extension)) << extension;
        }
    }
    // Three rounds make 24 lookups of 8 extensions; a nullopt that was not remembered would push
    // this past 8.
    EXPECT_EQ(computed, int(extensions.size()));
    EXPECT_EQ(cache.size(), extensions.size());
}

// More short extensions than the lock-free slots hold still all come back right, and count once.
TEST(ExtensionCache, ShortExtensionsPastTheSlotsAreKeptInTheShards) {
    ExtensionCache<ItemCategory> cache;
    constexpr int count = 10'000;
    for (int i = 0; i < count; ++i) cache.store("e" + std::to_string(i), answerFor("e" + std::to_string(i)));
    for (int i = 0; i < count; ++i) {
        const std::string extension = "e" + std::to_string(i);
        // The outer optional says whether the extension is remembered, the inner one is its
        // answer: "e10" has three bytes, so it must be found holding nullopt.
        ASSERT_EQ(cache.find(extension), std::optional<std::optional<ItemCategory>>(answerFor(extension))) << extension;
    }
    EXPECT_EQ(cache.size(), size_t(count));
}

TEST(ExtensionCache, ThreadsAskingTogetherAllGetTheRightAnswers) {
    ExtensionCache<ItemCategory> cache;
    std::atomic<int> wrong = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            for (int round = 0; round < 20; ++round) {
                for (int i = 0; i < 600; ++i) {
                    const std::string extension = (i % 2 ? "x" : "a-long-one-") + std::to_string(i);
                    if (cache.answer(extension, answerFor) != answerFor(extension)) ++wrong;
                }
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(wrong.load(), 0);
    // All eight threads use the same 600 names, so a name stored by several of them still counts
    // once.
    EXPECT_EQ(cache.size(), 600u);
}

} // namespace
