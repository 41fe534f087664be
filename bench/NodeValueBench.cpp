// Appending names to a NameTable: the per-name cost of every scan.
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Tarnwick/model/NameTable.h"

namespace {

std::vector<std::string> sampleNames() {
    std::vector<std::string> names;
    // Multiples of 3 get the longer ending: 1 gives file-7919.txt, 3 gives file-23757.jpeg.
    for (int i = 0; i < 4096; ++i) names.push_back("file-" + std::to_string(i * 7919) + (i % 3 ? ".txt" : ".jpeg"));
    return names;
}

void appendTenMillionNames(benchmark::State& state) {
    const std::vector<std::string> names = sampleNames();
    constexpr int64_t count = 10'000'000;
    for (auto _ : state) {
        // A fresh table each round, so the timing includes its growth from empty.
        Tarnwick::NameTable table;
        // The mask wraps the index (4096 becomes 0) and needs exactly 4096 sample names.
        for (int64_t i = 0; i < count; ++i) table.append(names[static_cast<size_t>(i) & 4095]);
        benchmark::DoNotOptimize(table.bytes.data());
        // Capacity, not size, so reserved but unused room counts too.
        const double footprint = double(table.bytes.capacity() + table.offsets.capacity() * sizeof(uint32_t));
        state.counters["bytes_per_name"] = footprint / double(count);
        // Inverted rate, in seconds per name: 0.5 s a round gives 50n.
        state.counters["ns_per_name"] =
            benchmark::Counter(double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    }
}
BENCHMARK(appendTenMillionNames)->Unit(benchmark::kMillisecond);

} // namespace
