#include "FrameTimeRecorderTest.h"

#include <unistd.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>

#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <nlohmann/json.hpp>

#include "Sondrel/scanning/view/FrameTimeRecorder.h"
#include "Tarnwick/platform/XdgEnvironment.h"

using namespace Sondrel;
using namespace std::chrono_literals;

namespace {

Tarnwick::AppDirectories foldersWithCache(const std::string& cache) {
    return Tarnwick::AppDirectories(Tarnwick::XdgEnvironment(
        [cache](std::string_view name) -> std::optional<std::string> {
            if (name == "XDG_CACHE_HOME") return cache;
            return std::nullopt;
        },
        "/nonexistent-home"));
}

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

void FrameTimeRecorderTest::summariesTakeNearestRanks() {
    using Summary = FrameTimeRecorder::Summary;
    QCOMPARE(FrameTimeRecorder::summarise({}), std::nullopt);
    QCOMPARE(FrameTimeRecorder::summarise({40, 10, 30, 20}), (Summary{4, 20, 40, 40}));
    QCOMPARE(FrameTimeRecorder::summarise({16.7}), (Summary{1, 16.7, 16.7, 16.7}));
    std::vector<double> twenty;
    for (int i = 20; i >= 1; --i) twenty.push_back(i);
    QCOMPARE(FrameTimeRecorder::summarise(twenty), (Summary{20, 10, 19, 20}));
    QCOMPARE(FrameTimeRecorder::json(Summary{4, 20, 40, 40.5}),
             std::string(R"({"frames":4,"p50Milliseconds":20.0,"p95Milliseconds":40.0,"maxMilliseconds":40.5})"));
}

void FrameTimeRecorderTest::recordingsExtendAndCountEverything() {
    QTemporaryDir temp;
    double now = 100;
    FrameTimeRecorder recorder(foldersWithCache(temp.path().toStdString()), [&] { return now; });
    recorder.start(nullptr, 500ms);
    QVERIFY(recorder.isRecording());
    QCOMPARE(recorder.until(), 100.5);
    now = 100.1;
    recorder.start(nullptr, 400ms); // 0.5 s left of the first: unchanged
    QCOMPARE(recorder.until(), 100.5);
    // Frames 16.7 ms apart; the first only notes its time.
    recorder.frame(100.0);
    recorder.frame(100.0167);
    QCOMPARE(recorder.intervals().size(), std::size_t(1));
    now = 100.6;
    recorder.frame(100.6);
    QVERIFY(!recorder.isRecording());
    const std::string file = recorder.filePath();
    QCOMPARE(nlohmann::json::parse(readFile(file))["frames"].get<int>(), 2);
    // A second recording: the pause between is no interval; the file counts both recordings.
    now = 200;
    recorder.start(nullptr, 100ms);
    recorder.frame(200);
    now = 200.2;
    recorder.frame(200.2);
    QCOMPARE(nlohmann::json::parse(readFile(file))["frames"].get<int>(), 3);
}

void FrameTimeRecorderTest::theFileStaysInsideTheCacheFolder() {
    QTemporaryDir temp;
    const std::string base = temp.path().toStdString();
    const auto record = [](const std::string& cache) {
        double now = 0;
        FrameTimeRecorder recorder(foldersWithCache(cache), [&] { return now; });
        recorder.start(nullptr, 10ms);
        recorder.frame(0);
        now = 1;
        recorder.frame(1);
        return recorder.filePath();
    };
    // A relative cache folder is ignored (the home's default is taken): nothing lands beside the program.
    record("relative-cache");
    QVERIFY(!std::filesystem::exists("relative-cache"));
    // "perf" is a file: nothing written, no crash.
    std::filesystem::create_directories(base + "/a/Sondrel");
    std::ofstream(base + "/a/Sondrel/perf") << "x";
    record(base + "/a");
    QCOMPARE(readFile(base + "/a/Sondrel/perf"), std::string("x"));
    // The file a link: the link is replaced, its target never written.
    std::filesystem::create_directories(base + "/b/Sondrel/perf");
    std::ofstream(base + "/target") << "kept";
    std::filesystem::create_symlink(base + "/target", base + "/b/Sondrel/perf/frames.json");
    const std::string written = record(base + "/b");
    QCOMPARE(readFile(base + "/target"), std::string("kept"));
    QVERIFY(!std::filesystem::is_symlink(written));
    QCOMPARE(nlohmann::json::parse(readFile(written))["frames"].get<int>(), 1);
    // "perf" a link to a folder elsewhere: outside the application's folders.
    std::filesystem::create_directories(base + "/c/Sondrel");
    std::filesystem::create_directories(base + "/elsewhere");
    std::filesystem::create_directory_symlink(base + "/elsewhere", base + "/c/Sondrel/perf");
    record(base + "/c");
    QVERIFY(std::filesystem::is_empty(base + "/elsewhere"));
}

void FrameTimeRecorderTest::ticksOfTheDisplayFramesAreTheFrames() {
    QTemporaryDir temp;
    double now = 10;
    FrameTimeRecorder recorder(foldersWithCache(temp.path().toStdString()), [&] { return now; });
    recorder.start(nullptr, 1s);
    const double period = recorder.framePeriod();
    QVERIFY(period >= 0.001 && period <= 1);
    const auto intervalsAre = [&](std::vector<double> expected) {
        if (recorder.intervals().size() != expected.size()) return false;
        for (std::size_t i = 0; i < expected.size(); ++i)
            if (std::abs(recorder.intervals()[i] - expected[i] * period * 1000) > 1e-6) return false;
        return true;
    };
    // While the clock stays in one display frame, ticks take no frame.
    QTest::qWait(60);
    QVERIFY(intervalsAre({}));
    // An idle thread ticks once in every display frame, however late in it, with nothing painted: each
    // frame is stamped with its display frame's start, each interval is one frame.
    const auto stampedAt = [&](int displayFrame) {
        return recorder.lastFrame() && std::abs(*recorder.lastFrame() - (10 + displayFrame * period)) < 1e-9;
    };
    const std::array lateness{0.9, 0.1, 0.5, 0.99};
    for (int frame = 1; frame <= 4; ++frame) {
        now = 10 + (frame + lateness[frame - 1]) * period;
        QTRY_VERIFY(stampedAt(frame));
    }
    QVERIFY(intervalsAre({1, 1, 1}));
    // A handler that holds the thread for three frames delays the next tick to the third frame on: two
    // frames are missed and the interval is three frames long.
    QTimer::singleShot(0, &recorder, [&] { now = 10 + 7.5 * period; });
    QTRY_VERIFY(stampedAt(7));
    QVERIFY(intervalsAre({1, 1, 1, 3}));
    // The first tick after the end time is the recording's last frame, and the summary is written.
    now = 11.01;
    QTRY_VERIFY(!recorder.isRecording());
    QCOMPARE(recorder.intervals().size(), std::size_t(5));
    QCOMPARE(nlohmann::json::parse(readFile(recorder.filePath()))["frames"].get<int>(), 5);
    const std::size_t ended = recorder.intervals().size();
    QTest::qWait(60);
    QCOMPARE(recorder.intervals().size(), ended);
}

void FrameTimeRecorderTest::aBlockedThreadShowsAsALongInterval() {
    QTemporaryDir temp;
    FrameTimeRecorder recorder(foldersWithCache(temp.path().toStdString()));
    recorder.start(nullptr, 10s);
    const double period = recorder.framePeriod();
    QTRY_VERIFY(!recorder.intervals().empty());
    std::this_thread::sleep_for(std::chrono::duration<double>(3.5 * period));
    const std::size_t before = recorder.intervals().size();
    QTRY_VERIFY(recorder.intervals().size() > before);
    // The tick waited at least three frames; a wall clock under load can only make it later.
    QVERIFY(recorder.intervals()[before] >= 3 * period * 1000 - 1e-6);
}

void FrameTimeRecorderTest::withoutTheOptionNothingRecords() {
    // The test program is launched without "-SondrelFrameRecording YES".
    QCOMPARE(FrameTimeRecorder::shared(), nullptr);
}
