#include "Sondrel/model/base/NetworkCapacityProbe.h"

#include <condition_variable>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>

namespace Sondrel {

// The mount points whose read has not returned, shared with the threads that read them.
struct NetworkCapacityProbe::Held {
    std::mutex mutex;
    std::set<std::string> paths;
};

namespace {

// One call's answers; the threads that outlive the call still write into it, so it is shared.
struct Batch {
    std::mutex mutex;
    std::condition_variable done;
    std::size_t waiting = 0;
    std::map<std::string, NetworkCapacityProbe::Capacity> read;
};

} // namespace

NetworkCapacityProbe::NetworkCapacityProbe(Reader reader, std::chrono::milliseconds limit)
    : reader_(std::move(reader)), limit_(limit), held_(std::make_shared<Held>()) {}

std::map<std::string, NetworkCapacityProbe::Capacity> NetworkCapacityProbe::read(const std::vector<std::string>& paths) const {
    const auto deadline = std::chrono::steady_clock::now() + limit_;
    auto batch = std::make_shared<Batch>();
    for (const std::string& path : paths) {
        {
            std::lock_guard lock(held_->mutex);
            if (!held_->paths.insert(path).second) continue;
        }
        {
            std::lock_guard lock(batch->mutex);
            ++batch->waiting;
        }
        const auto answer = [held = held_, batch, path](std::optional<Capacity> capacity) {
            {
                std::lock_guard lock(held->mutex);
                held->paths.erase(path);
            }
            std::lock_guard lock(batch->mutex);
            if (capacity) batch->read.insert_or_assign(path, *capacity);
            --batch->waiting;
            batch->done.notify_all();
        };
        try {
            std::thread([reader = reader_, answer, path] { answer(reader ? reader(path) : std::nullopt); }).detach();
        } catch (const std::system_error&) {
            // No thread to spare: the mount stays unknown, and is tried again at the next read.
            answer(std::nullopt);
        }
    }
    std::unique_lock lock(batch->mutex);
    batch->done.wait_until(lock, deadline, [&] { return batch->waiting == 0; });
    return batch->read;
}

std::size_t NetworkCapacityProbe::heldCount() const {
    std::lock_guard lock(held_->mutex);
    return held_->paths.size();
}

} // namespace Sondrel
