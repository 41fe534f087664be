/*
 * Samples GUI thread delays with a single-shot timer that is armed again after each tick. A tick
 * works out which display frame the clock is in, frame turns successive stamps into intervals in
 * milliseconds, and the first frame handled after the end time stops the timer and writes the
 * summary. Intervals pile up across recordings, so a later file covers the earlier recordings too.
 */
#include "Sondrel/scanning/view/FrameTimeRecorder.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <nlohmann/json.hpp>

#include "Sondrel/model/LaunchOptions.h"
#include "Tarnwick/platform/FileReplacement.h"

namespace Sondrel {

namespace {

// Seconds since the first call, so only differences between two readings mean anything.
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
    ticker_ = new QTimer(this);
    ticker_->setSingleShot(true);
    ticker_->setTimerType(Qt::PreciseTimer);
    connect(ticker_, &QTimer::timeout, this, &FrameTimeRecorder::tick);
}

FrameTimeRecorder* FrameTimeRecorder::shared() {
    // The choice is made once, on the first call. The application object owns the recorder, and
    // the guarded pointer turns null when it is destroyed.
    static QPointer<FrameTimeRecorder> recorder = []() -> FrameTimeRecorder* {
        if (!LaunchOptions::current().frameRecording) return nullptr;
        return new FrameTimeRecorder(Tarnwick::AppDirectories::current(), {}, QCoreApplication::instance());
    }();
    return recorder.data();
}

void FrameTimeRecorder::start(QWidget* view, std::chrono::nanoseconds duration) {
    const double now = clock_();
    // A shorter request never brings the end forward: with the end at 12, asking for 1 second at
    // time 10 leaves it at 12.
    until_ = std::max(until_, now + std::chrono::duration<double>(duration).count());
    if (recording_) return;
    recording_ = true;
    // Forgets the last stamp so that the pause between two recordings does not count as a long
    // interval.
    last_.reset();
    period_ = refreshPeriod(view);
    origin_ = now;
    displayFrame_ = 0;
    armTick();
}

double FrameTimeRecorder::refreshPeriod(const QWidget* view) {
    const QScreen* screen = view != nullptr ? view->screen() : QGuiApplication::primaryScreen();
    const double rate = screen != nullptr ? screen->refreshRate() : 0;
    // Rates outside 1 to 1000 Hz count as unknown.
    return rate >= 1 && rate <= 1000 ? 1 / rate : 1.0 / 60;
}

void FrameTimeRecorder::armTick() {
    // A timer counts whole milliseconds: rounding up never wakes it before its display frame begins.
    const double due = origin_ + double(displayFrame_ + 1) * period_;
    ticker_->start(int(std::clamp(std::ceil((due - clock_()) * 1000), 0.0, 1000.0)));
}

void FrameTimeRecorder::tick() {
    if (!recording_) return;
    // Frames missed while the thread was busy are skipped, not made up. At 60 Hz, a tick 55 ms
    // after the origin falls in frame 3; if frame 1 was the last one seen, the interval is 33.3
    // ms.
    const auto current = int64_t(std::floor((clock_() - origin_) / period_));
    if (current > displayFrame_) {
        displayFrame_ = current;
        frame(origin_ + double(current) * period_);
    }
    // The frame just handled may have ended the recording, and then the timer must stay stopped.
    if (recording_) armTick();
}

void FrameTimeRecorder::frame(double timestamp) {
    if (last_) intervals_.push_back((timestamp - *last_) * 1000);
    last_ = timestamp;
    if (clock_() > until_) end();
}

void FrameTimeRecorder::end() {
    ticker_->stop();
    recording_ = false;
    finish();
}

std::optional<FrameTimeRecorder::Summary> FrameTimeRecorder::summarise(std::vector<double> intervals) {
    if (intervals.empty()) return std::nullopt;
    std::ranges::sort(intervals);
    const auto n = intervals.size();
    const auto rank = [&](double q) {
        // For 10 intervals, 0.5 picks index 4 and 0.95 picks ceil(9.5) - 1 = 9, the largest.
        const auto index = std::size_t(std::max(0.0, std::ceil(double(n) * q) - 1));
        return intervals[std::min(index, n - 1)];
    };
    return Summary{int64_t(n), rank(0.5), rank(0.95), intervals.back()};
}

std::string FrameTimeRecorder::json(const Summary& summary) {
    // The ordered type keeps the keys in the order they are added.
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
    // Recording is a side task, so a failure here gives up silently.
    if (error) return;
    Tarnwick::FileReplacement::Options options;
    options.mode = 0600;
    options.target = Tarnwick::FileReplacement::Options::Target::exactName;
    (void)Tarnwick::FileReplacement::replace(folder + "/frames.json", json(*summary), std::move(options));
}

} // namespace Sondrel
