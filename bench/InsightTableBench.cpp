// Sorting an insight table's rows, as a header click does: by name, by folder and by size. At 5,000
// rows (the most the GUI thread sorts itself) each must fit in one frame; by name a million rows must
// sort within a second off the GUI thread.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Sondrel/insights/InsightTableDataSource.h"

using namespace Sondrel;

namespace {

// Names like a home folder's: mixed case, digits inside names, a few accents, many repeats of one
// stem; folders several levels deep under the home.
SharedRows makeRows(int64_t count) {
    std::mt19937_64 random(11);
    const std::vector<std::string> stems{"Report", "photo", "IMG_", "Résumé", "backup", "Video", "notes", "Archive",
                                         "setup", "Screenshot 2024-", "data", "élan", "Movie"};
    const std::vector<std::string> extensions{".pdf", ".jpg", ".mov", ".zip", ".dmg", ".txt", ".iso"};
    std::lognormal_distribution<double> sizes(14.0, 2.0);
    auto rows = std::make_shared<std::vector<InsightRow>>();
    rows->reserve(size_t(count));
    for (int64_t index = 0; index < count; ++index) {
        const std::string name = stems[random() % stems.size()] + std::to_string(random() % 100000) +
                                 extensions[random() % extensions.size()];
        InsightRow row(name, "/home/user/Folder " + std::to_string(random() % 50) + "/sub" +
                                 std::to_string(random() % 400) + "/" + name);
        const auto size = uint64_t(sizes(random));
        row.size = {size, (size + 4095) / 4096 * 4096};
        rows->push_back(std::move(row));
    }
    return rows;
}

void sortRows(benchmark::State& state, InsightSort::Key key) {
    const std::vector<InsightTableSection> sections{{std::nullopt, makeRows(state.range(0))}};
    const InsightSort sort{key, key != InsightSort::Key::size};
    for (auto _ : state) {
        auto items = InsightTableDataSource::makeItems(sections, sort, "/home/user");
        benchmark::DoNotOptimize(items.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_SortInsightRowsByName(benchmark::State& state) { sortRows(state, InsightSort::Key::name); }
void BM_SortInsightRowsByLocation(benchmark::State& state) { sortRows(state, InsightSort::Key::location); }
void BM_SortInsightRowsBySize(benchmark::State& state) { sortRows(state, InsightSort::Key::size); }

} // namespace

BENCHMARK(BM_SortInsightRowsByName)->Arg(5'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_SortInsightRowsByLocation)->Arg(5'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortInsightRowsBySize)->Arg(5'000)->Unit(benchmark::kMillisecond);
