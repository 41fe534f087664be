#pragma once

#include <chrono>
#include <functional>

namespace Tarnwick {

// Runs small jobs after a delay on one shared background thread, in deadline order. Jobs must be
// short: they run one after another.
class DelayedJobs {
public:
    using Job = std::function<void()>;

    // The process's one queue; made on first use and kept until the process ends.
    static DelayedJobs& shared();

    // Runs `job` once `delay` has passed on the monotonic clock.
    void schedule(std::chrono::nanoseconds delay, Job job);

    DelayedJobs(const DelayedJobs&) = delete;
    DelayedJobs& operator=(const DelayedJobs&) = delete;

private:
    DelayedJobs();
    struct State;
    State* state_;
};

} // namespace Tarnwick
