#pragma once

#include <cstdint>

#include <QThreadPool>

#include "Sondrel/model/base/Executor.h"

namespace Sondrel {

// A pool of worker threads. userInitiated serves work the user waits for (listing and loading saved
// scans, the volume list); utility serves chores (last-opened dates, the name index, saving), and its
// threads lower themselves to nice 10 before their first job: Qt's thread priorities do nothing under
// Linux's normal scheduler. The destructor waits for every queued job, so no job outlives its pool.
class ThreadPoolExecutor final : public Executor {
public:
    enum class Priority : uint8_t { userInitiated, utility };

    explicit ThreadPoolExecutor(Priority priority, int maxThreads = 0); // 0: one per processor
    ~ThreadPoolExecutor() override;

    void run(Job job) override;
    void waitForDone();
    Priority priority() const { return priority_; }

    // The nice value utility threads take (higher is lower priority).
    static constexpr int utilityNice = 10;

private:
    Priority priority_;
    QThreadPool pool_;
};

} // namespace Sondrel
