#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QElapsedTimer>
#include <QObject>

#include "Tarnwick/support/paths/AppDirectories.h"

class QTimer;
class QWidget;

namespace Sondrel {

// Measures how smoothly the GUI thread keeps up with the display: asked to record for a while, it ticks
// once per display frame of the followed view's screen on the GUI thread, standing in for the display
// link a raster window lacks, and takes the frame each tick falls in as its time stamp. An idle thread
// ticks on every frame; one that is busy (a long paint, a layout, a blocking call) delays the tick and
// shows as a long interval. When a recording ends it writes the summary of every interval since it was
// made to "frames.json" in the "perf" folder of the application's cache folder. Exists only when the
// application was launched with frame recording on. GUI thread only.
class FrameTimeRecorder : public QObject {
    Q_OBJECT

public:
    struct Summary {
        int64_t frames = 0;
        double p50Milliseconds = 0;
        double p95Milliseconds = 0;
        double maxMilliseconds = 0;
        bool operator==(const Summary&) const = default;
    };

    using Clock = std::function<double()>; // seconds, monotonic

    explicit FrameTimeRecorder(Tarnwick::AppDirectories folders, Clock clock = {}, QObject* parent = nullptr);

    // The recorder of the process: made on first use when frame recording is on, else none.
    static FrameTimeRecorder* shared();

    // Records until at least `duration` from now, at the refresh rate of the view's screen (60 Hz when
    // it is unknown); overlapping requests extend one recording. It ends at its first tick after the
    // end time.
    void start(QWidget* view, std::chrono::nanoseconds duration);
    // One frame at `timestamp` seconds; the first of a recording only notes its time.
    void frame(double timestamp);
    // The display frame's beat: a frame stamped with the start of the display frame the clock is in,
    // unless that one has had its frame already.
    void tick();
    double framePeriod() const { return period_; }
    bool isRecording() const { return recording_; }
    double until() const { return until_; }
    // The time stamp of the current recording's latest frame.
    std::optional<double> lastFrame() const { return last_; }
    const std::vector<double>& intervals() const { return intervals_; }

    // Nearest-rank percentiles of the intervals; nothing without one.
    static std::optional<Summary> summarise(std::vector<double> intervals);
    static std::string json(const Summary& summary);
    // Writes the summary of every interval so far; nothing without one, or outside the app's folders.
    void finish();
    std::string filePath() const;

private:
    static double refreshPeriod(const QWidget* view);
    void armTick();
    void end();

    Tarnwick::AppDirectories folders_;
    Clock clock_;
    QTimer* ticker_ = nullptr;
    double period_ = 1.0 / 60;
    double origin_ = 0;     // when the recording's display frames began
    int64_t displayFrame_ = 0; // the latest display frame ticked, counted from `origin_`
    bool recording_ = false;
    std::optional<double> last_;
    std::vector<double> intervals_;
    double until_ = -1e300;
};

} // namespace Sondrel
