#pragma once

#include <cstddef>
#include <deque>
#include <mutex>

#include "Sondrel/model/base/Executor.h"

namespace Sondrel {

// For tests: keeps the jobs it is given until the test runs them, in any order it chooses. Jobs may be
// given from any thread; they run on the thread that calls runNext, runAt or runAll.
class ManualExecutor final : public Executor {
public:
    void run(Job job) override;

    std::size_t count() const;
    // Runs the oldest job; false when there is none.
    bool runNext();
    // Runs the job at `index` (0 is the oldest) ahead of the others; false when there is none.
    bool runAt(std::size_t index);
    // Runs jobs, those queued meanwhile included, until none is left; returns how many ran.
    std::size_t runAll();

private:
    mutable std::mutex mutex_;
    std::deque<Job> jobs_;
};

} // namespace Sondrel
