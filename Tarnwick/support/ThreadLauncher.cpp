/*
 * Wraps each body so that a shared count goes up before the thread starts and down when the body
 * is done, which is what waiting relies on.
 */
#include "Tarnwick/support/ThreadLauncher.h"

namespace Tarnwick {

ThreadLauncher::ThreadLauncher(Start start) : start_(std::move(start)) {}

std::thread ThreadLauncher::startThread(std::function<void()> body) { return std::thread(std::move(body)); }

std::thread ThreadLauncher::launch(std::function<void()> body) {
    {
        // Counted before the start, so a wait begun right after launch() returns cannot miss the
        // thread.
        std::lock_guard guard(count_->lock);
        ++count_->running;
    }
    const auto leave = [](const std::shared_ptr<Count>& count) {
        {
            std::lock_guard guard(count->lock);
            --count->running;
        }
        count->changed.notify_all();
    };
    try {
        return start_([body = std::move(body), count = count_, leave]() mutable {
            body();
            // Lets go of the body's captures before the count falls; a waiter that sees zero could
            // otherwise return while their destructors still run here.
            body = nullptr;
            leave(count);
        });
    } catch (...) {
        leave(count_);
        throw;
    }
}

bool ThreadLauncher::waitUntilNoneRunning(std::chrono::nanoseconds timeout) const {
    std::unique_lock lock(count_->lock);
    return count_->changed.wait_for(lock, timeout, [&] { return count_->running == 0; });
}

size_t ThreadLauncher::running() const {
    std::lock_guard guard(count_->lock);
    return count_->running;
}

} // namespace Tarnwick
