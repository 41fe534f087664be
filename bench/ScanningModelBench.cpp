// What the GUI thread pays for one progress value of a running scan: storing it in the scanning
// screen's model (equal to the shown one, or changed) and working out every text the screen shows.
#include <cstdint>
#include <string>

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QLocale>

#include "Sondrel/scanning/ScanningViewModel.h"

namespace {

Tarnwick::ScanProgress progressWithPreview(int64_t files) {
    Tarnwick::ScanProgress progress;
    progress.files = files;
    progress.folders = files / 7;
    progress.bytes = {uint64_t(files) * 40'000, uint64_t(files) * 40'960};
    progress.currentPath = "/home/sample/Projects/webapp/node_modules/some-package/dist";
    progress.filesPerSecond = 212'000;
    progress.approximateFraction = 0.42;
    progress.estimatedRemaining = std::chrono::seconds(187);
    for (int i = 0; i < 200; ++i) {
        Tarnwick::TreePreview::Item item;
        item.name = "folder " + std::to_string(i);
        item.path = "/home/sample/folder " + std::to_string(i);
        item.size = {uint64_t(1'000'000) * uint64_t(200 - i), uint64_t(1'000'000) * uint64_t(200 - i)};
        item.isComplete = i % 3 != 0;
        progress.preview.items.push_back(item);
        if (i < 8) progress.biggestFinds.push_back(item);
    }
    return progress;
}

void readTexts(const Sondrel::ScanningViewModel& model) {
    benchmark::DoNotOptimize(model.bytesText());
    benchmark::DoNotOptimize(model.usedText(612'000'000'000));
    benchmark::DoNotOptimize(model.percentText());
    benchmark::DoNotOptimize(model.remainingText());
    benchmark::DoNotOptimize(model.finds());
}

void applyProgress(benchmark::State& state) {
    int argc = 1;
    char name[] = "ScanningModelBench";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    const bool changed = state.range(0) != 0;
    Sondrel::ScanningViewModel model("Scanning Root Disk", 612'000'000'000, {});
    const Tarnwick::ScanProgress first = progressWithPreview(1'000'000);
    const Tarnwick::ScanProgress second = progressWithPreview(1'000'001);
    model.setProgress(first);
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        // A copy arrives from the relay either way; what differs is whether observers are told.
        Tarnwick::ScanProgress value = changed && flip ? second : first;
        model.setProgress(std::move(value));
        readTexts(model);
    }
    state.SetLabel(changed ? "changed" : "equal");
}
BENCHMARK(applyProgress)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
