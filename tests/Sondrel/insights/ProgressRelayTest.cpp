/*
 * Checks a relay that thins out a stream of progress reports, and a helper that runs work on an
 * executor and hands back a future. Two relay tests move the clock by hand, so their outcome does
 * not depend on real timing; the threaded one reads the real clock. The detached-work tests use an
 * executor that runs nothing until told, which lets them place a stop before or during the work.
 */
#include "Sondrel/insights/ProgressRelayTest.h"

#include <algorithm>
#include <atomic>
#include <barrier>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include <QtTest>

#include "Sondrel/insights/ProgressRelay.h"
#include "Sondrel/insights/RunDetached.h"
#include "Sondrel/model/base/ManualExecutor.h"

using namespace Sondrel;
using Tarnwick::DuplicateProgress;
using namespace std::chrono_literals;

namespace {

// A clock the test moves by hand.
struct HandClock {
    std::chrono::steady_clock::time_point now{};
    // The returned function refers to this object, so the clock must outlive the relay that holds
    // it.
    ProgressRelay::Clock source() {
        return [this] { return now; };
    }
};

// The total comes first in the value: progress(2) is {100, 2, 20}.
DuplicateProgress progress(int64_t done, int64_t total = 100) { return {total, done, uint64_t(done) * 10}; }

} // namespace

void ProgressRelayTest::theFirstAndTheFinalReportsAlwaysPass() {
    HandClock clock;
    std::vector<DuplicateProgress> passed;
    ProgressRelay relay([&](const DuplicateProgress& value) { passed.push_back(value); }, clock.source());
    relay.report(progress(1));
    relay.report(progress(2));
    // Only 1 ms after the first report, 100 of 100 and 0 of 0 both pass, because done equals
    // total.
    clock.now += 1ms;
    relay.report(progress(100));
    relay.report(progress(0, 0));
    QCOMPARE(passed, (std::vector{progress(1), progress(100), progress(0, 0)}));
}

void ProgressRelayTest::reportsPassAtMostEveryTenthOfASecond() {
    HandClock clock;
    std::vector<int64_t> passed;
    ProgressRelay relay([&](const DuplicateProgress& value) { passed.push_back(value.candidatesDone); }, clock.source());
    // Reports 1 to 6 come at 0, 50, 100, 150, 200 and 250 ms; those at 0, 100 and 200 pass.
    for (int64_t done = 1; done <= 6; ++done) {
        relay.report(progress(done));
        clock.now += 50ms;
    }
    QCOMPARE(passed, (std::vector<int64_t>{1, 3, 5}));

    passed.clear();
    // The clock stood at 300 ms, so 10 passes at 1300, 11 passes exactly 100 ms later, and 12 is
    // held back at 1499.
    clock.now += 1s;
    relay.report(progress(10));
    clock.now += 100ms;
    relay.report(progress(11));
    clock.now += 99ms;
    relay.report(progress(12));
    QCOMPARE(passed, (std::vector<int64_t>{10, 11}));
}

void ProgressRelayTest::manyThreadsAtOnceDeliverOneValue() {
    // Real time: no two non-final values may pass within 0.1 s, whichever thread reports them. A value
    // passes when the relay reads the clock for it; how soon its thread then gets to deliver it is up
    // to the scheduler, so each delivered value is timed by that reading.
    std::mutex mutex;
    std::map<std::thread::id, std::chrono::steady_clock::time_point> readBy;
    std::vector<std::chrono::steady_clock::time_point> delivered;
    const auto clock = [&] {
        const auto now = std::chrono::steady_clock::now();
        const std::lock_guard lock(mutex);
        readBy[std::this_thread::get_id()] = now;
        return now;
    };
    ProgressRelay relay(
        [&](const DuplicateProgress&) {
            const std::lock_guard lock(mutex);
            // Relies on the relay calling back on the reporting thread after reading the clock
            // there; otherwise at() would throw.
            delivered.push_back(readBy.at(std::this_thread::get_id()));
        },
        clock);
    std::barrier start(8);
    std::vector<std::thread> threads;
    for (int thread = 0; thread < 8; ++thread) {
        threads.emplace_back([&, thread] {
            start.arrive_and_wait();
            // The largest done value is 7 * 2000 + 1999 = 15999, below the total, so no report
            // counts as final.
            for (int64_t round = 0; round < 2000; ++round) relay.report(progress(thread * 2000 + round, 1'000'000));
        });
    }
    for (std::thread& thread : threads) thread.join();
    QVERIFY(!delivered.empty());
    // Threads may append in another order than they read the clock, so neighbours are compared
    // only after sorting.
    std::ranges::sort(delivered);
    for (size_t index = 1; index < delivered.size(); ++index)
        QVERIFY(delivered[index] - delivered[index - 1] >= ProgressRelay::interval);
}

void ProgressRelayTest::runDetachedDeliversItsValueEvenWhenStopped() {
    ManualExecutor executor;
    std::stop_source caller;
    bool sawStop = false;
    QFuture<int> future = runDetached(executor, caller.get_token(), [&](std::stop_token stop) {
        sawStop = stop.stop_requested();
        return 42;
    });
    // The work is still queued, so it starts with the stop already requested, yet it runs and
    // delivers 42.
    caller.request_stop();
    QVERIFY(!future.isFinished());
    QVERIFY(executor.runNext());
    QVERIFY(future.isFinished());
    QVERIFY(sawStop);
    QCOMPARE(future.result(), 42);

    std::stop_source stoppedFirst;
    stoppedFirst.request_stop();
    QFuture<int> early = runDetached(executor, stoppedFirst.get_token(), [](std::stop_token stop) {
        return stop.stop_requested() ? 7 : 0;
    });
    executor.runAll();
    QCOMPARE(early.result(), 7);
}

void ProgressRelayTest::runDetachedStopsWithItsCaller() {
    ManualExecutor executor;
    std::stop_source caller;
    std::atomic<bool> started = false;
    QFuture<int> future = runDetached(executor, caller.get_token(), [&](std::stop_token stop) {
        started = true;
        int spins = 0;
        while (!stop.stop_requested()) {
            std::this_thread::sleep_for(1ms);
            ++spins;
        }
        return spins >= 0 ? 1 : 0;
    });
    // A second thread runs the work, so the stop can be requested while its loop is going.
    std::thread worker([&] { executor.runNext(); });
    while (!started) std::this_thread::sleep_for(1ms);
    caller.request_stop();
    worker.join();
    QCOMPARE(future.result(), 1);

    // A default token has no stop state, so the result 2 shows that the work gets a token with a
    // stop state of its own.
    QFuture<int> untouched = runDetached(executor, {}, [](std::stop_token stop) { return stop.stop_possible() ? 2 : 3; });
    executor.runAll();
    QCOMPARE(untouched.result(), 2);
}
