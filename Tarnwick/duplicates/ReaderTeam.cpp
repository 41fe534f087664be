#include "Tarnwick/duplicates/ReaderTeam.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Tarnwick/platform/ThreadName.h"
#include "Tarnwick/platform/ThreadPriority.h"

namespace Tarnwick {

namespace {

constexpr int ioprioClassShift = 13;
constexpr int ioprioClassBestEffort = 2;
constexpr int ioprioWhoProcess = 1;
constexpr int utilityNice = 10;
constexpr int utilityIoLevel = 7;
// Small files end by the thousand a second; waking the handling thread for each one cost more
// than reading them. Ended reads are handed over in batches, and the handling thread also looks
// for them on its own this often, so none waits longer than a progress display could notice.
constexpr size_t handOffBatch = 64;
constexpr auto handOffDelay = std::chrono::milliseconds(10);

// What the readers and the handling thread share during one pass.
struct Pass {
    std::mutex mutex;
    std::condition_variable_any ended;
    std::vector<size_t> endedReads; // handed over in the order they ended
    size_t next = 0;                // the next index to start
    size_t running = 0;

    // Called with the mutex held, after a read ended: a full batch, or the pass's last reads.
    bool handOffDue(size_t count) const { return endedReads.size() >= handOffBatch || next >= count; }
};

} // namespace

void ReaderTeam::lowerPriority() {
    lowerCurrentThreadPriority(utilityNice);
    const auto thread = pid_t(::syscall(SYS_gettid));
    ::syscall(SYS_ioprio_set, ioprioWhoProcess, thread, (ioprioClassBestEffort << ioprioClassShift) | utilityIoLevel);
}

bool ReaderTeam::run(size_t count, const std::function<void(size_t, std::stop_token)>& read,
                     const std::function<bool(size_t)>& handle, std::stop_token stop) {
    if (count == 0) return !stop.stop_requested();
    std::stop_source halt;
    const std::stop_callback relay(stop, [&halt] { halt.request_stop(); });
    Pass pass;

    auto reader = [&](size_t number) {
        nameCurrentThread("dup-reader-" + std::to_string(number));
        lowerPriority();
        std::unique_lock lock(pass.mutex);
        while (pass.next < count && !halt.stop_requested()) {
            const size_t index = pass.next++;
            ++pass.running;
            lock.unlock();
            read(index, halt.get_token());
            lock.lock();
            --pass.running;
            pass.endedReads.push_back(index);
            if (pass.handOffDue(count)) pass.ended.notify_one();
        }
    };
    std::vector<std::jthread> readers;
    const size_t threads = std::min(count, readerCount);
    readers.reserve(threads);
    for (size_t number = 0; number < threads; ++number) readers.emplace_back(reader, number);

    size_t handled = 0;
    bool stopped = false;
    std::vector<size_t> batch;
    while (handled < count && !stopped) {
        {
            std::unique_lock lock(pass.mutex);
            // The timeout collects the ended reads of a batch not yet full.
            pass.ended.wait_for(lock, halt.get_token(), handOffDelay, [&] { return !pass.endedReads.empty(); });
            if (halt.stop_requested()) break; // stopped while waiting
            batch.swap(pass.endedReads);
        }
        for (const size_t index : batch) {
            if (halt.stop_requested() || !handle(index)) {
                stopped = true;
                break;
            }
            ++handled;
        }
        batch.clear();
    }
    if (stopped || halt.stop_requested()) {
        halt.request_stop();
        readers.clear(); // joins: the running reads end at their next block
        return false;
    }
    return true;
}

} // namespace Tarnwick
