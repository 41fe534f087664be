#include "Tarnwick/support/WorkTeam.h"

#include <system_error>

#include "Tarnwick/support/CpuRelax.h"

namespace Tarnwick {

namespace {

// How long a thread spins before it sleeps, waiting for a job or for the pieces others took:
// waking a sleeping thread costs more than the pieces of a small job, most of all in a virtual
// machine, and jobs come in quick succession while a tree is finished level by level.
constexpr int spinRounds = 1024;

template <typename Done>
bool spinUntil(const Done& done) {
    for (int round = 0; round < spinRounds; ++round) {
        if (done()) return true;
        cpuRelax();
    }
    return done();
}

} // namespace

struct WorkTeam::Job {
    const std::function<void(size_t)>* work = nullptr;
    size_t pieces = 0;
    std::atomic<size_t> next = 0;
};

WorkTeam::WorkTeam(size_t helpers) {
    helpers_.reserve(helpers);
    for (size_t i = 0; i < helpers; ++i) {
        try {
            helpers_.emplace_back([this] { helperLoop(); });
        } catch (const std::system_error&) {
            break; // fewer helpers; the callers do the rest
        }
    }
}

WorkTeam::~WorkTeam() {
    {
        std::lock_guard guard(mutex_);
        stopping_ = true;
    }
    jobsCame_.notify_all();
    for (std::thread& helper : helpers_) helper.join();
}

void WorkTeam::runPieces(Job& job) {
    for (size_t piece = job.next.fetch_add(1); piece < job.pieces; piece = job.next.fetch_add(1)) (*job.work)(piece);
}

void WorkTeam::run(size_t pieces, const std::function<void(size_t)>& work) {
    if (pieces == 0) return;
    Slot* slot = nullptr;
    if (pieces > 1 && !helpers_.empty()) {
        for (Slot& candidate : slots_) {
            if (!candidate.taken.exchange(true)) {
                slot = &candidate;
                break;
            }
        }
    }
    if (!slot) {
        for (size_t piece = 0; piece < pieces; ++piece) work(piece);
        return;
    }
    Job job;
    job.work = &work;
    job.pieces = pieces;
    slot->job.store(&job);
    ++offers_;
    if (sleepingHelpers_.load() > 0) {
        std::lock_guard guard(mutex_);
        jobsCame_.notify_all();
    }
    runPieces(job);
    // Withdrawn, no helper comes to the job any more; those that came are waited for.
    slot->job.store(nullptr);
    const auto nobodyLooks = [&] { return slot->lookers.load() == 0; };
    if (!spinUntil(nobodyLooks)) {
        std::unique_lock lock(mutex_);
        ++sleepingCallers_;
        lookersLeft_.wait(lock, nobodyLooks);
        --sleepingCallers_;
    }
    slot->taken.store(false);
}

bool WorkTeam::helpWithOffered() {
    bool helped = false;
    for (Slot& slot : slots_) {
        if (!slot.job.load(std::memory_order_relaxed)) continue;
        slot.lookers.fetch_add(1);
        if (Job* job = slot.job.load(); job && job->next.load(std::memory_order_relaxed) < job->pieces) {
            runPieces(*job);
            helped = true;
        }
        if (slot.lookers.fetch_sub(1) == 1 && sleepingCallers_.load() > 0) {
            std::lock_guard guard(mutex_);
            lookersLeft_.notify_all();
        }
    }
    return helped;
}

void WorkTeam::helperLoop() {
    while (!stopping_.load()) {
        // Read first: a job offered from here on is looked at on the next round.
        const size_t seen = offers_.load();
        if (helpWithOffered()) continue;
        // Every job offered so far is taken; only a new one brings work. Jobs whose last pieces
        // still run are not looked at again, so their callers are left alone meanwhile.
        const auto newOffer = [&] { return stopping_.load() || offers_.load() != seen; };
        if (spinUntil(newOffer)) continue;
        std::unique_lock lock(mutex_);
        ++sleepingHelpers_;
        jobsCame_.wait(lock, newOffer);
        --sleepingHelpers_;
    }
}

} // namespace Tarnwick
