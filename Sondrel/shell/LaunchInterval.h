#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace Sondrel {

// The time from the application's start to its first drawn screen, measured once per process: begun
// when the application starts, ended by the first screen that is drawn. It only moves forward, so a
// second begin, a begin after the end and a second end change nothing. The end writes one line:
// "LaunchToOverview: <a> ms (<b> ms since the process started)".
class LaunchInterval {
public:
    using Clock = std::function<std::chrono::nanoseconds()>;
    using Sink = std::function<void(const std::string& line)>;
    // Nanoseconds the process had run when asked, if known.
    using ProcessAge = std::function<std::optional<std::chrono::nanoseconds>()>;

    enum class State : uint8_t { notBegun, open, ended };

    LaunchInterval(Clock clock, Sink sink, ProcessAge processAge);

    // The one interval of the process, writing to standard error; GUI thread only.
    static LaunchInterval& shared();

    void begin();
    void end();
    State state() const { return state_; }

    // The line for an interval of `interval`, the process having run `sinceStart` (or "?" unknown).
    static std::string line(std::chrono::nanoseconds interval, std::optional<std::chrono::nanoseconds> sinceStart);
    // How long this process has run, from its start time in /proc/self/stat and the boot-time clock.
    static std::optional<std::chrono::nanoseconds> systemProcessAge();

private:
    Clock clock_;
    Sink sink_;
    ProcessAge processAge_;
    State state_ = State::notBegun;
    std::chrono::nanoseconds begunAt_{};
};

void beginLaunchInterval();
void endLaunchInterval();

} // namespace Sondrel
