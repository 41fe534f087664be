// The Review Tray screen with 10,000 items (target: each step under 16 ms): opening the screen, that
// is building its table model and painting the first screenful (without warnings, and with 20), and
// scrolling the table by one page and painting it. Google Benchmark reports the wall time beside the
// CPU time.
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>

#include "Sondrel/model/AppModel.h"
#include "Sondrel/tray/ReviewTray.h"
#include "Sondrel/tray/view/ReviewTrayView.h"
#include "Sondrel/tray/view/TrayTableView.h"

using namespace Sondrel;

namespace {

constexpr int itemCount = 10'000;

// Files and folders in a few hundred folders below the home folder, a few in the cloud, some changed.
std::vector<TrayItem> benchItems(const std::string& home, int cloudOnly) {
    std::vector<TrayItem> items;
    items.reserve(itemCount);
    for (int index = 0; index < itemCount; ++index) {
        TrayItem item;
        item.name = (index % 7 == 0 ? "build-cache-" : "export ") + std::to_string(index) + (index % 7 == 0 ? "" : ".mov");
        item.path = home + "/Projects/client " + std::to_string(index % 300) + "/output/" + item.name;
        item.identity = {1, uint64_t(1000 + index)};
        item.size = {uint64_t(4096) * uint64_t(index + 1), uint64_t(4096) * uint64_t(index + 1)};
        if (index % 7 == 0) item.flags = Tarnwick::NodeFlags::directory;
        // Each cloud-only item brings a warning.
        if (cloudOnly > 0 && index % (itemCount / cloudOnly) == 1) item.flags.insert(Tarnwick::NodeFlags::cloudOnly);
        if (index % 13 == 0) item.status = TrayItem::Status::changed;
        items.push_back(std::move(item));
    }
    return items;
}

struct Bench {
    std::unique_ptr<AppModel> model = AppModel::makeSample(false, false);

    explicit Bench(int cloudOnly) {
        ReviewTray& tray = model->reviewTray();
        tray.setItems(benchItems(model->homePath, cloudOnly));
        tray.recompute();
    }
};

void paint(QWidget& widget, QImage& image) {
    QPainter painter(&image);
    widget.render(&painter);
}

// What showing the screen costs: the view, its table model over every item, the first screenful drawn.
void BM_OpenTrayScreen(benchmark::State& state) {
    Bench bench(int(state.range(0)));
    QImage image(1000, 700, QImage::Format_ARGB32_Premultiplied);
    {
        // The first screen of the process also loads the fonts and the icon theme: not measured.
        ReviewTrayView warmUp(*bench.model);
        warmUp.setAttribute(Qt::WA_DontShowOnScreen);
        warmUp.resize(image.size());
        warmUp.show();
        QCoreApplication::processEvents();
        paint(warmUp, image);
    }
    for (auto _ : state) {
        ReviewTrayView view(*bench.model);
        view.setAttribute(Qt::WA_DontShowOnScreen);
        view.resize(image.size());
        view.show();
        QCoreApplication::processEvents();
        paint(view, image);
        benchmark::DoNotOptimize(image.constBits());
        state.PauseTiming();
        view.hide();
        state.ResumeTiming();
    }
    state.counters["items"] = itemCount;
    state.counters["warnings"] = double(bench.model->reviewTray().warnings().size());
}

// One page down (back to the top at the end) and the table drawn again.
void BM_ScrollTrayTableOnePage(benchmark::State& state) {
    Bench bench(0);
    ReviewTrayView view(*bench.model);
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.resize(1000, 700);
    view.show();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    TrayTableView* table = view.table();
    state.counters["tableHeight"] = table->viewport()->height();
    QScrollBar* bar = table->verticalScrollBar();
    QImage image(table->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        bar->setValue(bar->value() + bar->pageStep() > bar->maximum() ? 0 : bar->value() + bar->pageStep());
        paint(*table->viewport(), image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["rowsPerPage"] = double(bar->pageStep()) / table->rowHeight(0);
}

} // namespace

// Without warnings, and with 20 cloud-only items that each bring one.
BENCHMARK(BM_OpenTrayScreen)->Arg(0)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollTrayTableOnePage)->Unit(benchmark::kMillisecond);
