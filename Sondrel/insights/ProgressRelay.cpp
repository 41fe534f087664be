/*
 * Thins progress reports by time; the reporting threads share the instant of the last delivery
 * under a mutex.
 */
#include "Sondrel/insights/ProgressRelay.h"

namespace Sondrel {

ProgressRelay::ProgressRelay(Deliver deliver, Clock clock) : deliver_(std::move(deliver)), clock_(std::move(clock)) {}

void ProgressRelay::report(const Tarnwick::DuplicateProgress& progress) {
    const auto now = clock_();
    bool passOn = false;
    {
        const std::lock_guard lock(mutex_);
        passOn = progress.candidatesDone == progress.candidatesTotal || !last_ || now - *last_ >= interval;
        if (passOn) last_ = now;
    }
    // Runs after unlocking, so a slow receiver does not hold up other threads' reports.
    if (passOn && deliver_) deliver_(progress);
}

} // namespace Sondrel
