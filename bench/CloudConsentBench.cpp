// Whether previewing a folder of a million items must ask first (anything below it that may sit only in
// the cloud), against one plain pass over the tree's flags column. The worst case walks everything:
// nothing below the folder is cloud-only. The question runs on the walk pool, never on the GUI thread.
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Sondrel/tray/CloudConsentScope.h"
#include "Tarnwick/model/RawEntry.h"
#include "Tarnwick/model/ScanTree.h"
#include "Tarnwick/model/ScanTreeBuilder.h"

namespace {

using namespace Tarnwick;

constexpr int folderCount = 1'000;
constexpr int filesPerFolder = 999;

// "/bench/f<i>/x<j>": 1,000 folders of 999 files, 1,000,001 nodes in all, none of them cloud-only.
std::shared_ptr<const ScanTree> makeTree() {
    ScanTreeBuilder builder("/bench", 1, 1, {});
    uint64_t inode = 2;
    std::vector<RawEntry> top(folderCount);
    for (int i = 0; i < folderCount; ++i) {
        top[i].name = "f" + std::to_string(i);
        top[i].kind = EntryKind::directory;
        top[i].identity = {1, inode++};
    }
    const std::vector<int32_t> folders = builder.appendEntries(0, top);
    for (int i = 0; i < folderCount; ++i) {
        std::vector<RawEntry> files(filesPerFolder);
        for (int j = 0; j < filesPerFolder; ++j) {
            files[j].name = "x" + std::to_string(j);
            files[j].logicalSize = files[j].dataLength = 1000;
            files[j].allocatedSize = 4096;
            files[j].identity = {1, inode++};
        }
        builder.appendEntries(folders[i], files);
    }
    return std::make_shared<const ScanTree>(std::move(builder));
}

const std::shared_ptr<const ScanTree>& localTree() {
    static const std::shared_ptr<const ScanTree> tree = makeTree();
    return tree;
}

void BM_ConsentDecision(benchmark::State& state) {
    const ScanTree& tree = *localTree();
    for (auto _ : state) benchmark::DoNotOptimize(Sondrel::subtreeNeedsConsent(tree, 0));
    state.SetItemsProcessed(state.iterations() * int64_t(tree.nodeCount()));
}
BENCHMARK(BM_ConsentDecision)->Unit(benchmark::kMillisecond);

void BM_FlagsPass(benchmark::State& state) {
    const ScanTree& tree = *localTree();
    const int32_t count = int32_t(tree.nodeCount());
    for (auto _ : state) {
        bool any = false;
        for (int32_t node = 1; node < count; ++node) any |= tree.flags(node).intersects(Sondrel::cloudMask);
        benchmark::DoNotOptimize(any);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(count));
}
BENCHMARK(BM_FlagsPass)->Unit(benchmark::kMillisecond);

} // namespace
