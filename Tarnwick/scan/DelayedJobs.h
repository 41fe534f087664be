#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace Tarnwick {

// Runs small jobs after a delay on one background thread of its own, in deadline order. Jobs must be
// short: they run one after another.
class DelayedJobs {
public:
    using Job = std::function<void()>;

    // The process's shared queue: made on first use, stopped and joined when the process exits.
    static DelayedJobs& shared();

    DelayedJobs();
    // Waits for the job that is running, if any; jobs not yet run are dropped unrun. When a job
    // itself destroys the queue, its thread is let go and ends once that job returns.
    ~DelayedJobs();

    DelayedJobs(const DelayedJobs&) = delete;
    DelayedJobs& operator=(const DelayedJobs&) = delete;

    // Runs `job` once `delay` has passed on the monotonic clock.
    void schedule(std::chrono::nanoseconds delay, Job job);

private:
    struct State;
    std::shared_ptr<State> state_;
    std::thread thread_;
};

} // namespace Tarnwick
