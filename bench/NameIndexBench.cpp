// Name search over the names of a real tree, repeated to 1 and 10 million items: building the index,
// queries with few and with many hits, and a query that hits a million names with the usual limit
// of 50. The names are read from the file named by VELORIN_NAMES (one a line, as
// `find TREE -printf '%f\n'` writes them), else taken from a walk of /usr.
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "RepeatedNames.h"
#include "Tarnwick/search/NameIndex.h"

using namespace Tarnwick;

namespace {

const std::vector<std::string>& realNames() {
    static const std::vector<std::string> names = [] {
        if (const char* file = std::getenv("VELORIN_NAMES")) return RepeatedNames::readNames(file);
        return RepeatedNames::namesBelow("/usr", 1'000'000);
    }();
    return names;
}

// One tree and index per size, made once: a 10-million-item tree takes a while to make.
struct Prepared {
    std::shared_ptr<const ScanTree> tree;
    std::optional<NameIndex> index;
};

const Prepared& prepared(int64_t items) {
    static std::map<int64_t, Prepared> made;
    auto found = made.find(items);
    if (found == made.end()) {
        made.clear(); // one large tree in memory at a time
        Prepared fresh;
        fresh.tree = std::make_shared<const ScanTree>(RepeatedNames::treeOf(realNames(), size_t(items)));
        fresh.index = NameIndex::make(fresh.tree);
        found = made.emplace(items, std::move(fresh)).first;
    }
    return found->second;
}

void foldedBytesCounter(benchmark::State& state, const NameIndex& index) {
    state.counters["folded_bytes"] = double(index.folded().size());
    state.counters["items"] = double(index.tree().nodeCount());
}

void BM_Build(benchmark::State& state) {
    const Prepared& tree = prepared(state.range(0));
    for (auto _ : state) {
        auto index = NameIndex::make(tree.tree);
        benchmark::DoNotOptimize(index);
    }
    foldedBytesCounter(state, *tree.index);
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}

void query(benchmark::State& state, const char* text) {
    const Prepared& tree = prepared(state.range(0));
    size_t hits = 0;
    for (auto _ : state) {
        const NameSearchResults found = tree.index->search(text, 50);
        hits = found.folders.size() + found.files.size();
        benchmark::DoNotOptimize(hits);
    }
    foldedBytesCounter(state, *tree.index);
    state.counters["shown"] = double(hits);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(tree.index->folded().size()));
}

// A word found in some names; one found nowhere; one letter, found almost everywhere.
void BM_QueryFewHits(benchmark::State& state) { query(state, "Config"); }
void BM_QueryNoHit(benchmark::State& state) { query(state, "xq-nowhere-zv"); }
void BM_QueryOneLetter(benchmark::State& state) { query(state, "e"); }

// Every one of a million names holds the query.
void BM_MillionHitsLimit50(benchmark::State& state) {
    static const auto tree = [] {
        std::vector<std::string> names;
        for (const std::string& name : realNames()) names.push_back("hit-" + name);
        return std::make_shared<const ScanTree>(RepeatedNames::treeOf(names, 1'000'000));
    }();
    static const auto index = NameIndex::make(tree);
    size_t shown = 0;
    for (auto _ : state) {
        const NameSearchResults found = index->search("HIT", 50);
        shown = found.folders.size() + found.files.size();
        benchmark::DoNotOptimize(shown);
    }
    state.counters["shown"] = double(shown);
    state.SetItemsProcessed(int64_t(state.iterations()) * 1'000'000);
}

} // namespace

// All of one size before the next, so that each tree is made once.
BENCHMARK(BM_Build)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueryFewHits)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueryNoHit)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueryOneLetter)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Build)->Arg(10'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueryFewHits)->Arg(10'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueryNoHit)->Arg(10'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueryOneLetter)->Arg(10'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MillionHitsLimit50)->Unit(benchmark::kMillisecond);
