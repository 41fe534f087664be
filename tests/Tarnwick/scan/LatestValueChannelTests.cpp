/*
 * Checks a channel that holds at most one unread value, each published with a sequence number.
 * publish reports whether the value was accepted, tryNext returns at once, and next waits for a
 * value or for the end.
 */
#include <gtest/gtest.h>

#include <thread>

#include "Tarnwick/scan/LatestValueChannel.h"

using Tarnwick::LatestValueChannel;

TEST(LatestValueChannel, KeepsOnlyTheNewestUnreadValue) {
    LatestValueChannel<int> channel;
    EXPECT_TRUE(channel.publish(10, 1));
    EXPECT_TRUE(channel.publish(20, 2));
    EXPECT_EQ(channel.tryNext(), 20);
    EXPECT_EQ(channel.tryNext(), std::nullopt);
}

TEST(LatestValueChannel, AnOlderValueNeverReplacesANewerOne) {
    LatestValueChannel<int> channel;
    channel.publish(30, 3);
    EXPECT_FALSE(channel.publish(20, 2));
    EXPECT_EQ(channel.tryNext(), 30);
    // Also after the newer value was read: a reader never steps back.
    EXPECT_FALSE(channel.publish(25, 2));
    // An equal sequence is refused too; only a higher one is accepted.
    EXPECT_FALSE(channel.publish(31, 3));
    EXPECT_EQ(channel.tryNext(), std::nullopt);
    EXPECT_EQ(channel.newestSequence(), 3u);
}

TEST(LatestValueChannel, EndsAfterTheLastUnreadValue) {
    LatestValueChannel<int> channel;
    channel.publish(1, 1);
    channel.close();
    EXPECT_FALSE(channel.publish(2, 2));
    EXPECT_EQ(channel.next(), 1);
    EXPECT_EQ(channel.next(), std::nullopt);
    EXPECT_TRUE(channel.isClosed());
}

TEST(LatestValueChannel, ReaderWaitsForAValueOrTheEnd) {
    LatestValueChannel<int> channel;
    std::vector<int> seen;
    std::thread reader([&] {
        while (auto value = channel.next()) seen.push_back(*value);
    });
    for (int i = 1; i <= 1000; ++i) channel.publish(i, uint64_t(i));
    channel.close();
    reader.join();
    ASSERT_FALSE(seen.empty());
    // The reader may miss values in between, but nothing can replace the last one, and closing
    // keeps it readable.
    EXPECT_EQ(seen.back(), 1000);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
}
