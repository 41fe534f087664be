// What the GUI thread pays for a list of a million largest files: storing a newly mapped list of the same
// rows in the model, as applying an insights report does, and one observed refresh of the screen that
// shows the list; and for 50,000 groups of identical files (150,000 copies), storing a new search's groups. The lists are made before the clock starts, as the mapping makes them off the GUI thread;
// the CPU time is the GUI thread's own. The row-by-row comparison that finds a mapping unchanged runs
// where the pass ran, and is measured on its own.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QThread>

#include "Sondrel/insights/InsightDisplay.h"
#include "Sondrel/model/AppModel.h"
#include "Sondrel/model/base/ObservedRefresh.h"
#include "Sondrel/shell/InsightScreen.h"

using namespace Sondrel;

namespace {

std::vector<InsightRow> makeRows(int64_t count) {
    std::mt19937_64 random(7);
    const std::vector<std::string> stems{"Report", "photo", "IMG_", "Résumé", "backup", "Video", "Archive"};
    std::vector<InsightRow> rows;
    rows.reserve(size_t(count));
    for (int64_t index = 0; index < count; ++index) {
        const std::string name = stems[random() % stems.size()] + std::to_string(index) + ".mov";
        InsightRow& row = rows.emplace_back(name, "/home/user/Folder " + std::to_string(random() % 50) + "/" + name);
        const uint64_t size = 1'000'000 + random() % 1'000'000'000;
        row.size = {size, (size + 4095) / 4096 * 4096};
        row.detail = QStringLiteral("Modified Mar 2024");
    }
    return rows;
}

InsightDisplay displayOf(SharedRows rows) {
    InsightDisplay display;
    display.rows.emplace(InsightKind::largestFiles, std::move(rows));
    return display;
}

// Two mappings of the same files, each made in storage of its own. The second is compared with the shown
// display where its pass ran (before the clock starts), so the GUI thread is handed the storage it holds,
// as the coordinator hands it on.
void BM_ApplyInsightRows(benchmark::State& state) {
    AppModel model(nullptr);
    const std::vector<InsightRow> made = makeRows(state.range(0));
    const InsightDisplay shown = displayOf(sharedRows(made));
    InsightDisplay again = displayOf(sharedRows(made));
    again.keepEqualListsOf(shown);
    const SharedRows mappings[] = {shown.rows.at(InsightKind::largestFiles), again.rows.at(InsightKind::largestFiles)};
    size_t next = 0;
    for (auto _ : state) {
        model.setInsightRows({{InsightKind::largestFiles, mappings[next]}});
        next = 1 - next;
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Where that comparison went: the pass's own thread, finding the new mapping equal to the shown one.
void BM_KeepEqualListsOffTheGuiThread(benchmark::State& state) {
    const std::vector<InsightRow> made = makeRows(state.range(0));
    const InsightDisplay shown = displayOf(sharedRows(made));
    const SharedRows fresh = sharedRows(made);
    for (auto _ : state) {
        InsightDisplay again = displayOf(fresh);
        again.keepEqualListsOf(shown);
        benchmark::DoNotOptimize(again.rows.at(InsightKind::largestFiles).get());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// A refresh that finds the list unchanged, as any change the screen observes elsewhere causes.
void BM_RefreshInsightScreen(benchmark::State& state) {
    AppModel model(nullptr);
    model.setInsightRows({{InsightKind::largestFiles, sharedRows(makeRows(state.range(0)))}});
    InsightScreen screen(model, InsightKind::largestFiles);
    auto* refresh = screen.findChild<ObservedRefresh*>(QString(), Qt::FindDirectChildrenOnly);
    // The table's first sort runs on the pool; it is let finish so that only the refresh is measured.
    for (int turn = 0; turn < 150; ++turn) {
        QCoreApplication::processEvents();
        QThread::msleep(20);
    }
    for (auto _ : state) refresh->refreshNow();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

std::vector<DuplicateGroupRow> makeGroups(int64_t count) {
    const std::vector<InsightRow> rows = makeRows(count * 3);
    std::vector<DuplicateGroupRow> groups(static_cast<size_t>(count));
    for (size_t group = 0; group < groups.size(); ++group) {
        groups[group].id = std::to_string(group) + "0123456789abcdef0123456789abcdef0123456789abcdef";
        groups[group].name = rows[group * 3].name();
        groups[group].copies.assign(rows.begin() + std::ptrdiff_t(group * 3), rows.begin() + std::ptrdiff_t(group * 3 + 3));
    }
    return groups;
}

// Two searches that found the same groups, each with lists of its own, as a search run again gives.
void BM_ApplyDuplicateGroups(benchmark::State& state) {
    AppModel model(nullptr);
    const std::vector<DuplicateGroupRow> made = makeGroups(state.range(0));
    const SharedGroups searches[] = {std::make_shared<const std::vector<DuplicateGroupRow>>(made),
                                     std::make_shared<const std::vector<DuplicateGroupRow>>(made)};
    size_t next = 0;
    for (auto _ : state) {
        model.setSharedDuplicateGroups(searches[next]);
        next = 1 - next;
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(BM_ApplyDuplicateGroups)->Arg(50'000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_ApplyInsightRows)->Arg(1'000'000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_KeepEqualListsOffTheGuiThread)->Arg(1'000'000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_RefreshInsightScreen)->Arg(1'000'000)->Unit(benchmark::kMicrosecond)->UseRealTime();
