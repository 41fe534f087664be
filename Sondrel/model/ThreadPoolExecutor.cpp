#include "Sondrel/model/ThreadPoolExecutor.h"

#include <algorithm>
#include <cerrno>

#include <sys/resource.h>
#include <unistd.h>

#include <QRunnable>
#include <QThread>

namespace Sondrel {

namespace {

// On Linux a thread's nice value is its own, set through its thread id. Never raises priority: a thread
// already nicer than utilityNice stays as it is.
void lowerThisThreadOnce() {
    thread_local bool lowered = false;
    if (lowered) return;
    lowered = true;
    const id_t thread = static_cast<id_t>(gettid());
    errno = 0;
    const int current = getpriority(PRIO_PROCESS, thread);
    if (errno != 0) return;
    if (current < ThreadPoolExecutor::utilityNice)
        setpriority(PRIO_PROCESS, thread, ThreadPoolExecutor::utilityNice); // failure leaves it as it was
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
