// The folder table's data: the rows of a 100,000-child folder with every cell's text, and the sort of a
// million-child folder by size, name and kind (the work of one background sort).
#include <limits>
#include <map>
#include <memory>

#include <benchmark/benchmark.h>

#include "Sondrel/explore/FolderTableDataSource.h"
#include "Sondrel/model/ManualExecutor.h"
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
    ->Unit(benchmark::kMillisecond);

} // namespace
