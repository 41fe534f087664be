#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace Sondrel {

// The time from the process's start to its first screen, "LaunchToOverview": begun when the
// application starts, ended by the first drawing of the Overview or the start screen. It moves
// forward only (not begun, open, ended); ending writes one line through `write`.
class LaunchInterval {
public:
    using Clock = std::chrono::steady_clock;

    explicit LaunchInterval(std::function<void(const std::string&)> write, std::function<Clock::time_point()> now = Clock::now);

    void begin();
    void end();
    bool isOpen() const { return state_ == State::open; }
    bool hasEnded() const { return state_ == State::ended; }

private:
    enum class State { notBegun, open, ended };

    std::function<void(const std::string&)> write_;
    std::function<Clock::time_point()> now_;
    State state_ = State::notBegun;
    Clock::time_point began_;
};

// The application's name as windows and texts show it.
inline constexpr const char* appBundleName = "Velorin";

} // namespace Sondrel
