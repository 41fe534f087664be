// The developer-clutter screen over 200 groups of 5,000 rows: the recomputation it runs off the GUI
// thread (sums and sizes), and on the GUI thread applying its result and painting the first screenful,
// beside a plain loop summing the same 1,000,000 allocated sizes.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include <QImage>
#include <QListView>
#include <QPainter>

#include "Sondrel/insights/ClutterSections.h"
#include "Sondrel/insights/view/ClutterView.h"
#include "Sondrel/model/base/ManualExecutor.h"

using namespace Sondrel;

namespace {

constexpr int groupCount = 200;
constexpr int rowsPerGroup = 5'000;

std::shared_ptr<const std::vector<ClutterGroup>> makeGroups() {
    auto groups = std::make_shared<std::vector<ClutterGroup>>();
    groups->reserve(groupCount);
    for (int index = 0; index < groupCount; ++index) {
        ClutterGroup group;
        group.rule = QStringLiteral("Rule %1").arg(index);
        group.label = index % 3 == 0 ? Tarnwick::ClutterLabel::reviewFirst : Tarnwick::ClutterLabel::safeToRebuild;
        group.explanation = QStringLiteral("Made again by the tool that made it.");
        group.rows.reserve(rowsPerGroup);
        for (int row = 0; row < rowsPerGroup; ++row) {
            const std::string path = "/home/u/projects/p" + std::to_string(index) + "/m" + std::to_string(row) + "/node_modules";
            const uint64_t size = 4096ull * uint64_t(1 + (row * 7919 + index) % 10'000);
            group.rows.push_back(InsightRow{"node_modules", path, 1, {size, size}, {}, std::nullopt});
        }
        groups->push_back(std::move(group));
    }
    return groups;
}

const std::shared_ptr<const std::vector<ClutterGroup>>& groups() {
    static const auto made = makeGroups();
    return made;
}

void BM_PlainSum(benchmark::State& state) {
    const auto& all = *groups();
    for (auto _ : state) {
        uint64_t total = 0;
        for (const ClutterGroup& group : all)
            for (const InsightRow& row : group.rows) total += row.size.allocated;
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_PlainSum)->Unit(benchmark::kMillisecond);

void BM_Recompute(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(ClutterSections::make(groups(), state.range(0) != 0));
}
BENCHMARK(BM_Recompute)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Applying a finished computation and painting the list's first screenful, both on the GUI thread.
void BM_ApplyAndFirstPaint(benchmark::State& state) {
    ManualExecutor background;
    ManualExecutor gui;
    ClutterView view(nullptr, background, gui);
    view.resize(900, 700);
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.show();
    QImage canvas(900, 700, QImage::Format_ARGB32_Premultiplied);
    bool binary = false;
    for (auto _ : state) {
        state.PauseTiming();
        binary = !binary;
        view.setGroups(groups(), binary);
        background.runAll();
        state.ResumeTiming();
        gui.runAll();
        // The list lays out its first batch of lines as the event loop would before painting.
        view.list()->doItemsLayout();
        QPainter painter(&canvas);
        view.list()->viewport()->render(&painter);
    }
}
BENCHMARK(BM_ApplyAndFirstPaint)->Unit(benchmark::kMillisecond);

} // namespace
