#include "Sondrel/scanning/view/FrameTimeRecorder.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <nlohmann/json.hpp>

#include "Sondrel/model/LaunchOptions.h"
#include "Tarnwick/store/DurableFileWriter.h"

namespace Sondrel {

namespace {

double monotonicSeconds() {
    static const QElapsedTimer started = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return double(started.nsecsElapsed()) / 1e9;
}

} // namespace

FrameTimeRecorder::FrameTimeRecorder(Tarnwick::AppDirectories folders, Clock clock, QObject* parent)
    : QObject(parent), folders_(std::move(folders)), clock_(clock ? std::move(clock) : Clock(monotonicSeconds)) {
    deadline_ = new QTimer(this);
    deadline_->setSingleShot(true);
    deadline_->setTimerType(Qt::PreciseTimer);
    connect(deadline_, &QTimer::timeout, this, [this] {
        if (!recording_) return;
        if (clock_() > until_) end();
        else armDeadline();
    });
}

FrameTimeRecorder* FrameTimeRecorder::shared() {
    static QPointer<FrameTimeRecorder> recorder = []() -> FrameTimeRecorder* {
        if (!LaunchOptions::current().frameRecording) return nullptr;
        return new FrameTimeRecorder(Tarnwick::AppDirectories::current(), {}, QCoreApplication::instance());
    }();
    return recorder.data();
}

void FrameTimeRecorder::start(QWidget* view, std::chrono::nanoseconds duration) {
    until_ = std::max(until_, clock_() + std::chrono::duration<double>(duration).count());
    if (!recording_) {
        recording_ = true;
        last_.reset();
        follow(view);
    }
    armDeadline();
}

void FrameTimeRecorder::follow(QWidget* view) {
    followed_ = view;
    if (view != nullptr) view->installEventFilter(this);
}

void FrameTimeRecorder::armDeadline() {
    const double left = std::max(0.0, until_ - clock_());
    deadline_->start(int(std::min(std::ceil(left * 1000), 86'400'000.0)) + 1);
}

bool FrameTimeRecorder::eventFilter(QObject* watched, QEvent* event) {
    // The filter sees a paint before the view draws it; the frame is taken when control is back in the
    // event loop, that is once the window's whole update, flush included, has completed. Paints of one
    // update count once.
    if (recording_ && watched == followed_ && event->type() == QEvent::Paint && !paintPending_) {
        paintPending_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                paintPending_ = false;
                if (recording_) frame(clock_());
            },
            Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

void FrameTimeRecorder::frame(double timestamp) {
    if (last_) intervals_.push_back((timestamp - *last_) * 1000);
    last_ = timestamp;
    if (clock_() > until_) end();
}

void FrameTimeRecorder::end() {
    deadline_->stop();
    if (followed_) followed_->removeEventFilter(this);
    followed_.clear();
    recording_ = false;
    finish();
}

std::optional<FrameTimeRecorder::Summary> FrameTimeRecorder::summarise(std::vector<double> intervals) {
    if (intervals.empty()) return std::nullopt;
    std::ranges::sort(intervals);
    const auto n = intervals.size();
    const auto rank = [&](double q) {
        const auto index = std::size_t(std::max(0.0, std::ceil(double(n) * q) - 1));
        return intervals[std::min(index, n - 1)];
    };
    return Summary{int64_t(n), rank(0.5), rank(0.95), intervals.back()};
}

std::string FrameTimeRecorder::json(const Summary& summary) {
    nlohmann::ordered_json value;
    value["frames"] = summary.frames;
    value["p50Milliseconds"] = summary.p50Milliseconds;
    value["p95Milliseconds"] = summary.p95Milliseconds;
    value["maxMilliseconds"] = summary.maxMilliseconds;
    return value.dump();
}

std::string FrameTimeRecorder::filePath() const { return folders_.caches() + "/perf/frames.json"; }

void FrameTimeRecorder::finish() {
    const auto summary = summarise(intervals_);
    if (!summary) return;
    const std::string folder = folders_.caches() + "/perf";
    // The folder must lie inside the application's folders; the file itself is replaced by a rename,
    // so a link standing in its place is replaced, never written through.
    if (folders_.caches().empty() || folders_.caches().front() != '/' || !folders_.contains(folder)) return;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) return;
    (void)Tarnwick::DurableFileWriter::replace(folder, "frames.json", json(*summary));
}

} // namespace Sondrel
