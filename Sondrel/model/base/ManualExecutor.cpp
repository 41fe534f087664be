/*
 * Keeps jobs in a queue guarded by a mutex and runs them on the calling thread.
 */
#include "Sondrel/model/base/ManualExecutor.h"

namespace Sondrel {

void ManualExecutor::run(Job job) {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
}

std::size_t ManualExecutor::count() const {
    std::lock_guard lock(mutex_);
    return jobs_.size();
}

bool ManualExecutor::runNext() { return runAt(0); }

bool ManualExecutor::runAt(std::size_t index) {
    Job job;
    {
        std::lock_guard lock(mutex_);
        if (index >= jobs_.size()) return false;
        job = std::move(jobs_[index]);
        jobs_.erase(jobs_.begin() + static_cast<std::ptrdiff_t>(index));
    }
    // The lock is released by now, so a job may call run() on this executor without deadlock;
    // runAll then picks up what it queued.
    job();
    return true;
}

std::size_t ManualExecutor::runAll() {
    std::size_t ran = 0;
    while (runNext()) ++ran;
    return ran;
}

} // namespace Sondrel
