// The category classifier's cost per entry, as the scan's builder thread pays it: where the entry
// is, then its extension. A million entries shaped like a developer's home plus system folders.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Tarnwick/classify/CategoryClassifier.h"
#include "Tarnwick/classify/FileTypeMap.h"

namespace {

using namespace Tarnwick;

// Used both to build the sample paths and to make the classifiers, so that the entries under it
// count as the user's own home.
constexpr std::string_view home = "/home/ann";

// Borrows its path from a buffer that must outlive it and must not move. `nameStart` is an offset
// into the path, not into the buffer, so it stays right when the same path is stored elsewhere.
struct Entry {
    std::string_view path;
    size_t nameStart = 0;
    bool isDirectory = false;

    std::string_view name() const { return path.substr(nameStart); }
};

// Paths lie back to back in one buffer, as names do in a listing buffer.
struct Sample {
    // The entries view these bytes, so the buffer must be complete before the first entry is made.
    // A copied Sample would have entries that still view the buffer of the first one.
    std::string bytes;
    std::vector<Entry> entries;
};

// Makes the same list on each run, as everything derives from the index. The flag beside a path
// says whether it is a directory.
std::vector<std::pair<std::string, bool>> samplePaths(size_t count) {
    constexpr std::array<std::string_view, 12> sourceExtensions{"c", "h", "cpp", "py", "js", "ts", "json", "md", "o", "txt", "rs", "go"};
    constexpr std::array<std::string_view, 6> mediaNames{"IMG_%d.JPG", "IMG_%d.HEIC", "clip%d.mp4", "track%d.flac", "scan%d.pdf", "shot%d.png"};
    constexpr std::array<std::string_view, 5> systemNames{"icon%d.png", "lib%d.so", "messages%d.mo", "file%d.conf", "doc%d.gz"};
    constexpr std::array<std::string_view, 6> folderNames{"src", "lib", "node_modules", "target", "build", "assets"};
    std::vector<std::pair<std::string, bool>> paths;
    paths.reserve(count);
    char name[64];
    const auto formatted = [&](std::string_view format, int n) {
        // The format is copied into a string because snprintf needs a terminated one. The buffer
        // is reused, so the result is copied out before the next call.
        std::snprintf(name, sizeof name, std::string(format).c_str(), n);
        return std::string(name);
    };
    for (size_t index = 0; paths.size() < count; ++index) {
        const int n = static_cast<int>(index);
        const std::string project = std::string(home) + "/src/project" + std::to_string(n % 40);
        // Each index adds one path, and twenty in a row make up the mix: eight source files, three
        // package files, three media files, two system files, one cache blob, one desktop file and
        // two directories.
        switch (index % 20) {
        case 0: case 1: case 2: case 3: case 4: case 5: case 6: case 7:
            paths.emplace_back(project + "/src/module" + std::to_string(n % 97) + "/file" + std::to_string(n) + "." +
                                   std::string(sourceExtensions[index % sourceExtensions.size()]), false);
            break;
        case 8: case 9: case 10:
            paths.emplace_back(project + "/node_modules/pkg" + std::to_string(n % 500) + "/lib/index" + std::to_string(n) + ".js", false);
            break;
        case 11: case 12: case 13:
            // The folders run from 2000 to 2024.
            paths.emplace_back(std::string(home) + "/Pictures/" + std::to_string(2000 + n % 25) + "/" +
                                   formatted(mediaNames[index % mediaNames.size()], n), false);
            break;
        case 14: case 15:
            paths.emplace_back("/usr/share/app" + std::to_string(n % 300) + "/" + formatted(systemNames[index % systemNames.size()], n), false);
            break;
        case 16: paths.emplace_back(std::string(home) + "/.cache/tool" + std::to_string(n % 50) + "/blob" + std::to_string(n), false); break;
        case 17: paths.emplace_back(std::string(home) + "/.local/share/applications/app" + std::to_string(n) + ".desktop", false); break;
        // Project and folder name together repeat after 120 indices, so the same directory paths
        // come up many times in the list.
        default: paths.emplace_back(project + "/" + std::string(folderNames[index % folderNames.size()]), true); break;
        }
    }
    return paths;
}

const Sample& sample() {
    // Built on the first call and shared from then on, so the benchmarks measure the same entries
    // and pay for making them once.
    static const Sample made = [] {
        Sample sample;
        const auto paths = samplePaths(1'000'000);
        size_t total = 0;
        for (const auto& [path, isDirectory] : paths) total += path.size();
        sample.bytes.reserve(total);
        for (const auto& [path, isDirectory] : paths) sample.bytes += path;
        size_t offset = 0;
        for (const auto& [path, isDirectory] : paths) {
            // Views are taken in a second pass, when the buffer has stopped growing: an append
            // that reallocated would leave earlier views dangling.
            const std::string_view stored(sample.bytes.data() + offset, path.size());
            // One past the last slash: in "/home/ann/src/a.c" the slash is at 13, so the name
            // starts at 14.
            sample.entries.push_back({stored, stored.rfind('/') + 1, isDirectory});
            offset += path.size();
        }
        return sample;
    }();
    return made;
}

const CategoryClassifier& classifier() {
    static const CategoryClassifier made = [] {
        auto classifier = CategoryClassifier::make(home);
        // Without its data there is nothing to measure, so the run ends here with a message
        // instead of reporting figures.
        if (!classifier) {
            std::fprintf(stderr, "The data files next to the benchmark could not be loaded.\n");
            std::abort();
        }
        return std::move(*classifier);
    }();
    return made;
}

void perEntry(benchmark::State& state) {
    // The entry count is scaled by the iterations, divided by the time and then inverted, which
    // gives seconds per entry. A pass of 50 ms over a million entries comes to 5e-8, shown as 50n.
    state.counters["ns_per_entry"] = benchmark::Counter(double(sample().entries.size()),
                                                        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Both operations for every entry, as a scan merges a listing.
void classifyMillionEntries(benchmark::State& state) {
    const CategoryClassifier& categories = classifier();
    const SiblingNames noSiblings;
    const Sample& made = sample(); // made before timing
    for (auto _ : state) {
        uint64_t sum = 0;
        for (const Entry& entry : made.entries) {
            // What the path decides, possibly nothing, is handed on to the second call, which
            // settles the category with the name.
            const auto decided = categories.category(entry.path, entry.name(), entry.isDirectory, false, noSiblings);
            // Summing the results and keeping the sum stops the compiler from removing the calls.
            sum += rawValue(categories.category(entry.name(), decided));
        }
        benchmark::DoNotOptimize(sum);
    }
    perEntry(state);
}
BENCHMARK(classifyMillionEntries)->Unit(benchmark::kMillisecond);

// The same as a scan's workers ask, folder by folder: what the folder's entries share is worked
// out once per folder, and files then ask only for their extension when the folder says so.
void classifyByFolder(benchmark::State& state) {
    const CategoryClassifier& categories = classifier();
    const SiblingNames noSiblings;
    // The sample's entries grouped by folder, as listings come, their paths back to back again.
    const auto folderOf = [](const Entry& entry) { return entry.path.substr(0, entry.nameStart); };
    // Copies the entries but not their text; these still view the shared sample until the paths
    // are gathered again below.
    std::vector<Entry> sorted = sample().entries;
    // Equal folders must end up side by side for the grouping below; the stable sort keeps the
    // sample's order within a folder.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&](const Entry& a, const Entry& b) { return folderOf(a) < folderOf(b); });
    Sample grouped;
    // The whole text is appended first, because the views made in the next loop need a buffer that
    // no longer moves.
    for (const Entry& entry : sorted) grouped.bytes += entry.path;
    for (size_t offset = 0; const Entry& entry : sorted) {
        grouped.entries.push_back({std::string_view(grouped.bytes).substr(offset, entry.path.size()), entry.nameStart,
                                   entry.isDirectory});
        offset += entry.path.size();
    }
    const std::vector<Entry>& entries = grouped.entries;
    // Half-open ranges of entries, one per folder. Each holds at least one entry, so reading the
    // entry at `begin` is valid.
    std::vector<std::pair<size_t, size_t>> folders;
    for (size_t begin = 0; begin < entries.size();) {
        size_t end = begin + 1;
        while (end < entries.size() && folderOf(entries[end]) == folderOf(entries[begin])) ++end;
        folders.emplace_back(begin, end);
        begin = end;
    }
    for (auto _ : state) {
        uint64_t sum = 0;
        for (const auto& [begin, end] : folders) {
            const std::string_view folder = entries[begin].path.substr(0, entries[begin].nameStart);
            // Asked inside the timed loop, so the cost per folder is spread over the entries in
            // the reported figure.
            const auto inFolder = categories.forFolder(folder);
            const auto sameForFiles = inFolder->sameAnswerForFiles();
            for (size_t i = begin; i < end; ++i) {
                const Entry& entry = entries[i];
                // The shared answer holds for files alone; a directory is asked about individually
                // even when the folder has one.
                const auto decided = sameForFiles && !entry.isDirectory
                                         ? *sameForFiles
                                         : inFolder->category(entry.path, entry.name(), entry.isDirectory, false, noSiblings);
                // A directory's name is not looked up by extension: where its path decides nothing
                // it counts as `other`. Files go on to the lookup by name, with what was decided
                // so far.
                sum += rawValue(entry.isDirectory ? decided.value_or(ItemCategory::other)
                                                  : categories.category(entry.name(), decided));
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    perEntry(state);
}
BENCHMARK(classifyByFolder)->Unit(benchmark::kMillisecond);

// Where the entry is: clutter rules and folder tables.
void categoryFromPath(benchmark::State& state) {
    const CategoryClassifier& categories = classifier();
    const SiblingNames noSiblings;
    const Sample& made = sample(); // made before timing
    for (auto _ : state) {
        uint64_t sum = 0;
        // Adds one for each entry whose category the path alone decides, leaving the extension out
        // of the measurement.
        for (const Entry& entry : made.entries)
            sum += categories.category(entry.path, entry.name(), entry.isDirectory, false, noSiblings).has_value();
        benchmark::DoNotOptimize(sum);
    }
    perEntry(state);
}
BENCHMARK(categoryFromPath)->Unit(benchmark::kMillisecond);

// The folder tables alone: a classifier without clutter rules.
void categoryFromFolders(benchmark::State& state) {
    // Takes its types from the shared classifier and the same home, so the difference from
    // categoryFromPath is the cost of the clutter rules. It is built before the timed loop.
    const CategoryClassifier categories(ClutterRuleSet(), classifier().types(), home);
    const SiblingNames noSiblings;
    const Sample& made = sample(); // made before timing
    for (auto _ : state) {
        uint64_t sum = 0;
        for (const Entry& entry : made.entries)
            sum += categories.category(entry.path, entry.name(), entry.isDirectory, false, noSiblings).has_value();
        benchmark::DoNotOptimize(sum);
    }
    perEntry(state);
}
BENCHMARK(categoryFromFolders)->Unit(benchmark::kMillisecond);

// The extension alone, through the type map and its cache.
void categoryFromName(benchmark::State& state) {
    // Refers into the shared classifier, which lives until the program ends.
    const FileTypeMap& types = classifier().types();
    const Sample& made = sample(); // made before timing
    for (auto _ : state) {
        uint64_t sum = 0;
        // Counts the names whose type is known; directories are looked up like files here.
        for (const Entry& entry : made.entries) sum += types.category(entry.name()).has_value();
        benchmark::DoNotOptimize(sum);
    }
    perEntry(state);
}
BENCHMARK(categoryFromName)->Unit(benchmark::kMillisecond);

} // namespace
