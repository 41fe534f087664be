#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace Tarnwick {

// A few threads kept for one burst of data-parallel work, such as finishing a large tree. run()
// splits work into pieces that whichever thread of the team is free takes, the caller included,
// so splitting costs no thread start; calls may come from several threads at once and may nest.
//
// Jobs are offered and taken without a lock: a lock that all helpers reach for at once puts most
// of them to sleep, and waking them one by one costs more than a small job.
class WorkTeam {
public:
    // Starts up to `helpers` threads; with none (or none to be had) every piece runs on the caller.
    explicit WorkTeam(size_t helpers);
    ~WorkTeam();
    WorkTeam(const WorkTeam&) = delete;
    WorkTeam& operator=(const WorkTeam&) = delete;

    // How many threads can work on one call at once, the caller included.
    size_t size() const { return helpers_.size() + 1; }

    // Calls work(piece) once for every piece below `pieces` and returns when all have returned.
    // `work` must not throw: other threads may still be running pieces of it.
    void run(size_t pieces, const std::function<void(size_t)>& work);

private:
    struct Job;
    // Where a job is offered. A helper counts itself in before it looks at the job, so the caller
    // knows when nobody can touch the job any more.
    struct Slot {
        std::atomic<bool> taken = false;
        std::atomic<Job*> job = nullptr;
        std::atomic<size_t> lookers = 0;
    };
    // Calls beyond this many at once run on their caller alone.
    static constexpr size_t slotCount = 16;

    void helperLoop();
    // Runs pieces of whatever jobs are offered; returns whether there was any.
    bool helpWithOffered();
    // Takes and runs pieces of `job` until none is left to take.
    static void runPieces(Job& job);

    std::array<Slot, slotCount> slots_;
    // Only for sleeping: helpers with nothing to do, and callers waiting for their last pieces.
    std::mutex mutex_;
    std::condition_variable jobsCame_;
    std::condition_variable lookersLeft_;
    // How many jobs were ever offered: helpers with nothing to do wait for it to change.
    std::atomic<size_t> offers_ = 0;
    std::atomic<size_t> sleepingHelpers_ = 0;
    std::atomic<size_t> sleepingCallers_ = 0;
    std::atomic<bool> stopping_ = false;
    std::vector<std::thread> helpers_;
};

} // namespace Tarnwick
