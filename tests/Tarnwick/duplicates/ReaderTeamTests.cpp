#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include <gtest/gtest.h>

#include "Tarnwick/duplicates/ReaderTeam.h"

using namespace Tarnwick;

namespace {

// A latch the reads wait on, with a limit so that a lost hand-off fails the test instead of hanging it.
struct Gate {
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;

    void openIt() {
        std::lock_guard lock(mutex);
        open = true;
        opened.notify_all();
    }
    bool waitOpen() {
        std::unique_lock lock(mutex);
        return opened.wait_for(lock, std::chrono::seconds(10), [&] { return open; });
    }
};

} // namespace

// Ended reads are handed over in batches; one that ends while every other read is still running
// must still reach the handler, or a read that waits on the handler's progress would never end.
TEST(ReaderTeam, AReadThatEndsWhileTheOthersRunIsHandedOn) {
    constexpr size_t count = 40;
    Gate firstHandled;
    std::atomic<bool> anyTimedOut = false;
    std::vector<int> handledTimes(count, 0);
    const bool finished = ReaderTeam::run(
        count,
        [&](size_t index, std::stop_token) {
            if (index != 0 && !firstHandled.waitOpen()) anyTimedOut = true;
        },
        [&](size_t index) {
            ++handledTimes[index];
            if (index == 0) firstHandled.openIt();
            return true;
        },
        {});
    EXPECT_TRUE(finished);
    EXPECT_FALSE(anyTimedOut);
    EXPECT_EQ(handledTimes, std::vector<int>(count, 1));
}

TEST(ReaderTeam, HandsOnEveryReadOnceAndStopsWhenTheHandlerSaysSo) {
    struct Case {
        size_t count;
        size_t stopAfter; // handled reads before the handler says stop; count: never
        bool finished;
    };
    for (const Case& c : {Case{0, 0, true}, Case{3, 3, true}, Case{1000, 1000, true}, Case{1000, 10, false}}) {
        std::vector<std::atomic<int>> read(c.count);
        size_t handled = 0;
        const bool finished = ReaderTeam::run(
            c.count, [&](size_t index, std::stop_token) { ++read[index]; },
            [&](size_t) { return ++handled <= c.stopAfter; }, {});
        EXPECT_EQ(finished, c.finished) << c.count;
        if (c.finished) {
            EXPECT_EQ(handled, c.count);
            for (const auto& times : read) EXPECT_EQ(times.load(), 1);
        } else {
            EXPECT_EQ(handled, c.stopAfter + 1);
        }
    }
}
