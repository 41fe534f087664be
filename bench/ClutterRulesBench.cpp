// Finding developer clutter in a finished tree with the shipped rules, the per-entry questions a scan
// asks of the rules, and the remembered "**" match that keeps many-"**" patterns linear over deep paths.
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <benchmark/benchmark.h>

#include "Tarnwick/model/ScanTree.h"
#include "Tarnwick/model/ScanTreeBuilder.h"
#include "Tarnwick/rules/ClutterRuleSet.h"

namespace {

using namespace Tarnwick;

int32_t add(ScanTreeBuilder& builder, int32_t parent, const std::string& name, bool folder, uint64_t inode) {
    ScanTreeBuilder::NodeAttributes attributes;
    attributes.flags = folder ? NodeFlags::directory : NodeFlags{};
    attributes.logical = folder ? 0 : 1000;
    attributes.allocated = folder ? 0 : 4096;
    attributes.device = 1;
    attributes.inode = inode;
    return builder.newNode(parent, name, attributes);
}

// A home folder of about a million items: 1,000 projects of source folders and files, some with
// dependency folders, bytecode caches or build output, and a few tool caches.
ScanTree homeTree() {
    ScanTreeBuilder builder("/home/dev", 1, 1, {});
    uint64_t inode = 2;
    const int32_t src = add(builder, 0, "src", true, inode++);
    const int32_t cache = add(builder, 0, ".cache", true, inode++);
    for (const char* tool : {"pip", "go-build", "yarn", "fontconfig", "thumbnails"}) {
        const int32_t folder = add(builder, cache, tool, true, inode++);
        for (int i = 0; i < 200; ++i) add(builder, folder, "entry-" + std::to_string(i), false, inode++);
    }
    for (int p = 0; builder.nodeCount() < 1'000'000; ++p) {
        const int32_t project = add(builder, src, "project-" + std::to_string(p), true, inode++);
        add(builder, project, "README.md", false, inode++);
        add(builder, project, p % 3 == 0 ? "package.json" : "Makefile", false, inode++);
        if (p % 3 == 0) {
            const int32_t modules = add(builder, project, "node_modules", true, inode++);
            for (int i = 0; i < 50; ++i) add(builder, modules, "dep-" + std::to_string(i), false, inode++);
        }
        for (int m = 0; m < 20; ++m) {
            const int32_t module = add(builder, project, "module-" + std::to_string(m), true, inode++);
            for (int f = 0; f < 45; ++f) add(builder, module, "file-" + std::to_string(f) + ".c", false, inode++);
            if (m % 5 == 0) {
                const int32_t bytecode = add(builder, module, "__pycache__", true, inode++);
                add(builder, bytecode, "x.pyc", false, inode++);
            }
        }
    }
    return ScanTree(builder);
}

void matchesOverAMillionNodes(benchmark::State& state) {
    const auto rules = ClutterRuleSet::fromResource();
    if (!rules) {
        state.SkipWithError("developer-clutter.json not found beside the program");
        return;
    }
    const ScanTree tree = homeTree();
    size_t found = 0;
    for (auto _ : state) {
        const std::vector<ClutterMatch> matches = rules->matches(tree, "/home/dev", {});
        found = matches.size();
        benchmark::DoNotOptimize(matches.data());
    }
    state.counters["nodes"] = double(tree.nodeCount());
    state.counters["matches"] = double(found);
    state.counters["ns_per_node"] = benchmark::Counter(double(tree.nodeCount()),
                                                       benchmark::Counter::kIsIterationInvariantRate |
                                                           benchmark::Counter::kInvert);
    state.counters["nodes_per_s"] =
        benchmark::Counter(double(tree.nodeCount()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(matchesOverAMillionNodes)->Unit(benchmark::kMillisecond);

struct Entry {
    std::string_view path;
    std::string_view name;
    bool isDirectory = false;
};

// Every 64th item of the home tree as a scan lists it: its path (back to back in one buffer, as names
// lie in a listing buffer), its name and its kind. Few enough to stay in the cache, as a listing
// that was just read does, so that the rules' own cost shows rather than the memory's.
struct Entries {
    std::string bytes;
    std::vector<Entry> list;
};

const Entries& homeEntries() {
    static const Entries made = [] {
        const ScanTree tree = homeTree();
        std::vector<std::pair<std::string, bool>> items;
        size_t total = 0;
        for (int32_t node = 1; node < tree.nodeCount(); node += 64) {
            items.emplace_back(tree.fullPath(node), tree.flags(node).contains(NodeFlags::directory));
            total += items.back().first.size();
        }
        Entries entries;
        entries.bytes.reserve(total);
        for (const auto& item : items) entries.bytes += item.first;
        size_t offset = 0;
        for (const auto& [path, isDirectory] : items) {
            const std::string_view stored(entries.bytes.data() + offset, path.size());
            offset += path.size();
            entries.list.push_back({stored, stored.substr(stored.rfind('/') + 1), isDirectory});
        }
        return entries;
    }();
    return made;
}

void perEntry(benchmark::State& state) {
    state.counters["ns_per_entry"] = benchmark::Counter(double(homeEntries().list.size()),
                                                        benchmark::Counter::kIsIterationInvariantRate |
                                                            benchmark::Counter::kInvert);
}

// The question the category classifier asks for every entry of a scan, without sibling names;
// argument 1 with the shipped rules, 0 with none.
void firstMatchingRulePerEntry(benchmark::State& state) {
    const bool shipped = state.range(0) != 0;
    const std::expected<ClutterRuleSet, ClutterRuleSet::LoadError> loaded =
        shipped ? ClutterRuleSet::fromResource() : ClutterRuleSet();
    if (!loaded) {
        state.SkipWithError("developer-clutter.json not found beside the program");
        return;
    }
    const ClutterRuleSet& rules = *loaded;
    const std::vector<std::string> home = ClutterRuleSet::homeComponents("/home/dev");
    const std::vector<std::optional<std::string>> prefixes = rules.literalPrefixes("/home/dev");
    const ClutterRuleSet::NameSet noSiblings;
    const std::vector<Entry>& entries = homeEntries().list;
    size_t found = 0;
    for (auto _ : state) {
        found = 0;
        for (const Entry& entry : entries) {
            const ClutterRule* rule =
                rules.firstMatchingRule(entry.path, entry.name, entry.isDirectory, noSiblings, home, prefixes);
            found += rule != nullptr;
        }
        benchmark::DoNotOptimize(found);
    }
    state.counters["matched"] = double(found);
    state.SetLabel(shipped ? "shipped rules" : "no rules");
    perEntry(state);
}
BENCHMARK(firstMatchingRulePerEntry)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// The scan asks this for every entry before it classifies it.
void needsSiblingNamesPerEntry(benchmark::State& state) {
    const auto rules = ClutterRuleSet::fromResource();
    if (!rules) {
        state.SkipWithError("developer-clutter.json not found beside the program");
        return;
    }
    const std::vector<Entry>& entries = homeEntries().list;
    size_t needed = 0;
    for (auto _ : state) {
        needed = 0;
        for (const Entry& entry : entries) needed += rules->needsSiblingNames(entry.name);
        benchmark::DoNotOptimize(needed);
    }
    state.counters["needed"] = double(needed);
    perEntry(state);
}
BENCHMARK(needsSiblingNamesPerEntry)->Unit(benchmark::kMicrosecond);

void manyAnyDepthPartsOverADeepPath(benchmark::State& state) {
    const ClutterGlob glob = ClutterGlob::compile("**/**/**/x");
    std::vector<std::string> components(500, "d");
    const bool last = state.range(0) != 0;
    if (last) components.back() = "x";
    bool matched = false;
    for (auto _ : state) {
        matched = glob.matchesCanonical(components, {});
        benchmark::DoNotOptimize(matched);
    }
    if (matched != last) state.SkipWithError("wrong answer");
    state.SetLabel(last ? "ends in x" : "no x");
}
BENCHMARK(manyAnyDepthPartsOverADeepPath)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
