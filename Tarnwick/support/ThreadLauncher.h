#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace Tarnwick {

// Starts threads and counts those still running, so that their owner can wait until none is
// left: an application must not exit while library code runs on another thread. A thread counts
// until its body has returned and everything the body held has been let go.
class ThreadLauncher {
public:
    // Starts a thread running the given function; throws std::system_error when it cannot.
    using Start = std::function<std::thread(std::function<void()>)>;

    explicit ThreadLauncher(Start start = startThread);

    // Starts `body` on a new thread. Throws std::system_error when no thread can be started; the
    // body then never runs and nothing is counted.
    std::thread launch(std::function<void()> body);

    // Waits until every launched thread has left or the time is up; says whether none is left.
    bool waitUntilNoneRunning(std::chrono::nanoseconds timeout) const;
    size_t running() const;

    static std::thread startThread(std::function<void()> body);

private:
    struct Count {
        mutable std::mutex lock;
        mutable std::condition_variable changed;
        size_t running = 0;
    };
    Start start_;
    std::shared_ptr<Count> count_ = std::make_shared<Count>();
};

} // namespace Tarnwick
