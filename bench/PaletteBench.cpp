// The command palette's cost per redraw and per keystroke's ranking, on the sample scan.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include "Sondrel/commands/view/CommandPalette.h"
#include "Sondrel/commands/CommandRegistry.h"
#include "Sondrel/commands/PaletteResults.h"
#include "Sondrel/model/AppModel.h"
#include "Sondrel/model/base/ManualExecutor.h"
#include "Tarnwick/model/ScanTree.h"

namespace {

using namespace Sondrel;

// The sample model on executors nobody runs: nothing changes behind the measurement.
struct SampleModel {
    ManualExecutor gui, user, utility;
    std::unique_ptr<AppModel> model = AppModel::makeSample(false, false, AppModel::Executors{&gui, &user, &utility});
};

// Results and sections for an empty query (the first 50 commands and the six tabs) beside 50 folders
// and 50 files the name search found, rebuilt into rows and the whole overlay painted.
// What a measured redraw does: rebuild the rows and paint, only rebuild them, or only paint.
enum class Redraw { both, rows, paint };

void redraw(benchmark::State& state, Redraw part) {
    SampleModel sample;
    AppModel& model = *sample.model;
    model.setIsPaletteOpen(true);
    QWidget host;
    host.resize(1200, 760);
    CommandPalette palette(model, [] {}, &host);
    host.setAttribute(Qt::WA_DontShowOnScreen);
    host.show();
    // After the palette's own (empty) search, names as a search would leave them: the first 50
    // folders and 50 files of the tree. They stay until the next search.
    const Tarnwick::ScanTree& tree = *model.activeScan()->tree;
    Tarnwick::NameSearchResults names;
    for (int32_t node = 1; node < tree.nodeCount(); ++node) {
        const bool folder = tree.flags(node).contains(Tarnwick::NodeFlags::directory);
        std::vector<int32_t>& list = folder ? names.folders : names.files;
        if (list.size() < 50) list.push_back(node);
    }
    model.setPaletteNames(std::move(names));
    model.setPaletteNamesGeneration(tree.generation());
    palette.refreshNow();
    QImage image(host.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        if (part != Redraw::paint) palette.refreshNow();
        if (part == Redraw::rows) continue;
        QPainter painter(&image);
        host.render(&painter);
        benchmark::DoNotOptimize(image.constBits());
    }
    const PaletteResults shown = palette.results();
    state.counters["commands"] = double(shown.commands.size());
    state.counters["folders"] = double(shown.folders.size());
    state.counters["files"] = double(shown.files.size());
    state.counters["settings"] = double(shown.settings.size());
}

void BM_PaletteRedraw(benchmark::State& state) { redraw(state, Redraw::both); }
void BM_PaletteRowsOnly(benchmark::State& state) { redraw(state, Redraw::rows); }
void BM_PalettePaintOnly(benchmark::State& state) { redraw(state, Redraw::paint); }

// One keystroke's ranking: the 52 commands and the six tabs against a three-letter query.
void BM_RankCommands(benchmark::State& state) {
    SampleModel sample;
    const std::vector<AppCommand>& commands = CommandRegistry::shared().all();
    const std::vector<SettingEntry> entries = settingEntries(*sample.model, [] {});
    const QString query = QStringLiteral("dup");
    size_t found = 0;
    for (auto _ : state) {
        const auto ranked = rankCommands(commands, query);
        const auto tabs = rankSettings(entries, query);
        found = ranked.size() + tabs.size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["ranked"] = double(commands.size() + entries.size());
    state.counters["matched"] = double(found);
}

// A pasted page of text as the query: bounded by the titles' length, not the query's.
void BM_RankLongQuery(benchmark::State& state) {
    SampleModel sample;
    const std::vector<AppCommand>& commands = CommandRegistry::shared().all();
    const QString query(10'000, QChar(u'a'));
    for (auto _ : state) benchmark::DoNotOptimize(rankCommands(commands, query).size());
}

} // namespace

BENCHMARK(BM_PaletteRedraw)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_PaletteRowsOnly)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_PalettePaintOnly)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_RankCommands)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_RankLongQuery)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
