// What the GUI thread pays to show one progress value on the scanning screen: the texts, the live
// map's 201 tiles laid out, and the whole screen painted, at the sample window size.
#include <array>
#include <string>

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QLocale>
#include <QPainter>

#include "Sondrel/scanning/view/ScanningView.h"

namespace {

Tarnwick::ScanProgress progressWithPreview(int64_t files) {
    Tarnwick::ScanProgress progress;
    progress.files = files;
    progress.folders = files / 7;
    progress.bytes = {uint64_t(files) * 40'000, uint64_t(files) * 40'960};
    progress.currentPath = "/home/sample/Projects/webapp/node_modules/some-package/dist/" + std::to_string(files);
    progress.filesPerSecond = 212'000;
    progress.approximateFraction = 0.42;
    progress.estimatedRemaining = std::chrono::seconds(187);
    for (int i = 0; i < 201; ++i) {
        Tarnwick::TreePreview::Item item;
        item.name = i == 200 ? "Other (1,204 items)" : "folder " + std::to_string(i);
        item.path = "/home/sample/folder " + std::to_string(i);
        const uint64_t size = uint64_t(1'000'000) * uint64_t(400 - i) + uint64_t(files % 1000);
        item.size = {size, size};
        item.category = Tarnwick::ItemCategory(i % 8);
        item.isComplete = i % 3 != 0;
        item.isOtherBucket = i == 200;
        progress.preview.items.push_back(item);
        if (i < 4) progress.biggestFinds.push_back(item);
    }
    return progress;
}

// One application per benchmark, drawing without a display.
class OffscreenApplication {
public:
    OffscreenApplication() : offscreen_(qputenv("QT_QPA_PLATFORM", "offscreen")), app_(argc_, argv_) {}

private:
    bool offscreen_;
    int argc_ = 1;
    char name_[18] = "ScanningViewBench";
    char* argv_[2] = {name_, nullptr};
    QApplication app_;
};

// One progress value applied and painted. `laidOut` adds the layout passes the window's event loop runs
// before it paints: the counters and the amounts change width with the numbers, and without them the
// texts are drawn in the places of the first.
void applyAndPaintProgress(benchmark::State& state, bool laidOut) {
    const OffscreenApplication app;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    Sondrel::ScanningViewModel model("Scanning Root Disk", 612'000'000'000, {});
    Sondrel::ScanningView view(&model, [](const Tarnwick::TreePreview::Item&) {});
    view.setReduceMotion(true);
    view.resize(1200, 760);
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.show();
    QImage canvas(view.size(), QImage::Format_ARGB32_Premultiplied);
    // Two values taken in turn, so every one applied differs from the last; made before the clock runs.
    const std::array<Tarnwick::ScanProgress, 2> values{progressWithPreview(1'000'001), progressWithPreview(1'000'002)};
    std::size_t next = 0;
    for (auto _ : state) {
        model.setProgress(values[next]);
        next = 1 - next;
        view.refreshNow();
        if (laidOut) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QPainter painter(&canvas);
        view.render(&painter);
    }
}

void showProgress(benchmark::State& state) { applyAndPaintProgress(state, false); }
void showProgressLaidOut(benchmark::State& state) { applyAndPaintProgress(state, true); }
// CPU time counts every thread of the process: painting can hand work to Qt's own threads.
BENCHMARK(showProgress)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(showProgressLaidOut)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// The live map alone, drawn for one new preview.
void paintMapOnly(benchmark::State& state) {
    const OffscreenApplication app;
    Sondrel::LivePreviewMap map;
    map.setReduceMotion(true);
    map.resize(1172, 500);
    const std::array<std::vector<Tarnwick::TreePreview::Item>, 2> previews{progressWithPreview(5).preview.items,
                                                                          progressWithPreview(6).preview.items};
    std::size_t next = 0;
    QImage canvas(map.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        map.setItems(previews[next]);
        next = 1 - next;
        QPainter painter(&canvas);
        map.render(&painter);
    }
}
BENCHMARK(paintMapOnly)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// One frame of the pulse: the same preview drawn again at another opacity of its pending tiles.
void pulseFrame(benchmark::State& state) {
    const OffscreenApplication app;
    Sondrel::LivePreviewMap map;
    map.resize(1172, 500);
    map.setItems(progressWithPreview(5).preview.items);
    QImage canvas(map.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QCoreApplication::processEvents(); // lets the pulse move on
        QPainter painter(&canvas);
        map.render(&painter);
    }
}
BENCHMARK(pulseFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

} // namespace
