/*
 * Checks the figures shown while a scan runs (share done, time left, files per second) and the
 * gate that limits how often values pass. Times are handed in as durations, so no test waits or
 * reads a clock. Estimator and throttle both remember earlier calls, so the order of calls matters
 * and the tables build a new estimator for each case.
 */
#include <gtest/gtest.h>

#include "Tarnwick/scan/ProgressEstimator.h"
#include "Tarnwick/scan/ProgressThrottle.h"

using namespace std::chrono_literals;
using Tarnwick::ProgressEstimator;
using Tarnwick::ProgressThrottle;
using Tarnwick::ScanDuration;

TEST(ProgressEstimator, UnknownOrZeroUsedBytesGiveOnlyTheRate) {
    // Neither form gives a total to divide by. The rate needs only files and time: 5000 files in
    // 10 s are 500 a second.
    for (std::optional<uint64_t> used : {std::optional<uint64_t>{}, std::optional<uint64_t>{0}}) {
        ProgressEstimator estimator(used);
        const auto estimate = estimator.estimate(5000, 250'000'000, 10s);
        EXPECT_FALSE(estimate.fraction);
        EXPECT_FALSE(estimate.remaining);
        EXPECT_DOUBLE_EQ(estimate.filesPerSecond, 500);
        EXPECT_EQ(estimator.bestFraction, 0);
    }
}

TEST(ProgressEstimator, FractionTimeLeftAndRate) {
    struct Case {
        uint64_t bytes;
        ScanDuration elapsed;
        double fraction;
        std::optional<ScanDuration> remaining;
    };
    // Time left is elapsed * (1 - fraction) / fraction: at 0.25, 10 s leave 30 s and 5 s leave 15
    // s. There is none at 4900 ms, at zero bytes or at the cap of 0.99, which holds even when
    // twice the used bytes were read.
    const Case cases[] = {
        {250'000'000, 10s, 0.25, 30s},
        {250'000'000, 4900ms, 0.25, std::nullopt},
        {250'000'000, 5s, 0.25, 15s},
        {1'000'000'000, 10s, 0.99, std::nullopt},
        {2'000'000'000, 10s, 0.99, std::nullopt},
        {0, 10s, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        ProgressEstimator estimator(1'000'000'000);
        const auto estimate = estimator.estimate(5000, c.bytes, c.elapsed);
        ASSERT_TRUE(estimate.fraction);
        EXPECT_DOUBLE_EQ(*estimate.fraction, c.fraction) << c.bytes;
        EXPECT_EQ(estimate.remaining.has_value(), c.remaining.has_value()) << c.bytes;
        if (estimate.remaining && c.remaining) {
            EXPECT_NEAR(double(estimate.remaining->count()), double(c.remaining->count()), 1000) << c.bytes;
        }
    }
}

TEST(ProgressEstimator, FractionNeverGoesDown) {
    ProgressEstimator estimator(1'000'000'000);
    estimator.estimate(1, 250'000'000, 10s);
    // 100 MB alone would be 0.1, but the best fraction so far, 0.25, is kept and also drives the
    // time left: 20 s * 0.75 / 0.25 = 60 s.
    const auto later = estimator.estimate(1, 100'000'000, 20s);
    EXPECT_DOUBLE_EQ(*later.fraction, 0.25);
    EXPECT_NEAR(double(later.remaining->count()), double(ScanDuration(60s).count()), 1000);
}

// The first few bytes of a big volume give a time left longer than a duration holds: it stays the
// longest duration and never wraps round to a negative one.
TEST(ProgressEstimator, AVeryLongTimeLeftStaysPositive) {
    const struct {
        uint64_t used;
        uint64_t bytes;
    } cases[] = {{10'000'000'000'000, 512}, {UINT64_MAX, 1}, {1'000'000'000'000, 1'000'000}};
    for (const auto& c : cases) {
        ProgressEstimator estimator(c.used);
        const auto estimate = estimator.estimate(1, c.bytes, 5s);
        ASSERT_TRUE(estimate.remaining) << c.used;
        // The last case comes closest to the bound: 1 MB of 1 TB in 5 s leaves 5 s * 999999,
        // nearly five million seconds.
        EXPECT_GT(*estimate.remaining, ScanDuration(1'000'000s)) << c.used;
    }
    ProgressEstimator huge(UINT64_MAX);
    // One byte of UINT64_MAX in 5 s would leave about 9 * 10^19 seconds, so the result is clamped
    // to max().
    EXPECT_EQ(huge.estimate(1, 1, 5s).remaining, ScanDuration::max());
}

TEST(ProgressEstimator, NoElapsedTimeMeansNoRate) {
    ProgressEstimator estimator;
    // Dividing by zero seconds would not give a usable rate, so it is reported as 0.
    EXPECT_EQ(estimator.estimate(100, 0, 0s).filesPerSecond, 0);
}

TEST(ProgressThrottle, TwentyASecondLetsValuesThroughFiftyMillisecondsApart) {
    ProgressThrottle throttle(20);
    EXPECT_EQ(throttle.interval, 50ms);
    std::vector<ScanDuration> passed;
    // The first value passes at once. 10 ms and 49 ms are too close to it, 50 ms is just far
    // enough, and 120 ms comes 70 ms after that.
    for (ScanDuration t : {ScanDuration(0ms), ScanDuration(10ms), ScanDuration(49ms), ScanDuration(50ms),
                           ScanDuration(120ms)}) {
        if (throttle.shouldEmit(t)) passed.push_back(t);
    }
    EXPECT_EQ(passed, (std::vector<ScanDuration>{0ms, 50ms, 120ms}));
}

TEST(ProgressThrottle, NumbersBelowOneCountAsOne) {
    // Zero would divide by zero and -3 would give a negative interval, so both fall back to one
    // value a second.
    EXPECT_EQ(ProgressThrottle(0).interval, 1s);
    EXPECT_EQ(ProgressThrottle(-3).interval, 1s);
}
