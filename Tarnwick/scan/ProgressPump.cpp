/*
 * Combines engine reports, arriving previews and demands for a value at once into one numbered
 * stream. A report stores the totals and may yield a value, a preview request or a delayed
 * follow-up; the engine's reply comes back through previewArrived and yields a further value.
 * Decisions are made under lock_, but publishing and preview requests happen after its release,
 * because a reply can arrive on the requesting thread and takes the same lock. Finishing sets
 * finished_, waits for a follow-up's request under way, and closes the channel last.
 */
#include "Tarnwick/scan/ProgressPump.h"

#include "Tarnwick/scan/DelayedJobs.h"

namespace Tarnwick {

std::shared_ptr<ProgressPump> ProgressPump::create(std::shared_ptr<PreviewSource> engine,
                                                   std::shared_ptr<ScanControl> control,
                                                   std::shared_ptr<const ScanClock> clock,
                                                   std::shared_ptr<ProgressChannel> channel,
                                                   std::optional<uint64_t> volumeUsedBytes) {
    return create(std::move(engine), std::move(control), std::move(clock), std::move(channel), volumeUsedBytes,
                  [](ScanDuration delay, std::function<void()> job) {
                      DelayedJobs::shared().schedule(delay, std::move(job));
                  });
}

std::shared_ptr<ProgressPump> ProgressPump::create(std::shared_ptr<PreviewSource> engine,
                                                   std::shared_ptr<ScanControl> control,
                                                   std::shared_ptr<const ScanClock> clock,
                                                   std::shared_ptr<ProgressChannel> channel,
                                                   std::optional<uint64_t> volumeUsedBytes,
                                                   FollowUpScheduler scheduleFollowUp) {
    // The constructor is private, so make_shared could not reach it; shared ownership is required
    // because requestPreview uses shared_from_this.
    return std::shared_ptr<ProgressPump>(new ProgressPump(std::move(engine), std::move(control), std::move(clock),
                                                          std::move(channel), volumeUsedBytes,
                                                          std::move(scheduleFollowUp)));
}

ProgressPump::ProgressPump(std::shared_ptr<PreviewSource> engine, std::shared_ptr<ScanControl> control,
                           std::shared_ptr<const ScanClock> clock, std::shared_ptr<ProgressChannel> channel,
                           std::optional<uint64_t> volumeUsedBytes, FollowUpScheduler scheduleFollowUp)
    : engine_(std::move(engine)), control_(std::move(control)), clock_(std::move(clock)),
      channel_(std::move(channel)), scheduleFollowUp_(std::move(scheduleFollowUp)), estimator_(volumeUsedBytes) {}

// Call with lock_ held, as startOffset_ may change. With an offset of 10 s, a clock reading of 12
// s gives 2 s.
ScanDuration ProgressPump::elapsedLocked() const { return clock_->elapsed() - startOffset_; }

// Call with lock_ held: besides reading the totals, this moves the estimator's best fraction and
// the sequence counter, so numbers follow the order in which values are made, not delivered.
ProgressPump::Stamped ProgressPump::makeProgress(ScanDuration elapsed, TreePreview preview) {
    const auto estimate = estimator_.estimate(stats_.files, stats_.bytes.allocated, elapsed);
    Stamped stamped;
    ScanProgress& value = stamped.value;
    value.files = stats_.files;
    value.folders = stats_.folders;
    value.bytes = stats_.bytes;
    value.unreadable = stats_.unreadable;
    value.currentPath = stats_.currentPath;
    value.filesPerSecond = estimate.filesPerSecond;
    value.approximateFraction = estimate.fraction;
    value.estimatedRemaining = estimate.remaining;
    value.preview = std::move(preview);
    value.biggestFinds = stats_.biggestFinds;
    value.isPaused = control_->isPaused();
    stamped.sequence = nextSequence_++;
    return stamped;
}

void ProgressPump::publish(std::optional<Stamped> value) {
    if (value) channel_->publish(std::move(value->value), value->sequence);
}

void ProgressPump::report(const EngineStats& stats) {
    std::optional<Stamped> value;
    bool wantPreview = false;
    bool wantFollowUp = false;
    {
        std::lock_guard guard(lock_);
        // Stored even when the throttle holds this report back, so the next value from any source
        // shows the newest totals.
        stats_ = stats;
        const ScanDuration now = elapsedLocked();
        if (throttle_.shouldEmit(now)) value = makeProgress(now, preview_);
        if (!previewInFlight_ && !finished_) {
            // After a request at 1.00 s that has been answered, a report at 1.10 s is too early
            // and only marks the preview stale; one at 1.25 s asks again.
            if (!lastPreviewRequest_ || now - *lastPreviewRequest_ >= previewInterval) {
                previewInFlight_ = true;
                previewStale_ = false;
                lastPreviewRequest_ = now;
                wantPreview = true;
            } else {
                previewStale_ = true;
            }
        }
        // Covers an engine that goes quiet after an early report: the stale mark set at 1.10 s is
        // acted on at about 1.35 s without another report. A second report at 1.15 s finds
        // followUpScheduled_ set and adds no further job.
        if (previewStale_ && !previewInFlight_ && !followUpScheduled_ && !finished_) {
            followUpScheduled_ = true;
            wantFollowUp = true;
        }
    }
    publish(std::move(value));
    if (wantPreview) requestPreview();
    if (wantFollowUp) startFollowUp();
}

void ProgressPump::requestPreview() {
    // The reply holds a strong reference, so the pump outlives a request still waiting in the
    // engine.
    engine_->preview(previewItemsPerLevel,
                     [self = shared_from_this()](TreePreview preview) { self->previewArrived(std::move(preview)); });
}

void ProgressPump::startFollowUp() {
    // A pending follow-up keeps nothing alive: once the session has let go of the pump, it does nothing.
    scheduleFollowUp_(previewInterval, [pump = weak_from_this()] {
        if (const auto self = pump.lock()) self->followUp();
    });
}

void ProgressPump::previewArrived(TreePreview preview) {
    std::optional<Stamped> value;
    {
        std::lock_guard guard(lock_);
        previewInFlight_ = false;
        // The replaced preview goes away with `preview`, after the lock is released.
        std::swap(preview_, preview);
        // A preview arriving after the end is still stored but yields no value, so it cannot take
        // a sequence number above the last value's.
        if (!finished_) value = makeProgress(elapsedLocked(), preview_);
    }
    publish(std::move(value));
}

void ProgressPump::followUp() {
    {
        std::lock_guard guard(lock_);
        // Cleared before the early return, so that a later report can schedule a new follow-up
        // even when this one has nothing to do, as when a report has asked for a preview
        // meanwhile.
        followUpScheduled_ = false;
        if (!previewStale_ || previewInFlight_ || finished_) return;
        previewStale_ = false;
        previewInFlight_ = true;
        lastPreviewRequest_ = elapsedLocked();
        // Set in the same locked section that checked finished_: a finishing thread either got
        // there first and stopped this follow-up, or sees the flag and waits for it.
        followUpRequesting_ = true;
    }
    // An engine that has ended answers at once, on this thread.
    requestPreview();
    {
        // Taken again because requestPreview must run unlocked; changing the flag under the lock
        // keeps a finishing thread from missing the wake-up between its check and its sleep.
        std::lock_guard guard(lock_);
        followUpRequesting_ = false;
    }
    followUpRequestEnded_.notify_all();
}

void ProgressPump::publishNow() {
    std::optional<Stamped> value;
    {
        std::lock_guard guard(lock_);
        if (!finished_) value = makeProgress(elapsedLocked(), preview_);
    }
    publish(std::move(value));
}

void ProgressPump::finishLocked(std::unique_lock<std::mutex>& lock) {
    // Set before the wait, which releases the lock: a follow-up that gets the lock meanwhile
    // returns at its own check instead of starting a request.
    finished_ = true;
    followUpRequestEnded_.wait(lock, [this] { return !followUpRequesting_; });
}

void ProgressPump::finish(const ScanTree& tree) {
    // Made before lock_ is taken, so building it does not hold up other callers of the pump.
    TreePreview finalPreview = engine_->previewOfFinished(tree, previewItemsPerLevel);
    std::optional<Stamped> value;
    {
        std::unique_lock lock(lock_);
        finishLocked(lock);
        // No value is made after this one, so it takes the finished tree's preview over instead of
        // a copy; the pump's own is never shown again.
        value = makeProgress(elapsedLocked(), std::move(finalPreview));
    }
    publish(std::move(value));
    channel_->close();
}

void ProgressPump::finishWithoutValue() {
    {
        std::unique_lock lock(lock_);
        finishLocked(lock);
    }
    channel_->close();
}

void ProgressPump::setStartOffset(ScanDuration offset) {
    std::lock_guard guard(lock_);
    startOffset_ = offset;
}

} // namespace Tarnwick
