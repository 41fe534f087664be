// The scan engine without a disk: a lister that hands out ready listings from memory, so what is
// measured is the engine's own work (preparing listings on the workers, merging them on the builder
// thread, queueing, finishing). Reports items per second; the default classifier and package
// detector are used, as in a real scan.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <benchmark/benchmark.h>

#include "Tarnwick/scan/ScanEngine.h"
#include "Tarnwick/scan/ScanOptions.h"

namespace {

using namespace Tarnwick;

const char* const fileNames[] = {"IMG_4821.jpg", "index.js",     "report-2023.pdf", "a.out",     "main.cpp",
                                 "README.md",    "libfoo.so.1",  "Cargo.lock",      "notes.txt", "thumbnail.png",
                                 "data.json",    "setup.py",     "package.json",    "Makefile",  "font.woff2",
                                 "track01.flac", "settings.ini", "photo-0001.heic"};

// A tree of `levels` levels below /bench, each folder with 4 subfolders and 18 files.
class MemoryLister final : public DirectoryLister {
public:
    explicit MemoryLister(int levels) { add("/bench", levels); }

    Listing list(const std::string& path, FinalLink) const override {
        const auto found = folders_.find(path);
        if (found == folders_.end()) return std::unexpected(ListingError::vanished());
        return found->second;
    }

    int64_t items() const { return items_; }

private:
    void add(const std::string& path, int levels) {
        std::vector<ListedEntry> entries;
        for (const char* name : fileNames) {
            RawEntry entry;
            entry.name = name;
            entry.kind = EntryKind::file;
            entry.logicalSize = 1000 + uint64_t(items_ % 100'000);
            entry.dataLength = entry.logicalSize;
            entry.allocatedSize = (entry.logicalSize + 4095) / 4096 * 4096;
            entry.identity = {1, uint64_t(++items_)};
            entries.push_back(ListedEntry::entry(std::move(entry)));
        }
        if (levels > 0) {
            for (int i = 0; i < 4; ++i) {
                RawEntry folder;
                folder.name = "folder-" + std::to_string(i);
                folder.kind = EntryKind::directory;
                folder.identity = {1, uint64_t(++items_)};
                add(path + "/" + folder.name, levels - 1);
                entries.push_back(ListedEntry::entry(std::move(folder)));
            }
        }
        folders_[path] = std::move(entries);
    }

    std::unordered_map<std::string, std::vector<ListedEntry>> folders_;
    int64_t items_ = 1;
};

void scanFromMemory(benchmark::State& state) {
    const auto lister = std::make_shared<MemoryLister>(int(state.range(0)));
    ScanOptions options(ScanScope("/bench", 1));
    options.statPath = [](const std::string&) { return std::optional<RawEntry>(); };
    for (auto _ : state) {
        auto output = ScanEngine::create(lister, options)->run(std::make_shared<ScanControl>());
        benchmark::DoNotOptimize(output);
    }
    state.counters["items_per_second"] =
        benchmark::Counter(double(lister->items()), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["items"] = double(lister->items());
}

} // namespace

// 7 levels: about 400,000 items.
BENCHMARK(scanFromMemory)->Arg(6)->Arg(7)->Unit(benchmark::kMillisecond)->UseRealTime();
