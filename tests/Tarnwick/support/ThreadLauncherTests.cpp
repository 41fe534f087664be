/*
 * Checks the count of running threads in ThreadLauncher: up at launch, down once a body has ended
 * and let go of what it holds, unchanged when no thread could start.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <future>
#include <memory>
#include <system_error>
#include <thread>

#include "Tarnwick/support/ThreadLauncher.h"

using Tarnwick::ThreadLauncher;

TEST(ThreadLauncher, CountsThreadsUntilTheyHaveLeft) {
    ThreadLauncher launcher;
    std::promise<void> release;
    auto released = release.get_future().share();
    // The body blocks until set_value, so the count is sure to be 1 and the 20 ms wait has to time
    // out.
    std::thread thread = launcher.launch([released] { released.wait(); });
    EXPECT_EQ(launcher.running(), 1u);
    EXPECT_FALSE(launcher.waitUntilNoneRunning(std::chrono::milliseconds(20)));
    release.set_value();
    EXPECT_TRUE(launcher.waitUntilNoneRunning(std::chrono::seconds(10)));
    thread.join();

    // What a body holds is let go before it counts as gone.
    auto held = std::make_shared<int>(1);
    std::weak_ptr<int> watch = held;
    std::thread holder = launcher.launch([held = std::move(held)] {});
    ASSERT_TRUE(launcher.waitUntilNoneRunning(std::chrono::seconds(10)));
    EXPECT_TRUE(watch.expired());
    holder.join();
}

TEST(ThreadLauncher, AThreadThatCannotStartIsNotCounted) {
    // The injected starter throws in place of starting a thread, and launch must pass the error
    // on.
    ThreadLauncher launcher([](std::function<void()>) -> std::thread {
        throw std::system_error(EAGAIN, std::generic_category());
    });
    EXPECT_THROW(launcher.launch([] {}), std::system_error);
    EXPECT_EQ(launcher.running(), 0u);
}
