#include "Tarnwick/scan/DelayedJobs.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "Tarnwick/platform/ThreadName.h"

namespace Tarnwick {

struct DelayedJobs::State {
    std::mutex lock;
    std::condition_variable changed;
    std::multimap<std::chrono::steady_clock::time_point, Job> jobs;
};

DelayedJobs& DelayedJobs::shared() {
    // Never destroyed: its thread may still wait when the process ends.
    static DelayedJobs* const jobs = new DelayedJobs();
    return *jobs;
}

DelayedJobs::DelayedJobs() : state_(new State) {
    std::thread([state = state_] {
        nameCurrentThread("Tarnwick delayed jobs");
        std::unique_lock lock(state->lock);
        while (true) {
            if (state->jobs.empty()) {
                state->changed.wait(lock);
                continue;
            }
            const auto first = state->jobs.begin();
            if (std::chrono::steady_clock::now() < first->first) {
                state->changed.wait_until(lock, first->first);
                continue;
            }
            Job job = std::move(first->second);
            state->jobs.erase(first);
            lock.unlock();
            job();
            job = nullptr;
            lock.lock();
        }
    }).detach();
}

void DelayedJobs::schedule(std::chrono::nanoseconds delay, Job job) {
    {
        std::lock_guard guard(state_->lock);
        state_->jobs.emplace(std::chrono::steady_clock::now() + delay, std::move(job));
    }
    state_->changed.notify_one();
}

} // namespace Tarnwick
