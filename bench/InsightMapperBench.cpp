// Mapping an insights report into rows, against the floor every mapping pays: the full paths of the
// same nodes. A synthetic tree of 5,000,000 nodes; 1,000,000 largest files and 200,000 clutter matches.
// Both time the making only: the application frees a display it lets go on a background thread.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Sondrel/insights/InsightMapper.h"
#include "Tarnwick/model/ScanTree.h"
#include "SyntheticTree.h"

using namespace Tarnwick;

namespace {

// The three sizes depend on each other: the tree needs at least 1,200,000 files, or the step
// between picked files falls to 0 and the same file is picked every time.
constexpr int64_t nodeCount = 5'000'000;
constexpr size_t largestCount = 1'000'000;
constexpr size_t clutterCount = 200'000;

// Both benchmarks read this one input. nodes lists the largest files first and then the clutter
// matches, in the order they enter the report, so both loops cover the same 1,200,000 nodes.
struct Fixture {
    std::shared_ptr<const ScanTree> tree;
    std::shared_ptr<const InsightsReport> report;
    std::vector<int32_t> nodes; // every node the report names
};

// Folders of up to 24 items, a quarter of them folders; modification times over ten years.
std::shared_ptr<const ScanTree> syntheticTree() {
    std::mt19937_64 random(7);
    std::lognormal_distribution<double> sizes(9.0, 2.5);
    return SyntheticTree::make("/synthetic/home", nodeCount, [&](RawEntry& entry, int64_t index, bool isFolder) {
        entry.name = (isFolder ? "folder-" : "document-") + std::to_string(index) + (isFolder ? "" : ".pdf");
        const auto size = isFolder ? 0 : static_cast<uint64_t>(sizes(random));
        entry.logicalSize = entry.dataLength = size;
        // Rounds up to whole blocks of 4096 bytes: 5000 becomes 8192, 4096 stays as it is, and a
        // folder's 0 stays 0.
        entry.allocatedSize = (size + 4095) / 4096 * 4096;
        entry.modified = {1'400'000'000 + int64_t(random() % 315'360'000), 0};
    });
}

// Built on the first call and then kept. Each benchmark calls it before its loop, so making the
// tree is never timed.
const Fixture& fixture() {
    static const Fixture made = [] {
        Fixture f;
        InsightsReport report;
        f.tree = syntheticTree();
        std::vector<int32_t> files;
        // Starts at 1 to leave out the root.
        for (int32_t node = 1; node < f.tree->nodeCount(); ++node)
            if (!f.tree->flags(node).contains(NodeFlags::directory)) files.push_back(node);
        std::vector<ClutterRule> rules(5);
        for (size_t index = 0; index < rules.size(); ++index) {
            rules[index].id = "rule-" + std::to_string(index);
            rules[index].name = "Rule " + std::to_string(index);
            rules[index].label = index % 2 ? ClutterLabel::reviewFirst : ClutterLabel::safeToRebuild;
        }
        // Whole division keeps the last pick, 1,199,999 times step, inside files, and spreads the
        // picks over the tree instead of taking its first files.
        const size_t step = files.size() / (largestCount + clutterCount);
        for (size_t index = 0; index < largestCount + clutterCount; ++index) {
            const int32_t node = files[index * step];
            f.nodes.push_back(node);
            if (index < largestCount) {
                report.largestFiles.push_back(node);
            } else {
                std::optional<ClutterCaution> caution;
                // Clutter starts at index 1,000,000, which takes rule 0 and no caution; the first
                // match with one is index 1,000,006, under rule 1.
                if (index % 7 == 0) caution = ClutterCaution::syncedFolder;
                report.clutter.push_back({node, rules[index % rules.size()], f.tree->size(node), caution});
            }
        }
        // The report holds node numbers, which mean something only in this tree, so it carries the
        // tree's generation.
        report.generation = f.tree->generation();
        f.report = std::make_shared<const InsightsReport>(std::move(report));
        return f;
    }();
    return made;
}

void BM_MapInsights(benchmark::State& state) {
    const Fixture& f = fixture();
    const auto now = std::chrono::system_clock::now();
    for (auto _ : state) {
        auto display = Sondrel::InsightMapper::display(f.report, InsightSettings{}, *f.tree, now);
        benchmark::DoNotOptimize(display);
        state.PauseTiming();
        // Frees the rows while the clock is stopped. Left to the end of the loop body, the
        // destructor would run after ResumeTiming and be counted.
        display = {};
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(f.nodes.size()));
}
BENCHMARK(BM_MapInsights)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FullPathsOnly(benchmark::State& state) {
    const Fixture& f = fixture();
    for (auto _ : state) {
        std::vector<std::string> paths;
        // Room is taken once, so the floor holds the cost of the paths and not of a growing
        // vector.
        paths.reserve(f.nodes.size());
        for (const int32_t node : f.nodes) paths.push_back(f.tree->fullPath(node));
        benchmark::DoNotOptimize(paths);
        state.PauseTiming();
        paths = {};
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(f.nodes.size()));
}
// Counts the same items over the same three iterations as the mapping, so the two items-per-second
// figures can be compared directly.
BENCHMARK(BM_FullPathsOnly)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
