/*
 * A worker thread sleeps until the earliest deadline in a multimap, then takes that job out and
 * runs it. schedule and the destructor change the shared State under its lock, then signal, so the
 * worker looks at the map and the stop flag again.
 */
#include "Tarnwick/scan/DelayedJobs.h"

#include <condition_variable>
#include <map>
#include <mutex>

#include "Tarnwick/platform/ThreadName.h"

namespace Tarnwick {

struct DelayedJobs::State {
    std::mutex lock;
    std::condition_variable changed;
    std::multimap<std::chrono::steady_clock::time_point, Job> jobs;
    bool stopping = false;
};

DelayedJobs& DelayedJobs::shared() {
    // Destroyed in exit(), so no job is left running library code while the libraries shut down.
    static DelayedJobs jobs;
    return jobs;
}

DelayedJobs::DelayedJobs() : state_(std::make_shared<State>()) {
    // The thread's own pointer keeps State alive when the destructor detaches and the queue object
    // is gone.
    thread_ = std::thread([state = state_] {
        nameCurrentThread("Tarnwick delayed jobs");
        std::unique_lock lock(state->lock);
        while (!state->stopping) {
            if (state->jobs.empty()) {
                state->changed.wait(lock);
                continue;
            }
            const auto first = state->jobs.begin();
            if (std::chrono::steady_clock::now() < first->first) {
                // A signal ends this wait early: a job due in 1 s, added while waiting for one due
                // in 10 s, becomes the new first.
                state->changed.wait_until(lock, first->first);
                continue;
            }
            Job job = std::move(first->second);
            state->jobs.erase(first);
            // Running unlocked lets a job call schedule, which takes the same lock.
            lock.unlock();
            job();
            job = nullptr; // what the job held is released before the next one runs
            lock.lock();
        }
    });
}

DelayedJobs::~DelayedJobs() {
    {
        std::lock_guard guard(state_->lock);
        state_->stopping = true;
    }
    state_->changed.notify_all();
    // A thread cannot join itself.
    if (thread_.get_id() == std::this_thread::get_id()) {
        thread_.detach();
    } else {
        thread_.join();
    }
}

void DelayedJobs::schedule(std::chrono::nanoseconds delay, Job job) {
    {
        std::lock_guard guard(state_->lock);
        state_->jobs.emplace(std::chrono::steady_clock::now() + delay, std::move(job));
    }
    state_->changed.notify_one();
}

} // namespace Tarnwick
