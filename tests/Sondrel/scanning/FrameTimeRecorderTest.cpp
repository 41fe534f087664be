#include "FrameTimeRecorderTest.h"

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include <QTemporaryDir>
#include <QWidget>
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

void FrameTimeRecorderTest::completedPaintsOfTheFollowedViewAreTheFrames() {
    QTemporaryDir temp;
    double now = 10;
    FrameTimeRecorder recorder(foldersWithCache(temp.path().toStdString()), [&] { return now; });
    QWidget window;
    window.resize(200, 100);
    auto* view = new QWidget(&window);
    auto* other = new QWidget(&window);
    view->setGeometry(0, 0, 100, 100);
    other->setGeometry(100, 0, 100, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();

    recorder.start(view, 500ms);
    const auto paint = [](QWidget* widget, double& clock, double at) {
        clock = at;
        widget->repaint();
        QCoreApplication::processEvents();
    };
    paint(view, now, 10.1);
    paint(view, now, 10.116);
    paint(other, now, 10.2); // not the followed view
    QCOMPARE(recorder.intervals().size(), std::size_t(1));
    QVERIFY(std::abs(recorder.intervals().front() - 16) < 1e-6);
    // Nothing ticks between paints: an idle view adds no frames.
    QTest::qWait(20);
    QCOMPARE(recorder.intervals().size(), std::size_t(1));
    // The first paint after the end time is the last frame; later paints are not followed.
    paint(view, now, 10.7);
    QVERIFY(!recorder.isRecording());
    QCOMPARE(recorder.intervals().size(), std::size_t(2));
    paint(view, now, 10.8);
    QCOMPARE(recorder.intervals().size(), std::size_t(2));
    QCOMPARE(nlohmann::json::parse(readFile(recorder.filePath()))["frames"].get<int>(), 2);

    // A recording in which nothing is painted after its end ends on time all the same.
    recorder.start(view, 10ms);
    paint(view, now, 10.801);
    paint(view, now, 10.805);
    now = 11;
    QTRY_VERIFY(!recorder.isRecording());
    QCOMPARE(nlohmann::json::parse(readFile(recorder.filePath()))["frames"].get<int>(), 3);
}

void FrameTimeRecorderTest::withoutTheOptionNothingRecords() {
    // The test program is launched without "-SondrelFrameRecording YES".
    QCOMPARE(FrameTimeRecorder::shared(), nullptr);
}
