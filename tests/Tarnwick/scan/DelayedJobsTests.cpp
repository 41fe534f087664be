#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <thread>

#include "Tarnwick/scan/DelayedJobs.h"

using namespace std::chrono_literals;
using Tarnwick::DelayedJobs;

TEST(DelayedJobs, ADueJobRunsOnTheQueuesOwnThread) {
    DelayedJobs jobs;
    std::promise<std::thread::id> ranOn;
    jobs.schedule(0ms, [&] { ranOn.set_value(std::this_thread::get_id()); });
    EXPECT_NE(ranOn.get_future().get(), std::this_thread::get_id());
}

// What is still waiting when the queue goes (as the shared one does when the process exits)
// never runs, and what it held is let go.
TEST(DelayedJobs, DestroyingDropsJobsNotYetDueWithoutRunningThem) {
    auto jobs = std::make_unique<DelayedJobs>();
    auto held = std::make_shared<int>(0);
    std::atomic<bool> ran{false};
    jobs->schedule(1h, [&ran, held] { ran = true; });
    jobs->schedule(2h, [&ran, held] { ran = true; });
    jobs.reset();
    EXPECT_FALSE(ran.load());
    EXPECT_EQ(held.use_count(), 1);
}

// Destroying waits for the running job instead of leaving it to run on a thread of its own.
TEST(DelayedJobs, DestroyingWaitsForTheRunningJob) {
    auto jobs = std::make_unique<DelayedJobs>();
    std::promise<void> started;
    std::promise<void> release;
    std::atomic<bool> finished{false};
    jobs->schedule(0ms, [&] {
        started.set_value();
        release.get_future().wait();
        finished = true;
    });
    started.get_future().wait();
    std::atomic<bool> finishedWhenDestroyed{false};
    std::thread destroyer([&] {
        jobs.reset();
        finishedWhenDestroyed = finished.load();
    });
    release.set_value();
    destroyer.join();
    EXPECT_TRUE(finishedWhenDestroyed.load());
}

TEST(DelayedJobs, AJobMayDestroyItsOwnQueue) {
    auto jobs = std::make_shared<std::unique_ptr<DelayedJobs>>(std::make_unique<DelayedJobs>());
    std::promise<void> scheduled;
    std::promise<void> done;
    (*jobs)->schedule(0ms, [jobs, scheduled = scheduled.get_future().share(), &done] {
        scheduled.wait();
        jobs->reset();
        done.set_value();
    });
    scheduled.set_value();
    done.get_future().wait();
    EXPECT_EQ(*jobs, nullptr);
}
