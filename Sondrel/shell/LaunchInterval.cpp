/*
 * Times one span with an injected clock and hands a single formatted line to an injected sink.
 * begin() stores a clock reading; end() subtracts it from a second one, asks for the process age
 * and sends both through line(). The shared instance wires in the boot-time clock, standard error
 * and /proc/self/stat, and the two free functions at the bottom drive it. A call that doesn't fit
 * the current state returns before it reads the clock.
 */
#include "Sondrel/shell/LaunchInterval.h"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <string_view>

#include <fmt/format.h>

namespace Sondrel {

namespace {

// CLOCK_BOOTTIME also counts suspended time and starts at boot, like the start time in
// /proc/self/stat, so systemProcessAge() can subtract one from the other.
std::chrono::nanoseconds bootClockNow() {
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

std::string millisecondsText(std::chrono::nanoseconds duration) {
    return fmt::format("{:.1f}", std::chrono::duration<double, std::milli>(duration).count());
}

} // namespace

LaunchInterval::LaunchInterval(Clock clock, Sink sink, ProcessAge processAge)
    : clock_(std::move(clock)), sink_(std::move(sink)), processAge_(std::move(processAge)) {}

LaunchInterval& LaunchInterval::shared() {
    static LaunchInterval interval(bootClockNow, [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); },
                                   systemProcessAge);
    return interval;
}

void LaunchInterval::begin() {
    if (state_ != State::notBegun) return;
    state_ = State::open;
    begunAt_ = clock_();
}

void LaunchInterval::end() {
    if (state_ != State::open) return;
    // Set before the sink runs: a sink that calls end() again finds the interval closed.
    state_ = State::ended;
    sink_(line(clock_() - begunAt_, processAge_()));
}

std::string LaunchInterval::line(std::chrono::nanoseconds interval, std::optional<std::chrono::nanoseconds> sinceStart) {
    return fmt::format("LaunchToOverview: {} ms ({} ms since the process started)", millisecondsText(interval),
                       sinceStart ? millisecondsText(*sinceStart) : std::string("?"));
}

std::optional<std::chrono::nanoseconds> LaunchInterval::systemProcessAge() {
    const int fd = ::open("/proc/self/stat", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    char buffer[1024];
    const ssize_t length = ::read(fd, buffer, sizeof buffer - 1);
    ::close(fd);
    if (length <= 0) return std::nullopt;
    const std::string_view text(buffer, std::size_t(length));
    // The command name is in parentheses and may hold anything: fields count from the last ")".
    const std::size_t close = text.rfind(')');
    if (close == std::string_view::npos) return std::nullopt;
    // This is the space before field 3. Each pass below moves to the space after `field`, so the
    // pass for 21 stops just before field 22.
    std::size_t position = close + 1;
    // After ")" come field 3 (state) … field 22 (start time, in clock ticks since boot).
    for (int field = 3; field < 22; ++field) {
        position = text.find(' ', position + 1);
        if (position == std::string_view::npos) return std::nullopt;
    }
    unsigned long long ticks = 0;
    if (std::sscanf(std::string(text.substr(position + 1)).c_str(), "%llu", &ticks) != 1) return std::nullopt;
    const long perSecond = sysconf(_SC_CLK_TCK);
    if (perSecond <= 0) return std::nullopt;
    // Seconds and remainder are converted apart, which keeps the product with 1e9 small. At 100
    // ticks a second, 12345 ticks give 123 s plus 450,000,000 ns.
    const auto started = std::chrono::nanoseconds(std::chrono::seconds(ticks / perSecond)) +
                         std::chrono::nanoseconds((ticks % perSecond) * 1'000'000'000LL / perSecond);
    return bootClockNow() - started;
}

void beginLaunchInterval() { LaunchInterval::shared().begin(); }
void endLaunchInterval() { LaunchInterval::shared().end(); }

} // namespace Sondrel
