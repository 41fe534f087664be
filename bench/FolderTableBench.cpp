// The folder table: the rows of a 100,000-child folder with every cell's text; the sort of a million-child
// folder by size, name and kind (the work of one background sort); and the table itself opening a
// 100,000-child folder and scrolling through it a page at a time, beside a plain QTreeView over a
// QStandardItemModel of the same rows. Runs offscreen.
#include <limits>
#include <map>
#include <memory>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>

#include <QScrollBar>
#include <QStandardItemModel>
#include <QTreeView>
#include <benchmark/benchmark.h>

#include "Sondrel/explore/FolderTableDataSource.h"
#include "Sondrel/explore/view/FolderOutlineView.h"
#include "Sondrel/explore/FolderTableModel.h"
#include "Sondrel/explore/view/FolderTreeView.h"
#include "Sondrel/model/base/GuiExecutor.h"
#include "Sondrel/model/base/ManualExecutor.h"
#include "Sondrel/model/base/ThreadPoolExecutor.h"
#include "SyntheticFolder.h"

namespace {

using Sondrel::FolderColumn;
using Sondrel::FolderKindText;
using Sondrel::FolderTableDataSource;
using Tarnwick::SizeMode;
using Tarnwick::SortKey;

const std::shared_ptr<const Tarnwick::ScanTree>& folderOf(int64_t count) {
    static std::map<int64_t, std::shared_ptr<const Tarnwick::ScanTree>> trees;
    auto& tree = trees[count];
    if (!tree) tree = SyntheticFolder::make(count);
    return tree;
}

// A fresh table opens the folder: its rows sorted by size, then every cell of every row written.
void BM_FolderTableRows(benchmark::State& state) {
    const auto& tree = folderOf(state.range(0));
    Sondrel::ManualExecutor unused;
    int64_t cells = 0;
    for (auto _ : state) {
        const auto data = FolderTableDataSource::make(tree, 0, std::numeric_limits<int64_t>::max(), unused, unused);
        const std::vector<int32_t>* rows = data->children(0);
        for (int32_t row : *rows) {
            for (FolderColumn column : Sondrel::allFolderColumns) {
                benchmark::DoNotOptimize(data->cellText(column, row, false));
                ++cells;
            }
        }
    }
    state.counters["rows"] = double(tree->childCount(0));
    state.counters["cells_per_s"] = benchmark::Counter(double(cells), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FolderTableRows)->Arg(100'000)->Unit(benchmark::kMillisecond);

// One background sort of a folder, its own kind texts included.
void BM_FolderTableSort(benchmark::State& state) {
    const auto& tree = folderOf(state.range(0));
    const auto key = SortKey(state.range(1));
    const FolderTableDataSource::Order order{key, key == SortKey::name || key == SortKey::kind};
    for (auto _ : state) {
        FolderKindText kinds;
        benchmark::DoNotOptimize(FolderTableDataSource::sortedVisibleChildren(*tree, 0, order, SizeMode::logical, kinds));
    }
}
BENCHMARK(BM_FolderTableSort)
    ->ArgNames({"children", "key"})
    ->Args({1'000'000, int64_t(SortKey::size)})
    ->Args({1'000'000, int64_t(SortKey::name)})
    ->Args({1'000'000, int64_t(SortKey::kind)})
    ->Args({10'000, int64_t(SortKey::size)})
    ->Args({10'000, int64_t(SortKey::name)})
    ->Args({10'000, int64_t(SortKey::kind)})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double residentBytes() {
    long pages = 0, resident = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm) return 0;
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(statm);
    return double(resident) * double(sysconf(_SC_PAGESIZE));
}

// The CPU time this thread has used, in milliseconds: a frame's own work, without the time the
// scheduler gave other processes.
double threadCpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

struct Frames {
    double slowest = 0;
    // The most CPU time one frame took.
    double slowestCpu = 0;
    double median = 0;
    // Where the slowest frame fell, and how many frames there were.
    std::size_t slowestAt = 0;
    std::size_t count = 0;
};

// Scrolls `view` from the top to the end a page at a time, painting every row in view after each step.
Frames scrollToEnd(QAbstractItemView& view) {
    QScrollBar& bar = *view.verticalScrollBar();
    std::vector<double> frames;
    double slowestCpu = 0;
    for (int value = bar.minimum(); value < bar.maximum();) {
        value = std::min(bar.maximum(), value + bar.pageStep());
        const auto started = Clock::now();
        const double cpuStarted = threadCpuMilliseconds();
        bar.setValue(value);
        view.viewport()->repaint();
        frames.push_back(millisecondsSince(started));
        slowestCpu = std::max(slowestCpu, threadCpuMilliseconds() - cpuStarted);
    }
    if (frames.empty()) return {};
    const auto slowest = std::ranges::max_element(frames);
    const auto slowestAt = static_cast<std::size_t>(slowest - frames.begin());
    std::ranges::sort(frames);
    return {frames.back(), slowestCpu, frames[frames.size() / 2], slowestAt, frames.size()};
}

constexpr int windowWidth = 1200, windowHeight = 800;

void BM_FolderTableOpenAndScroll(benchmark::State& state) {
    const auto& tree = folderOf(state.range(0));
    Sondrel::ThreadPoolExecutor background(Sondrel::ThreadPoolExecutor::Priority::userInitiated);
    Sondrel::GuiExecutor gui;
    double open = 0, frame = 0, frameCpu = 0, median = 0, rss = 0, slowestAt = 0, count = 0;
    for (auto _ : state) {
        Sondrel::FolderOutlineState outline;
        outline.tree = tree;
        const auto started = Clock::now();
        Sondrel::FolderOutlineView view(outline, {}, background, gui);
        view.resize(windowWidth, windowHeight);
        view.show();
        while (Sondrel::FolderTableModel::isPlaceholder(view.model().index(0, 0)))
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        view.treeView().viewport()->repaint();
        open = std::max(open, millisecondsSince(started));
        const Frames frames = scrollToEnd(view.treeView());
        if (frames.slowest > frame) slowestAt = double(frames.slowestAt);
        frame = std::max(frame, frames.slowest);
        frameCpu = std::max(frameCpu, frames.slowestCpu);
        median = std::max(median, frames.median);
        count = double(frames.count);
        rss = std::max(rss, residentBytes());
    }
    state.counters["open_ms"] = open;
    state.counters["slowest_frame_at"] = slowestAt;
    state.counters["frames"] = count;
    state.counters["max_frame_ms"] = frame;
    state.counters["max_frame_cpu_ms"] = frameCpu;
    state.counters["median_frame_ms"] = median;
    state.counters["rss_bytes"] = rss;
}
BENCHMARK(BM_FolderTableOpenAndScroll)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same rows as eight ready texts each, in the table's order, shown by Qt's own model and view.
void BM_PlainTreeViewOpenAndScroll(benchmark::State& state) {
    const auto& tree = folderOf(state.range(0));
    Sondrel::ManualExecutor unused;
    const auto data = FolderTableDataSource::make(tree, 0, std::numeric_limits<int64_t>::max(), unused, unused);
    std::vector<QStringList> texts;
    for (int32_t row : *data->children(0)) {
        QStringList line;
        for (FolderColumn column : Sondrel::allFolderColumns) line.append(data->cellText(column, row, false));
        texts.push_back(std::move(line));
    }
    double open = 0, frame = 0, frameCpu = 0, median = 0, rss = 0, slowestAt = 0, count = 0;
    for (auto _ : state) {
        const auto started = Clock::now();
        QStandardItemModel model(0, int(Sondrel::allFolderColumns.size()));
        for (const QStringList& line : texts) {
            QList<QStandardItem*> items;
            for (const QString& text : line) items.append(new QStandardItem(text));
            model.appendRow(items);
        }
        QTreeView view;
        view.setModel(&model);
        view.setUniformRowHeights(true);
        view.resize(windowWidth, windowHeight);
        view.show();
        QCoreApplication::processEvents();
        view.viewport()->repaint();
        open = std::max(open, millisecondsSince(started));
        const Frames frames = scrollToEnd(view);
        if (frames.slowest > frame) slowestAt = double(frames.slowestAt);
        frame = std::max(frame, frames.slowest);
        frameCpu = std::max(frameCpu, frames.slowestCpu);
        median = std::max(median, frames.median);
        count = double(frames.count);
        rss = std::max(rss, residentBytes());
    }
    state.counters["open_ms"] = open;
    state.counters["slowest_frame_at"] = slowestAt;
    state.counters["frames"] = count;
    state.counters["max_frame_ms"] = frame;
    state.counters["max_frame_cpu_ms"] = frameCpu;
    state.counters["median_frame_ms"] = median;
    state.counters["rss_bytes"] = rss;
}
BENCHMARK(BM_PlainTreeViewOpenAndScroll)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
