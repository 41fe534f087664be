// The Review Tray's recompute after every change, on a tree of about a million nodes: 100 folders that
// hold 900,000 of them in the tray with 1,000 other paths of multiply-linked files inside them, the
// first recompute (one walk per folder) and the cached one, and 1,000 items added one at a time as
// the model adds them (append, recompute). Beside them, one plain pass over the tree's flags column.
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Sondrel/tray/ReviewTray.h"
#include "Sondrel/tray/SampleBin.h"
#include "Tarnwick/model/RawEntry.h"
#include "Tarnwick/model/ScanTree.h"
#include "Tarnwick/model/ScanTreeBuilder.h"

namespace {

using namespace Tarnwick;
using Sondrel::ReviewTray;
using Sondrel::TrayItem;

constexpr int folderCount = 100;
constexpr int filesPerFolder = 9'000;
constexpr int looseFiles = 99'898;
constexpr int linkedFiles = 1'000;

// "/bench/f<i>/x<j>" in the folders; the loose folder "/bench/loose" holds plain files and, first,
// the other paths of the linked files, whose counted paths are the first ten files of each folder.
const std::shared_ptr<const ScanTree>& benchTree() {
    static const std::shared_ptr<const ScanTree> tree = [] {
        ScanTreeBuilder builder("/bench", 1, 1, {});
        uint64_t inode = 2;
        std::vector<RawEntry> top;
        for (int i = 0; i <= folderCount; ++i) {
            RawEntry folder;
            folder.name = i == folderCount ? "loose" : "f" + std::to_string(i);
            folder.kind = EntryKind::directory;
            folder.identity = {1, inode++};
            top.push_back(folder);
        }
        const std::vector<int32_t> folders = builder.appendEntries(0, top);
        for (int i = 0; i <= folderCount; ++i) {
            const bool loose = i == folderCount;
            std::vector<RawEntry> files(loose ? looseFiles : filesPerFolder);
            for (size_t j = 0; j < files.size(); ++j) {
                RawEntry& file = files[j];
                file.name = "x" + std::to_string(j);
                file.logicalSize = file.dataLength = 1000 + j;
                file.allocatedSize = 4096;
                const bool linked = loose ? j < linkedFiles : j < linkedFiles / folderCount;
                if (linked) {
                    // The same inodes in the folders and in the loose folder.
                    const uint64_t number = loose ? j : uint64_t(i) * (linkedFiles / folderCount) + j;
                    file.identity = {1, 10'000'000 + number};
                    file.linkCount = 2;
                } else {
                    file.identity = {1, inode++};
                }
            }
            builder.appendEntries(folders[size_t(i)], files);
        }
        return std::make_shared<const ScanTree>(std::move(builder));
    }();
    return tree;
}

TrayItem itemAt(const ScanTree& tree, const std::string& path) {
    const int32_t node = *tree.nodeAtPath(path);
    TrayItem item;
    item.path = tree.fullPath(node);
    item.name = std::string(tree.rawName(node));
    item.identity = tree.identity(node);
    item.size = tree.size(node);
    item.flags = tree.flags(node);
    item.modified = tree.modified(node);
    return item;
}

std::vector<TrayItem> folderAndLinkItems(const ScanTree& tree) {
    std::vector<TrayItem> items;
    for (int i = 0; i < folderCount; ++i) items.push_back(itemAt(tree, "/bench/f" + std::to_string(i)));
    for (int j = 0; j < linkedFiles; ++j) items.push_back(itemAt(tree, "/bench/loose/x" + std::to_string(j)));
    return items;
}

std::unique_ptr<ReviewTray> newTray() {
    return std::make_unique<ReviewTray>(Sondrel::TrayDiskServices::sample(nullptr), std::make_shared<Sondrel::SampleBin>());
}

void PlainFlagsPass(benchmark::State& state) {
    const ScanTree& tree = *benchTree();
    for (auto _ : state) {
        uint64_t linked = 0;
        for (int32_t node = 0; node < tree.nodeCount(); ++node)
            linked += tree.flags(node).contains(NodeFlags::multipleLinks) ? 1 : 0;
        benchmark::DoNotOptimize(linked);
    }
    state.counters["nodes"] = tree.nodeCount();
}
BENCHMARK(PlainFlagsPass)->Unit(benchmark::kMillisecond);

void RecomputeFirst(benchmark::State& state) {
    const auto& tree = benchTree();
    const std::vector<TrayItem> items = folderAndLinkItems(*tree);
    for (auto _ : state) {
        state.PauseTiming();
        auto tray = newTray();
        tray->setItems(items);
        tray->adoptTree(tree);
        state.ResumeTiming();
        tray->recompute();
        benchmark::DoNotOptimize(tray->estimate());
        state.counters["walks"] = tray->folderWalks();
    }
}
BENCHMARK(RecomputeFirst)->Unit(benchmark::kMillisecond);

void RecomputeCached(benchmark::State& state) {
    const auto& tree = benchTree();
    auto tray = newTray();
    tray->setItems(folderAndLinkItems(*tree));
    tray->adoptTree(tree);
    tray->recompute();
    for (auto _ : state) {
        tray->recompute();
        benchmark::DoNotOptimize(tray->estimate());
    }
    state.counters["walks"] = tray->folderWalks();
}
BENCHMARK(RecomputeCached)->Unit(benchmark::kMicrosecond);

void AddThousandOneByOne(benchmark::State& state) {
    const auto& tree = benchTree();
    std::vector<TrayItem> additions;
    for (int j = linkedFiles; j < linkedFiles + 1000; ++j) additions.push_back(itemAt(*tree, "/bench/loose/x" + std::to_string(j)));
    for (auto _ : state) {
        auto tray = newTray();
        for (const TrayItem& item : additions) {
            std::vector<TrayItem> items = tray->items();
            items.push_back(item);
            tray->setItems(std::move(items));
            tray->adoptTree(tree);
            tray->recompute();
        }
        benchmark::DoNotOptimize(tray->estimate());
    }
}
BENCHMARK(AddThousandOneByOne)->Unit(benchmark::kMillisecond);

} // namespace
