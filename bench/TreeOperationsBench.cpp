// Ordering a large folder's children by each column, and the two-level treemap layout of a large
// folder: both run whenever the user sorts, resizes or zooms.
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Tarnwick/layout/SquarifiedLayout.h"
#include "Tarnwick/model/ChildSorter.h"
#include "Tarnwick/model/RawEntry.h"
#include "Tarnwick/model/ScanTree.h"
#include "Tarnwick/model/ScanTreeBuilder.h"

namespace {

using namespace Tarnwick;

// Names of the kinds people keep in one big folder: camera files, numbered documents, words with
// digits, a few non-Latin scripts; sizes with many ties; a third without a date added.
std::string sampleName(std::mt19937_64& random, int i) {
    static const char* const words[] = {"report", "Invoice", "holiday", "Scan", "backup", "notes", "Übersicht",
                                        "写真", "draft", "final", "Photo", "data"};
    static const char* const extensions[] = {".jpg", ".pdf", ".txt", ".png", ".docx", ".mov", ".zip", ""};
    // The remainders 12 and 8 below repeat the lengths of the two arrays, so adding or removing a
    // word or an extension means changing them too. Cases 0 and 2 carry the index; cases 1 and 3
    // use random numbers instead, so their names can repeat within the folder.
    switch (random() % 4) {
    case 0: return "IMG_" + std::to_string(i) + ".JPG";
    case 1: return std::string(words[random() % 12]) + " " + std::to_string(random() % 5000) + extensions[random() % 8];
    case 2:
        return std::string(words[random() % 12]) + "-" + words[random() % 12] + "_v" + std::to_string(i) +
               extensions[random() % 8];
    default: return std::to_string(random() % 100000) + "_" + words[random() % 12] + extensions[random() % 8];
    }
}

const ScanTree& wideFolder() {
    // Built on the first call and kept for the whole process, so all pairs of key and direction
    // sort the same tree. Callers fetch it before their timed loop to keep the build out of the
    // result.
    static const ScanTree tree = [] {
        std::mt19937_64 random(1);
        ScanTreeBuilder builder("/bench", 1, 1, {});
        std::vector<RawEntry> entries(300'000);
        for (size_t i = 0; i < entries.size(); ++i) {
            RawEntry& entry = entries[i];
            entry.name = sampleName(random, int(i));
            // About a third of the files, some 100,000, are exactly 4096 bytes, which gives
            // sorting by size one huge tie to settle.
            entry.logicalSize = random() % 3 == 0 ? 4096 : random() % 1'000'000'000;
            entry.dataLength = entry.logicalSize;
            // Rounds up to whole 4096-byte blocks: 4096 stays 4096, while 4097 becomes 8192.
            entry.allocatedSize = (entry.logicalSize + 4095) / 4096 * 4096;
            entry.identity = {1, i + 2};
            entry.modified = {int64_t(1'600'000'000 + random() % 100'000'000), int32_t(random() % 1'000'000'000)};
            // Roughly 200,000 dates fall on only 1,000 different seconds, so about 200 files share
            // each one, next to the files that have no date.
            if (random() % 3 != 0) entry.added = FileTimestamp{int64_t(1'600'000'000 + random() % 1000), 0};
        }
        builder.appendEntries(0, entries);
        return ScanTree(builder);
    }();
    return tree;
}

// Stands in for the application's kind names. The match is exact apart from the two spellings of
// jpg: "IMG_7.JPG" gives "JPEG image", while a ".docx" name falls through to "Plain text".
std::string kindOf(const ScanTree& tree, int32_t node) {
    const std::string_view name = tree.rawName(node);
    const size_t dot = name.rfind('.');
    // Must come before the substr: npos + 1 wraps to 0, so the whole name would be taken for the
    // extension.
    if (dot == std::string_view::npos) return "Document";
    const std::string_view extension = name.substr(dot + 1);
    if (extension == "jpg" || extension == "JPG") return "JPEG image";
    if (extension == "png") return "PNG image";
    if (extension == "pdf") return "PDF document";
    if (extension == "mov") return "QuickTime movie";
    if (extension == "zip") return "ZIP archive";
    return "Plain text";
}

void sortWideFolder(benchmark::State& state) {
    const ScanTree& tree = wideFolder();
    // The number is cast without a check, so the keys listed at the registration must follow the
    // order of SortKey.
    const auto key = static_cast<SortKey>(state.range(0));
    const bool ascending = state.range(1) != 0;
    std::vector<int32_t> children;
    for (int32_t child : tree.childIDs(0)) children.push_back(child);
    const ChildSorter::KindText kindText = [&](int32_t node) { return kindOf(tree, node); };
    for (auto _ : state) {
        auto sorted = ChildSorter::sortedChildren(children, tree, key, ascending, SizeMode::logical, kindText);
        benchmark::DoNotOptimize(sorted.data());
    }
    // Counts every child once per iteration, 300,000 each time, which lets the report give a rate
    // per item.
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(children.size()));
}
// Keys: name 0, size 1, allocated 2, items 3, modified 4, added 5, kind 6.
BENCHMARK(sortWideFolder)
    ->ArgNames({"key", "ascending"})
    ->ArgsProduct({{0, 1, 2, 3, 4, 5, 6}, {1, 0}})
    ->Unit(benchmark::kMillisecond);

// 10,000 folders of 100 files each, sized so that a few folders are large and most are small.
const ScanTree& deepFolder() {
    // Folders go in first because the ids returned for them are the parents of the files. With the
    // root this makes 1 + 10,000 + 1,000,000 nodes.
    static const ScanTree tree = [] {
        std::mt19937_64 random(2);
        ScanTreeBuilder builder("/bench", 1, 1, {});
        std::vector<RawEntry> folders(10'000);
        for (size_t i = 0; i < folders.size(); ++i) {
            folders[i].name = "folder " + std::to_string(i);
            folders[i].kind = EntryKind::directory;
            folders[i].identity = {1, i + 2};
        }
        const auto ids = builder.appendEntries(0, folders);
        // Folders hold the numbers 2 to 10,001, so files go on from 10,002 and no identity occurs
        // twice.
        uint64_t inode = folders.size() + 2;
        // The median is e^12, about 163 KB, but the mean is about 90 times that: a few huge files
        // decide which folders are large.
        std::lognormal_distribution<double> sizes(12, 3);
        for (size_t f = 0; f < ids.size(); ++f) {
            std::vector<RawEntry> files(100);
            for (size_t i = 0; i < files.size(); ++i) {
                files[i].name = "file " + std::to_string(i);
                // The cap keeps a freak draw within what uint64_t can hold, and the added 1 keeps
                // a draw below 1 from becoming an empty file.
                files[i].logicalSize = uint64_t(std::min(sizes(random), 1e15)) + 1;
                files[i].dataLength = files[i].logicalSize;
                files[i].allocatedSize = files[i].logicalSize;
                files[i].identity = {1, inode++};
            }
            builder.appendEntries(ids[f], files);
        }
        return ScanTree(builder);
    }();
    return tree;
}

void layoutDeepFolder(benchmark::State& state) {
    const ScanTree& tree = deepFolder();
    const LayoutRect rect{0, 0, double(state.range(0)), double(state.range(1))};
    size_t tiles = 0, headers = 0;
    for (auto _ : state) {
        const auto result = SquarifiedLayout::tiles(tree, 0, SizeMode::logical, rect, 20, 110, 64);
        tiles = result.size();
        benchmark::DoNotOptimize(result.data());
    }
    // Lays out once more outside the timed loop, so that counting headers costs the measurement
    // nothing. Tree and rectangle are unchanged, so the count belongs to the layout that was
    // timed.
    for (const TreemapTile& tile : SquarifiedLayout::tiles(tree, 0, SizeMode::logical, rect, 20, 110, 64))
        headers += tile.hasHeader ? 1 : 0;
    state.counters["tiles"] = double(tiles);
    state.counters["headers"] = double(headers);
}
// A window-sized map, a large display, and an area so large that every folder gets a header.
BENCHMARK(layoutDeepFolder)
    ->ArgNames({"width", "height"})
    ->Args({1600, 1000})
    ->Args({5120, 2880})
    ->Args({40000, 40000})
    ->Unit(benchmark::kMillisecond);

} // namespace
