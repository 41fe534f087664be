// What a table pays per visible row and redraw: one size text and one last-opened lookup that hits.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <QLocale>

#include "Sondrel/model/base/ByteCountFormat.h"
#include "Sondrel/model/base/LastOpenedCache.h"
#include "Sondrel/model/base/ManualExecutor.h"
#include "Tarnwick/insights/LastUsedProvider.h"

namespace {

// Sizes spread over every unit, as a folder table shows them.
std::vector<uint64_t> sampleCounts() {
    std::vector<uint64_t> counts;
    uint64_t count = 7;
    // The number of counts is a power of two, which lets the benchmarks wrap their index with `&
    // 1023`. The first values are 7, 26 and 97.
    for (int index = 0; index < 1024; ++index) {
        counts.push_back(count);
        count = count * 37 / 10 + 1;
        if (count > (uint64_t(1) << 62)) count = 7 + uint64_t(index);
    }
    return counts;
}

void formatByteCount(benchmark::State& state) {
    // Pinned so that text made with the default locale does not vary with the settings of the
    // machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    const bool binary = state.range(0) != 0;
    const std::vector<uint64_t> counts = sampleCounts();
    std::size_t index = 0;
    for (auto _ : state) {
        QString text = Sondrel::formatByteCount(counts[index++ & 1023], binary);
        // Keeps the compiler from dropping a text that nothing reads.
        benchmark::DoNotOptimize(text);
    }
    state.SetLabel(binary ? "binary" : "decimal");
}
BENCHMARK(formatByteCount)->Arg(0)->Arg(1);

void formatExactByteCount(benchmark::State& state) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    const std::vector<uint64_t> counts = sampleCounts();
    std::size_t index = 0;
    for (auto _ : state) {
        QString text = Sondrel::formatExactByteCount(counts[index++ & 1023]);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(formatExactByteCount);

// Answers from the path's length alone, so no disk or database is involved: a path of 50 bytes was
// last used 50 seconds after the clock's epoch. It has a date for whatever path it is asked about.
class KnownDates final : public Tarnwick::LastUsedProvider {
public:
    std::optional<std::chrono::system_clock::time_point> lastUsed(const std::string& path) const override {
        return std::chrono::system_clock::time_point(std::chrono::seconds(path.size()));
    }
};

// Hits in a cache that knows every path of a large folder table.
void lastOpenedEntryHit(benchmark::State& state) {
    const auto rows = static_cast<std::size_t>(state.range(0));
    // Both executors are declared before the cache, so they are destroyed after it.
    Sondrel::ManualExecutor background;
    Sondrel::ManualExecutor gui;
    Sondrel::LastOpenedCache cache(std::make_shared<KnownDates>(), background, gui);
    std::vector<std::string> paths;
    for (std::size_t row = 0; row < rows; ++row)
        paths.push_back("/home/ann/Projects/velorin/build/objects/module-" + std::to_string(row) + ".o");
    // Asks for each path once before timing; the answers are dropped, as this is just to fill the
    // cache.
    for (const std::string& path : paths) cache.entry(path);
    // Both executors run in each round, and the loop ends when a round reports nothing run on
    // either, so work that one hands to the other is also finished before timing starts.
    while (background.runAll() + gui.runAll() > 0) {}
    std::size_t index = 0;
    for (auto _ : state) {
        auto entry = cache.entry(paths[index]);
        benchmark::DoNotOptimize(entry);
        // The row counts are not powers of two, so the index is wrapped by comparison and not by a
        // mask.
        if (++index == rows) index = 0;
    }
}
BENCHMARK(lastOpenedEntryHit)->Arg(1'000)->Arg(100'000);

} // namespace
