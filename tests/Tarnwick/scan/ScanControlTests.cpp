/*
 * Checks the pause and cancel flags of a scan control together with the observers it calls.
 * Observers count or record their calls, since a call that changes no flag must notify too. The
 * last test does the same from four threads at once.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Tarnwick/scan/ScanControl.h"

using Tarnwick::ScanControl;

TEST(ScanControl, StartsRunningAndEveryCallNotifies) {
    ScanControl control;
    int calls = 0;
    control.addObserver([&] { ++calls; });
    EXPECT_FALSE(control.isPaused());
    EXPECT_FALSE(control.isCancelled());

    control.resume();  // not paused: still notifies
    EXPECT_EQ(calls, 1);
    control.pause();
    EXPECT_TRUE(control.isPaused());
    control.resume();
    EXPECT_FALSE(control.isPaused());
    // One call each for the first resume, the pause and the second resume.
    EXPECT_EQ(calls, 3);

    control.cancel();
    control.cancel();
    EXPECT_EQ(calls, 5);
    EXPECT_TRUE(control.isCancelled());
    // Cancelling is final: resuming does not take it back.
    control.resume();
    EXPECT_TRUE(control.isCancelled());
}

TEST(ScanControl, ObserversRunInOrderOutsideTheLock) {
    ScanControl control;
    std::vector<int> order;
    // Reading the flags inside an observer would deadlock if the lock were still held.
    control.addObserver([&] { order.push_back(control.isPaused() ? 1 : 0); });
    control.addObserver([&] { order.push_back(2); });
    control.pause();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST(ScanControl, ObserverAddedDuringNotificationWaitsForTheNextOne) {
    ScanControl control;
    int lateCalls = 0;
    bool added = false;
    control.addObserver([&] {
        if (!added) {
            // Set before adding, so that the second notification does not add another observer.
            added = true;
            control.addObserver([&] { ++lateCalls; });
        }
    });
    control.pause();
    EXPECT_EQ(lateCalls, 0);
    control.resume();
    EXPECT_EQ(lateCalls, 1);
}

TEST(ScanControl, ConcurrentFlipsAndReads) {
    ScanControl control;
    std::atomic<int> calls{0};
    control.addObserver([&] { calls.fetch_add(1); });
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                if (t == 0 && i == 100) control.cancel();
                control.setPaused(i % 2 == 0);
                (void)control.isPaused();
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    // Four threads with 200 setPaused calls each, plus the single cancel.
    EXPECT_EQ(calls.load(), 801);
    EXPECT_TRUE(control.isCancelled());
}
