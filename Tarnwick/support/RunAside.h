#pragma once

#include <future>
#include <system_error>

namespace Tarnwick {

// Runs `work` on a thread of its own, or at once on this thread when no thread can be had. A
// valid future is to be waited for (waitFor) before what `work` uses goes.
template <typename Work>
std::future<void> runAside(const Work& work) {
    try {
        return std::async(std::launch::async, work);
    } catch (const std::system_error&) {
        work();
        return {};
    }
}

inline void waitFor(std::future<void>& work) {
    if (work.valid()) work.get();
}

} // namespace Tarnwick
