#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>

#include "Tarnwick/duplicates/DuplicateProgress.h"

namespace Sondrel {

// Passes a duplicate search's progress on at most once every 0.1 s, from whatever thread reports it:
// the first value and the final one (everything settled) always, the others only when 0.1 s has passed
// since the last one passed on. `deliver` runs on the reporting thread, never under the lock.
class ProgressRelay final {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    using Deliver = std::function<void(const Tarnwick::DuplicateProgress&)>;

    static constexpr std::chrono::milliseconds interval{100};

    explicit ProgressRelay(Deliver deliver, Clock clock = &std::chrono::steady_clock::now);

    void report(const Tarnwick::DuplicateProgress& progress);

private:
    const Deliver deliver_;
    const Clock clock_;
    std::mutex mutex_;
    std::optional<std::chrono::steady_clock::time_point> last_;
};

} // namespace Sondrel
