#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "Tarnwick/model/ScanTree.h"
#include "Tarnwick/model/TreePreview.h"
#include "Tarnwick/scan/EngineStats.h"
#include "Tarnwick/scan/LatestValueChannel.h"
#include "Tarnwick/scan/ProgressEstimator.h"
#include "Tarnwick/scan/ProgressThrottle.h"
#include "Tarnwick/scan/ScanClock.h"
#include "Tarnwick/scan/ScanControl.h"
#include "Tarnwick/scan/ScanProgress.h"

namespace Tarnwick {

using ProgressChannel = LatestValueChannel<ScanProgress>;

// Turns a running engine's totals into progress values: at most 20 a second from the engine's
// reports, at once on pause, resume, each arriving preview and the end. Keeps a live preview
// current by asking the engine for one at most every 0.25 s, never more than one at a time.
//
// Every value is stamped, under the pump's lock, with the next sequence number, and the stream
// drops a value older than one it already took: a value made before a pause and delivered after
// it never shows the scan running again, and nothing replaces the last value.
class ProgressPump final : public ProgressReceiver, public std::enable_shared_from_this<ProgressPump> {
public:
    static constexpr int valuesPerSecond = 20;
    static constexpr int64_t previewItemsPerLevel = 200;
    static constexpr ScanDuration previewInterval = std::chrono::milliseconds(250);

    // Runs `job` once `delay` has passed on a monotonic clock, never on the calling thread.
    using FollowUpScheduler = std::function<void(ScanDuration delay, std::function<void()> job)>;

    // Follow-ups go to the process's shared queue of delayed jobs.
    static std::shared_ptr<ProgressPump> create(std::shared_ptr<PreviewSource> engine, std::shared_ptr<ScanControl> control,
                                                std::shared_ptr<const ScanClock> clock,
                                                std::shared_ptr<ProgressChannel> channel,
                                                std::optional<uint64_t> volumeUsedBytes);
    static std::shared_ptr<ProgressPump> create(std::shared_ptr<PreviewSource> engine, std::shared_ptr<ScanControl> control,
                                                std::shared_ptr<const ScanClock> clock,
                                                std::shared_ptr<ProgressChannel> channel,
                                                std::optional<uint64_t> volumeUsedBytes,
                                                FollowUpScheduler scheduleFollowUp);

    // From the engine's builder thread.
    void report(const EngineStats& stats) override;
    // A value at once, unless finished; the throttle is neither asked nor moved.
    void publishNow();
    // The last value, with a preview of the finished tree; then the stream ends. Both ways of
    // finishing first wait for a follow-up's preview request that is under way, so that once the
    // stream has ended no follow-up is in the engine and none will go there.
    void finish(const ScanTree& tree);
    // Ends the stream without a last value (a failed scan).
    void finishWithoutValue();
    // The clock's reading when the session started; the pump's times count from it.
    void setStartOffset(ScanDuration offset);

    void previewArrived(TreePreview preview);
    void followUp();

private:
    struct Stamped {
        ScanProgress value;
        uint64_t sequence = 0;
    };

    ProgressPump(std::shared_ptr<PreviewSource> engine, std::shared_ptr<ScanControl> control,
                 std::shared_ptr<const ScanClock> clock, std::shared_ptr<ProgressChannel> channel,
                 std::optional<uint64_t> volumeUsedBytes, FollowUpScheduler scheduleFollowUp);

    ScanDuration elapsedLocked() const;
    // A value for `elapsed` that shows `preview`.
    Stamped makeProgress(ScanDuration elapsed, TreePreview preview);
    void publish(std::optional<Stamped> value);
    void requestPreview();
    void startFollowUp();
    // Sets `finished_` and waits until no follow-up is asking the engine for a preview.
    void finishLocked(std::unique_lock<std::mutex>& lock);

    const std::shared_ptr<PreviewSource> engine_;
    const std::shared_ptr<ScanControl> control_;
    const std::shared_ptr<const ScanClock> clock_;
    const std::shared_ptr<ProgressChannel> channel_;
    const FollowUpScheduler scheduleFollowUp_;

    std::mutex lock_;
    std::condition_variable followUpRequestEnded_;
    ProgressEstimator estimator_;
    ProgressThrottle throttle_{valuesPerSecond};
    EngineStats stats_;
    TreePreview preview_;
    ScanDuration startOffset_{};
    std::optional<ScanDuration> lastPreviewRequest_;
    bool previewInFlight_ = false;
    bool previewStale_ = false;
    bool followUpScheduled_ = false;
    bool followUpRequesting_ = false;
    bool finished_ = false;
    uint64_t nextSequence_ = 1;
};

} // namespace Tarnwick
