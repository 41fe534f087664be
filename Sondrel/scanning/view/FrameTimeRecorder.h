#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

#include "Tarnwick/support/paths/AppDirectories.h"

class QTimer;
class QWidget;

namespace Sondrel {

// Measures how smoothly a view draws: asked to record for a while, it takes one time stamp each time a
// paint of the followed view has completed (a raster window has no display link to follow), and when a
// recording ends it writes the summary of every interval since it was made to "frames.json" in the
// "perf" folder of the application's cache folder. Exists only when the application was launched with
// frame recording on. GUI thread only.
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

    // Records until at least `duration` from now; overlapping requests extend one recording, which
    // keeps following the view it started with. A recording with nothing painted after its end time
    // ends at that time.
    void start(QWidget* view, std::chrono::nanoseconds duration);
    // One frame at `timestamp` seconds; the first of a recording only notes its time.
    void frame(double timestamp);
    bool isRecording() const { return recording_; }
    double until() const { return until_; }
    const std::vector<double>& intervals() const { return intervals_; }

    // Nearest-rank percentiles of the intervals; nothing without one.
    static std::optional<Summary> summarise(std::vector<double> intervals);
    static std::string json(const Summary& summary);
    // Writes the summary of every interval so far; nothing without one, or outside the app's folders.
    void finish();
    std::string filePath() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow(QWidget* view);
    void armDeadline();
    void end();

    Tarnwick::AppDirectories folders_;
    Clock clock_;
    QTimer* deadline_ = nullptr;
    QPointer<QWidget> followed_;
    bool paintPending_ = false;
    bool recording_ = false;
    std::optional<double> last_;
    std::vector<double> intervals_;
    double until_ = -1e300;
};

} // namespace Sondrel
