// The two-level preview of a tree: made from the builder for the live map while a scan runs, and
// from the finished tree for the scan's last progress value, which the result waits for.
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Tarnwick/model/RawEntry.h"
#include "Tarnwick/model/ScanTree.h"
#include "Tarnwick/model/ScanTreeBuilder.h"
#include "Tarnwick/model/TreePreview.h"

namespace {

using namespace Tarnwick;

std::string sampleName(std::mt19937_64& random, int i) {
    static const char* const words[] = {"report", "Invoice", "holiday", "Scan", "backup", "notes", "Übersicht",
                                        "写真", "draft", "final", "Photo", "data"};
    static const char* const extensions[] = {".jpg", ".pdf", ".txt", ".png", ".docx", ".mov", ".zip", ""};
    switch (random() % 4) {
    case 0: return "IMG_" + std::to_string(i) + ".JPG";
    case 1: return std::string(words[random() % 12]) + " " + std::to_string(i) + extensions[random() % 8];
    case 2: return std::string(words[random() % 12]) + "-" + words[random() % 12] + "_v" + std::to_string(i);
    default: return std::to_string(i) + "_" + words[random() % 12] + extensions[random() % 8];
    }
}

RawEntry fileEntry(std::string name, uint64_t logical, uint64_t& inode) {
    RawEntry entry;
    entry.name = std::move(name);
    entry.logicalSize = logical;
    entry.dataLength = logical;
    entry.allocatedSize = (logical + 4095) / 4096 * 4096;
    entry.identity = {1, inode++};
    return entry;
}

RawEntry folderEntry(std::string name, uint64_t& inode) {
    RawEntry entry;
    entry.name = std::move(name);
    entry.kind = EntryKind::directory;
    entry.identity = {1, inode++};
    return entry;
}

// A wide root where sizes tie everywhere: 18,000 files of three sizes and 2,000 folders of 50, 150
// or 400 files each, all of one size per folder, so folders tie with each other too. About 420,000
// nodes; every list is cut at 200 in the middle of a tie.
const ScanTreeBuilder& tiedBuilder() {
    static const ScanTreeBuilder builder = [] {
        std::mt19937_64 random(3);
        ScanTreeBuilder result("/bench", 1, 1, {});
        uint64_t inode = 2;
        static const uint64_t fileSizes[] = {0, 512, 4096};
        static const size_t folderWidths[] = {50, 150, 400};
        std::vector<RawEntry> top;
        for (int i = 0; i < 2'000; ++i) top.push_back(folderEntry(sampleName(random, i), inode));
        for (int i = 2'000; i < 20'000; ++i) top.push_back(fileEntry(sampleName(random, i), fileSizes[random() % 3], inode));
        const std::vector<int32_t> ids = result.appendEntries(0, top);
        for (int i = 0; i < 2'000; ++i) {
            const uint64_t size = fileSizes[random() % 3];
            std::vector<RawEntry> files(folderWidths[random() % 3]);
            for (size_t f = 0; f < files.size(); ++f) files[f] = fileEntry(sampleName(random, int(f)), size, inode);
            result.appendEntries(ids[size_t(i)], files);
        }
        return result;
    }();
    return builder;
}

// The shape of many real trees: a few dozen folders, each of fifty folders of the same size.
const ScanTreeBuilder& equalFoldersBuilder() {
    static const ScanTreeBuilder builder = [] {
        ScanTreeBuilder result("/bench", 1, 1, {});
        uint64_t inode = 2;
        std::vector<RawEntry> top;
        for (int i = 0; i < 60; ++i) top.push_back(folderEntry("a" + std::to_string(i), inode));
        for (const int32_t outer : result.appendEntries(0, top)) {
            std::vector<RawEntry> inner;
            for (int i = 0; i < 50; ++i) inner.push_back(folderEntry("b" + std::to_string(i), inode));
            for (const int32_t folder : result.appendEntries(outer, inner)) {
                std::vector<RawEntry> files;
                for (int i = 0; i < 3; ++i) files.push_back(fileEntry("file-" + std::to_string(i) + ".dat", 4096, inode));
                result.appendEntries(folder, files);
            }
        }
        return result;
    }();
    return builder;
}

// Folders where only a few files share a size: 60 folders of 300 files of 100 sizes.
const ScanTreeBuilder& smallTiesBuilder() {
    static const ScanTreeBuilder builder = [] {
        std::mt19937_64 random(4);
        ScanTreeBuilder result("/bench", 1, 1, {});
        uint64_t inode = 2;
        std::vector<RawEntry> top;
        for (int i = 0; i < 60; ++i) top.push_back(folderEntry("folder " + std::to_string(i), inode));
        for (const int32_t folder : result.appendEntries(0, top)) {
            std::vector<RawEntry> files;
            for (int i = 0; i < 300; ++i) files.push_back(fileEntry(sampleName(random, i), (random() % 100) * 1000, inode));
            result.appendEntries(folder, files);
        }
        return result;
    }();
    return builder;
}

// The tree bench/compare-app-scan.sh makes: 500 folders of 1,000 empty files, "file 0000.dat" on.
const ScanTreeBuilder& emptyFilesBuilder() {
    static const ScanTreeBuilder builder = [] {
        ScanTreeBuilder result("/bench", 1, 1, {});
        uint64_t inode = 2;
        std::vector<RawEntry> top;
        for (int i = 0; i < 500; ++i) top.push_back(folderEntry("folder " + std::to_string(1000 + i).substr(1), inode));
        for (const int32_t folder : result.appendEntries(0, top)) {
            std::vector<RawEntry> files;
            for (int i = 0; i < 1000; ++i) files.push_back(fileEntry("file " + std::to_string(10000 + i).substr(1) + ".dat", 0, inode));
            result.appendEntries(folder, files);
        }
        return result;
    }();
    return builder;
}

const ScanTreeBuilder& builderOf(int64_t shape) {
    switch (shape) {
    case 0: return tiedBuilder();
    case 1: return equalFoldersBuilder();
    case 2: return smallTiesBuilder();
    default: return emptyFilesBuilder();
    }
}

// Shapes: 0 wide root with ties, 1 equal folders, 2 small ties, 3 folders of empty files.
void previewFinishedTree(benchmark::State& state) {
    const ScanTree tree(builderOf(state.range(0)));
    for (auto _ : state) {
        auto items = TreePreview::itemsFromTree(0, true, 200, tree);
        benchmark::DoNotOptimize(items.data());
    }
}
BENCHMARK(previewFinishedTree)->ArgName("shape")->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void previewBuilder(benchmark::State& state) {
    const ScanTreeBuilder& builder = builderOf(state.range(0));
    for (auto _ : state) {
        auto items = TreePreview::itemsFromBuilder(0, true, 200, builder);
        benchmark::DoNotOptimize(items.data());
    }
}
BENCHMARK(previewBuilder)->ArgName("shape")->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

} // namespace
