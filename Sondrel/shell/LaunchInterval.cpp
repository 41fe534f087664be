#include "Sondrel/shell/LaunchInterval.h"

#include <fmt/format.h>

namespace Sondrel {

LaunchInterval::LaunchInterval(std::function<void(const std::string&)> write, std::function<Clock::time_point()> now)
    : write_(std::move(write)), now_(std::move(now)) {}

void LaunchInterval::begin() {
    if (state_ != State::notBegun) return;
    began_ = now_();
    state_ = State::open;
}

void LaunchInterval::end() {
    if (state_ != State::open) return;
    state_ = State::ended;
    const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(now_() - began_);
    if (write_) write_(fmt::format("launch LaunchToOverview {:.1f} ms", static_cast<double>(elapsed.count()) / 1000.0));
}

} // namespace Sondrel
