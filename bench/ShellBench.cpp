// The window's per-frame work: switching between two screens (refresh, page swap, paint) and
// rebuilding the sidebar with 20 drives.
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QStyleFactory>

#include "Sondrel/model/base/MemoryPasteboard.h"
#include "Sondrel/shell/ApplicationWindow.h"
#include "Sondrel/shell/MainWindow.h"
#include "Sondrel/model/AppModel.h"
#include "Sondrel/shell/AppModelShell.h"
#include "Sondrel/shell/SidebarSection.h"
#include "Sondrel/shell/SidebarView.h"
#include "Sondrel/shell/WindowChrome.h"

namespace {

using namespace Sondrel;

// Navigation, the content's refresh and the grab are timed together. Calling refreshNow() and
// grab() directly keeps the loop from waiting for the event loop to do that work.
void destinationSwitch(benchmark::State& state) {
    const std::unique_ptr<AppModel> model = AppModel::makeSample(false, false);
    model->pasteboard = std::make_shared<MemoryPasteboard>();
    AppModelShell shell(*model, std::nullopt);
    ApplicationWindow window(shell, [] {}, [] {});
    // Must be set before show(): the window then counts as shown and gets laid out, but never
    // appears on a screen.
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.refreshNow();
    window.show();
    WindowChrome::sizeWithin(&window, {}, std::nullopt);
    QCoreApplication::processEvents();
    const Destination pages[] = {Destination::insight(InsightKind::duplicates), Destination::overview()};
    std::size_t next = 0;
    for (auto _ : state) {
        model->navigate(pages[next]);
        // Flips between 0 and 1, so an iteration never asks for the page the one before it opened.
        next ^= 1;
        window.mainContent()->refreshNow();
        QImage frame = window.grab().toImage();
        benchmark::DoNotOptimize(frame.constBits());
        // Event handling stays out of the measured time, yet has to run each round, or pending
        // work would pile up across iterations.
        state.PauseTiming();
        QCoreApplication::processEvents(); // lets the old page go
        state.ResumeTiming();
    }
}
BENCHMARK(destinationSwitch)->Unit(benchmark::kMillisecond);

SidebarInputs twentyVolumes(uint64_t available) {
    const std::unique_ptr<AppModel> model = AppModel::makeSample(false, false);
    // The temporary shell is gone after this statement and the model on return, while the result
    // is used beyond both.
    SidebarInputs inputs = AppModelShell(*model, std::nullopt).sidebarInputs();
    inputs.volumes.clear();
    for (int index = 0; index < 20; ++index) {
        Tarnwick::VolumeInfo volume;
        volume.id = "volume-" + std::to_string(index);
        volume.name = "Drive " + std::to_string(index);
        volume.path = "/media/" + volume.id;
        volume.total = 2'000'000'000'000;
        // Free space grows by 1 GB a drive: from a base of 400 GB, drive 0 has 400 GB and drive 19
        // has 419 GB, well under the total of 2 TB.
        volume.available = available + static_cast<uint64_t>(index) * 1'000'000'000;
        volume.isInternal = index == 0;
        // Drives 1, 4, 7, 10, 13, 16 and 19 share one container; the other thirteen keep the
        // default.
        if (index % 3 == 1) volume.containerID = "box";
        inputs.volumes.push_back(volume);
    }
    return inputs;
}

void sidebarRebuild(benchmark::State& state) {
    SidebarView view([](const Destination&) {});
    view.resize(250, 1200);
    // The two sets differ only in free space, by 100 GB a drive, so a rebuild never gets the
    // figures just shown.
    const SidebarInputs inputs[] = {twentyVolumes(400'000'000'000), twentyVolumes(500'000'000'000)};
    std::size_t next = 0;
    for (auto _ : state) {
        view.show(SidebarSection::sections(inputs[next]), Destination::overview());
        next ^= 1;
        benchmark::DoNotOptimize(view.rows().size());
    }
}
BENCHMARK(sidebarRebuild)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    // Has to precede QApplication, whose constructor picks the platform plugin. A value already
    // set in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
