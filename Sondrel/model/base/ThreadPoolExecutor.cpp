/*
 * Runs each job on a pool of its own, wrapped in a runnable that the pool deletes afterwards.
 * Lowering a utility thread happens inside that wrapper, because only there does the code run on
 * the worker it concerns.
 */
#include "Sondrel/model/base/ThreadPoolExecutor.h"

#include <algorithm>

#include <QRunnable>
#include <QThread>

#include "Tarnwick/platform/ThreadPriority.h"

namespace Sondrel {

namespace {

void lowerThisThreadOnce() {
    // Kept per thread, so a reused worker skips the call, while one started after another expired
    // lowers itself afresh.
    thread_local bool lowered = false;
    if (lowered) return;
    lowered = true;
    Tarnwick::lowerCurrentThreadPriority(ThreadPoolExecutor::utilityNice);
}

class JobRunnable final : public QRunnable {
public:
    JobRunnable(Executor::Job job, bool lower) : job_(std::move(job)), lower_(lower) { setAutoDelete(true); }
    void run() override {
        if (lower_) lowerThisThreadOnce();
        job_();
    }

private:
    Executor::Job job_;
    bool lower_;
};

} // namespace

ThreadPoolExecutor::ThreadPoolExecutor(Priority priority, int maxThreads) : priority_(priority) {
    pool_.setMaxThreadCount(maxThreads > 0 ? maxThreads : std::max(1, QThread::idealThreadCount()));
}

ThreadPoolExecutor::~ThreadPoolExecutor() { pool_.waitForDone(); }

void ThreadPoolExecutor::run(Job job) { pool_.start(new JobRunnable(std::move(job), priority_ == Priority::utility)); }

void ThreadPoolExecutor::waitForDone() { pool_.waitForDone(); }

} // namespace Sondrel
