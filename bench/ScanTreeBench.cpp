// Building and finishing synthetic scan trees of 1 and 5 million nodes: nanoseconds per node for
// each step, and the finished tree's footprint per node. Building is timed twice: from entries
// with the per-entry functions (appendListing) in breadth-first order, and from listings already
// in column form, as a scan's workers hand them to the builder thread (appendColumns), in a
// slightly shuffled order. Finishing is timed for a snapshot of the first (the builder stays)
// and for the end of a scan on the second (the builder is consumed).
#include <chrono>
#include <deque>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Tarnwick/model/ScanTree.h"
#include "Tarnwick/model/ScanTreeBuilder.h"

namespace {

using namespace Tarnwick;

// Names of typical lengths (about 12 bytes on average).
const char* const fileNames[] = {"IMG_4821.jpg", "index.js",     "report-2023.pdf", "a.out",     "main.cpp",
                                 "README.md",    "libfoo.so.1",  "Cargo.lock",      "notes.txt", "thumbnail.png",
                                 "data.json",    "setup.py",     "package.json",    "Makefile",  "font.woff2",
                                 "track01.flac", "settings.ini", "photo-0001.heic"};
const char* const folderNames[] = {"src", "node_modules", "Documents", "build-output"};

// One folder's listing: 18 files and 4 folders, so about one node in six is a folder.
std::vector<RawEntry> folderListing(uint64_t firstInode) {
    std::vector<RawEntry> entries;
    uint64_t inode = firstInode;
    for (const char* name : fileNames) {
        RawEntry entry;
        entry.name = name;
        entry.kind = EntryKind::file;
        entry.logicalSize = 1000 + inode % 100'000;
        entry.dataLength = entry.logicalSize;
        entry.allocatedSize = (entry.logicalSize + 4095) / 4096 * 4096;
        entry.identity = {66306, inode++};
        entry.modified = {1'700'000'000, 5};
        entry.added = FileTimestamp{1'690'000'000, 0};
        entries.push_back(entry);
    }
    for (const char* name : folderNames) {
        RawEntry entry;
        entry.name = name;
        entry.kind = EntryKind::directory;
        entry.dataLength = 4096;
        entry.identity = {66306, inode++};
        entries.push_back(entry);
    }
    return entries;
}

std::optional<ItemCategory> categoryOf(const RawEntry& entry) {
    if (entry.kind == EntryKind::directory) return std::nullopt;
    return static_cast<ItemCategory>(entry.identity.inode % 8);
}

// Lists folders breadth-first, as a scan does, until the tree holds `nodes` nodes. Prepared
// listings are merged as a scan's workers deliver them: in queue order give or take a few, so
// the builder's order is nearly, not exactly, breadth-first.
ScanTreeBuilder buildTree(int64_t nodes, bool prepared = false) {
    std::mt19937 random(7);
    ScanTreeBuilder builder("/home/bench", 66306, 2, {1'700'000'000, 0});
    const std::vector<RawEntry> listing = folderListing(3);
    const ScanTreeBuilder::ExtraFlags noExtraFlags = [](const RawEntry&) { return NodeFlags{}; };
    ScanTreeBuilder::ListingColumns columns;
    for (const RawEntry& entry : listing) columns.add(entry, {}, categoryOf(entry));
    std::deque<int32_t> waiting{0};
    while (!waiting.empty()) {
        const size_t window = prepared ? std::min<size_t>(waiting.size(), 16) : 1;
        const auto picked = waiting.begin() + std::ptrdiff_t(random() % window);
        const int32_t folder = *picked;
        waiting.erase(picked);
        const int64_t room = nodes - builder.nodeCount();
        if (room <= 0) {
            builder.appendEntries(folder, {});
            continue;
        }
        const size_t count = std::min<size_t>(listing.size(), static_cast<size_t>(room));
        const int32_t first = builder.nodeCount();
        if (prepared && count == listing.size()) {
            builder.appendColumns(folder, columns);
        } else {
            const std::span<const RawEntry> entries(listing.data() + listing.size() - count, count);
            builder.appendListing(folder, entries, noExtraFlags, categoryOf);
        }
        for (int32_t node = first; node < builder.nodeCount(); ++node)
            if (builder.flags()[size_t(node)].contains(NodeFlags::directory)) waiting.push_back(node);
    }
    return builder;
}

double nanosecondsPerNode(std::chrono::steady_clock::duration elapsed, int64_t nodes) {
    return double(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count()) / double(nodes);
}

void buildAndFinish(benchmark::State& state) {
    const int64_t nodes = state.range(0);
    double buildNs = 0, appendNs = 0, finishNs = 0, consumingNs = 0, restoreNs = 0, footprint = 0, nameBytes = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        ScanTreeBuilder builder = buildTree(nodes);
        const auto built = std::chrono::steady_clock::now();
        const ScanTree tree(builder);
        const auto finished = std::chrono::steady_clock::now();
        buildNs = nanosecondsPerNode(built - start, nodes);
        finishNs = nanosecondsPerNode(finished - built, nodes);
        {
            const auto appendStart = std::chrono::steady_clock::now();
            ScanTreeBuilder appended = buildTree(nodes, true);
            const auto appendEnd = std::chrono::steady_clock::now();
            const ScanTree consumed(std::move(appended));
            consumingNs = nanosecondsPerNode(std::chrono::steady_clock::now() - appendEnd, nodes);
            appendNs = nanosecondsPerNode(appendEnd - appendStart, nodes);
            if (consumed.nodeCount() != nodes) state.SkipWithError("unexpected tree");
        }
        footprint = double(tree.footprintBytes()) / double(nodes);
        nameBytes = double(tree.names().bytes.size()) / double(nodes);

        ScanTree::Storage storage = tree.storage();
        const auto restoreStart = std::chrono::steady_clock::now();
        auto restored = ScanTree::fromStorage(tree.rootPath(), std::move(storage));
        restoreNs = nanosecondsPerNode(std::chrono::steady_clock::now() - restoreStart, nodes);
        benchmark::DoNotOptimize(restored);
        if (tree.nodeCount() != nodes || !restored) state.SkipWithError("unexpected tree");
    }
    state.counters["build_ns_per_node"] = buildNs;
    state.counters["append_columns_ns_per_node"] = appendNs;
    state.counters["finish_ns_per_node"] = finishNs;
    state.counters["finish_consuming_ns_per_node"] = consumingNs;
    state.counters["restore_ns_per_node"] = restoreNs;
    state.counters["footprint_bytes_per_node"] = footprint;
    state.counters["name_bytes_per_node"] = nameBytes;
}
BENCHMARK(buildAndFinish)->Arg(1'000'000)->Arg(5'000'000)->Iterations(2)->Unit(benchmark::kMillisecond);

// A line of /proc/self/status in bytes ("VmRSS", "VmHWM"), or 0.
uint64_t statusBytes(const std::string& key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with(key + ":")) return std::stoull(line.substr(key.size() + 1)) * 1024;
    }
    return 0;
}

// Starts a new peak of the resident set; false where the system does not allow it.
bool resetPeakMemory() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    return bool(clear.flush());
}

// The end of a scan alone: finishing a copy of one nearly breadth-first builder, consumed. Also
// what the builder holds in memory, and how far the resident memory goes above the builder alone
// and above the finished tree alone while the one becomes the other.
void finishConsuming(benchmark::State& state) {
    const int64_t nodes = state.range(0);
    const ScanTreeBuilder built = buildTree(nodes, true);
    double totalNs = 0, builderBytes = 0, aboveBuilder = 0, aboveTree = 0;
    for (auto _ : state) {
        const uint64_t withoutBuilder = statusBytes("VmRSS");
        std::optional<ScanTreeBuilder> builder(built);
        const uint64_t withBuilder = statusBytes("VmRSS");
        const bool measured = resetPeakMemory();
        const auto start = std::chrono::steady_clock::now();
        std::optional<ScanTree> tree(std::in_place, std::move(*builder));
        const auto elapsed = std::chrono::steady_clock::now() - start;
        if (measured) {
            const auto peak = double(statusBytes("VmHWM"));
            aboveBuilder += peak - double(withBuilder);
            // Freed memory the allocator keeps may serve the tree's names, so the tree is counted
            // by its footprint, not by what the resident set grew.
            aboveTree += peak - double(withoutBuilder) - double(tree->footprintBytes());
        }
        builderBytes += double(withBuilder) - double(withoutBuilder);
        state.SetIterationTime(std::chrono::duration<double>(elapsed).count());
        totalNs += nanosecondsPerNode(elapsed, nodes);
        benchmark::DoNotOptimize(tree);
    }
    const double perNode = double(state.iterations()) * double(nodes);
    state.counters["ns_per_node"] = totalNs / double(state.iterations());
    state.counters["builder_bytes_per_node"] = builderBytes / perNode;
    state.counters["peak_above_builder_bytes_per_node"] = aboveBuilder / perNode;
    state.counters["peak_above_tree_bytes_per_node"] = aboveTree / perNode;
}
BENCHMARK(finishConsuming)->Arg(1'000'000)->UseManualTime()->Unit(benchmark::kMillisecond);

// The live preview the scanning screen asks for four times a second.
void builderPreview(benchmark::State& state) {
    const ScanTreeBuilder builder = buildTree(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(builder.preview(200));
}
BENCHMARK(builderPreview)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);

} // namespace
