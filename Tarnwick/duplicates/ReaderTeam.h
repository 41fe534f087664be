#pragma once

#include <cstddef>
#include <functional>
#include <stop_token>

namespace Tarnwick {

// The threads that read files for one duplicate search: four at most, so that the search never
// has more than four files open for reading, each at lowered CPU and I/O priority.
class ReaderTeam {
public:
    static constexpr size_t readerCount = 4;

    // Runs read(0) … read(count - 1), started in order of the index, at most four at a time, a new
    // one only when one has ended. Each index whose read ended is handed to `handle` on the calling
    // thread, in the order the reads end; `read` stores its result where `handle` finds it by index.
    // `handle` returns false to stop the pass. Stopping, on the stop token or by `handle`, requests
    // stop on the token that `read` receives, waits for the running reads and returns false;
    // nothing is handed on after that. Returns true when every index was handled.
    static bool run(size_t count, const std::function<void(size_t index, std::stop_token stop)>& read,
                    const std::function<bool(size_t index)>& handle, std::stop_token stop);

    // Lowers the calling thread to the utility priority: nice 10, best-effort I/O class level 7.
    static void lowerPriority();
};

} // namespace Tarnwick
