// One insights pass over a generated home folder of 10 million nodes (Library, hidden folders,
// packages, installers, big files, projects with dependency folders) with an empty rule set; the
// clutter matcher alone with the shipped rules on the same tree; and the floor, one loop over the
// flags, size and parent columns that the pass reads. One thread each.
#include <chrono>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Tarnwick/insights/InsightsEngine.h"
#include "Tarnwick/model/ScanTree.h"
#include "Tarnwick/platform/XdgEnvironment.h"
#include "Tarnwick/rules/ClutterRuleSet.h"

namespace {

using namespace Tarnwick;

// Ages in the tree are counted back from this fixed now, and the insights pass is given the same
// moment as its date, so a file is equally old in every run whatever the machine's clock says.
constexpr int32_t targetNodes = 10'000'000;
constexpr int64_t now = 1'760'000'000;
constexpr int64_t day = 86'400;
const std::string home = "/home/bench";

// A kind selects what childrenOf puts in a folder and is not stored in the tree. Folders of
// different names can share one: .git is hidden, like .cache, and gets the same files and stores.
enum class Kind : uint8_t {
    file, home, library, libraryCaches, hidden, downloads, documents, projects, project, source, leaf, modules,
    package, packageContents, gitObjects, build,
};

// The defaults keep the lists in childrenOf short: an entry given only a name and a kind has 0
// bytes, no flags and a modification time 400 days back.
struct Child {
    Child(std::string name, Kind kind, uint64_t bytes = 0, int64_t modified = now - 400 * day, NodeFlags flags = {})
        : name(std::move(name)), kind(kind), bytes(bytes), modified(modified), flags(flags) {}

    std::string name;
    Kind kind;
    uint64_t bytes;
    int64_t modified;
    NodeFlags flags;
};

// Each file is 64 bytes larger than the one before, so the sizes within a batch differ: 60 files
// from 20,000 bytes end at 23,776.
std::vector<Child> files(const std::string& stem, int count, uint64_t bytes, int64_t modified) {
    std::vector<Child> made;
    for (int i = 0; i < count; ++i) made.push_back({stem + std::to_string(i) + ".c", Kind::file, bytes + uint64_t(i) * 64, modified});
    return made;
}

// Gives the direct children only; homeTree calls it again for each folder among them. serial
// counts the leaf folders made so far in one tree, so the result depends on the order of the calls
// as well as on the kind.
std::vector<Child> childrenOf(Kind kind, int32_t projectCount, uint64_t& serial) {
    const int64_t recent = now - 3 * day;
    const int64_t old = now - 500 * day;
    std::vector<Child> children;
    const auto add = [&](std::vector<Child> more) { children.insert(children.end(), more.begin(), more.end()); };
    switch (kind) {
    case Kind::home:
        children = {{"Library", Kind::library}, {".cache", Kind::hidden}, {".local", Kind::hidden},
                    {".config", Kind::hidden},  {"Downloads", Kind::downloads}, {"Documents", Kind::documents},
                    {"Projects", Kind::projects}};
        break;
    case Kind::library:
        children = {{"Caches", Kind::libraryCaches}, {"Containers", Kind::leaf}, {"Application Support", Kind::leaf}};
        break;
    case Kind::libraryCaches:
    case Kind::hidden:
        add(files("cache-", 60, 20'000, recent));
        for (int i = 0; i < 6; ++i) children.push_back({"store-" + std::to_string(i), Kind::leaf});
        children.push_back({"old-image.iso", Kind::file, 700'000'000, old});
        break;
    case Kind::downloads:
        for (int i = 0; i < 40; ++i)
            children.push_back({"Setup-" + std::to_string(i) + (i % 2 ? ".dmg" : ".iso"), Kind::file,
                                100'000'000 + uint64_t(i) * 1'000'000, old});
        add(files("download-", 200, 2'000'000, recent));
        break;
    case Kind::documents:
        for (int i = 0; i < 300; ++i)
            children.push_back({"movie-" + std::to_string(i) + ".mov", Kind::file, 600'000'000 + uint64_t(i) * 4096,
                                i % 3 ? old : recent});
        add(files("letter-", 500, 30'000, recent));
        break;
    case Kind::projects:
        for (int32_t i = 0; i < projectCount; ++i) children.push_back({"project-" + std::to_string(i), Kind::project});
        break;
    case Kind::project:
        children = {{"README.md", Kind::file, 4096}, {"Makefile", Kind::file, 0}, {"package.json", Kind::file, 512},
                    {"src", Kind::source}, {"node_modules", Kind::modules}, {".git", Kind::hidden},
                    {"build", Kind::build}, {"Tool.app", Kind::package, 0, now, NodeFlags::package}};
        break;
    case Kind::source:
        add(files("main-", 30, 12'000, recent));
        for (int i = 0; i < 5; ++i) children.push_back({"module-" + std::to_string(i), Kind::leaf});
        break;
    case Kind::leaf:
        // The count goes up here, before the test for an empty folder below. The first leaf has
        // files of 9,000 bytes and up; the seventh starts at 9,000 + 6 * 4096 = 33,576 and is the
        // first to get an empty folder. Sizes repeat after 1000 leaves.
        add(files("file-", 24, 9'000 + (serial++ % 1000) * 4096, old));
        children.push_back({".DS_Store", Kind::file, 6148});
        if (serial % 7 == 0) children.push_back({"empty", Kind::gitObjects, 0, now, {}});
        break;
    // No children at all: this is how the tree comes by its empty folders.
    case Kind::gitObjects:
        break;
    case Kind::modules:
        for (int i = 0; i < 10; ++i) children.push_back({"dep-" + std::to_string(i), Kind::leaf});
        break;
    case Kind::build:
        add(files("object-", 40, 50'000, recent));
        break;
    case Kind::package:
        children = {{"Contents", Kind::packageContents}};
        break;
    case Kind::packageContents:
        add(files("resource-", 30, 100'000, old));
        break;
    case Kind::file:
        break;
    }
    return children;
}

bool isFolder(Kind kind) { return kind != Kind::file; }

// Numbers nodes breadth-first as they are made, so the columns are a finished tree's as they stand.
ScanTree homeTree(int32_t projectCount) {
    ScanTree::Storage storage;
    storage.devices = DeviceTable(std::vector<int32_t>{1});
    // Adds one node to every column except firstChild and childCount, which the caller must extend
    // itself. All columns have to stay the same length, since a node is its index in each of them.
    const auto append = [&](int32_t parent, const Child& child) {
        storage.parents.push_back(parent);
        storage.names.append(child.name);
        storage.logical.push_back(child.bytes);
        storage.allocated.push_back((child.bytes + 4095) / 4096 * 4096);
        storage.dataLengths.push_back(child.bytes);
        // The directory flag is added to the child's own flags, so Tool.app is stored as both a
        // package and a directory.
        storage.storedFlags.push_back(isFolder(child.kind) ? child.flags.unionWith(NodeFlags::directory) : child.flags);
        storage.modifiedSeconds.push_back(child.modified);
        storage.modifiedNanos.push_back(0);
        storage.addedSeconds.push_back(FileTimestamp::unknownSeconds);
        storage.addedNanos.push_back(0);
        storage.itemCounts.push_back(1);
        storage.categories.push_back(rawValue(ItemCategory::other));
        storage.ownCategory.push_back(noCategoryRawValue);
        // The parent was pushed just above, so this is the node's index plus one: unique, and 1
        // for the root.
        storage.inodes.push_back(storage.parents.size());
        storage.deviceIndex.push_back(0);
    };
    append(-1, Child{"bench", Kind::home});
    std::deque<std::pair<int32_t, Kind>> queue{{0, Kind::home}};
    uint64_t serial = 0;
    storage.firstChild.resize(1);
    storage.childCount.resize(1);
    while (!queue.empty()) {
        // Copied, not bound by reference, because pop_front destroys the front element while
        // folder and kind are still needed.
        const auto [folder, kind] = queue.front();
        queue.pop_front();
        const std::vector<Child> children = childrenOf(kind, projectCount, serial);
        storage.childCount[folder] = static_cast<uint32_t>(children.size());
        for (const Child& child : children) {
            // Read before append, when the column's length is the index the child is about to get.
            const auto node = static_cast<int32_t>(storage.parents.size());
            append(folder, child);
            storage.firstChild.push_back(0);
            storage.childCount.push_back(0);
            if (isFolder(child.kind)) queue.emplace_back(node, child.kind);
        }
    }
    // Breadth-first, each node's children begin where the previous nodes' children end.
    int32_t next = 1;
    for (size_t node = 0; node < storage.firstChild.size(); ++node) {
        // The root's seven children are nodes 1 to 7, so Library's three begin at 8 and those of
        // .cache at 11. A node without children gets the current position too, with a count of 0,
        // and does not move it.
        storage.firstChild[node] = next;
        next += static_cast<int32_t>(storage.childCount[node]);
    }
    auto tree = ScanTree::fromStorage(home, std::move(storage));
    if (!tree) std::abort();
    // The tree sits inside the result, so without the move its columns of up to 10 million entries
    // would be copied.
    return std::move(*tree);
}

// Built once, before the first loop that needs it, and read by all three benchmarks, so their
// times per node refer to the same tree.
const ScanTree& sharedTree() {
    static const ScanTree tree = [] {
        // Measure one project's nodes, then make enough of them.
        const int32_t base = homeTree(0).nodeCount();
        const int32_t perProject = homeTree(1).nodeCount() - base;
        // The tree without projects has 1,972 nodes and each project adds 720, its 21 leaf folders
        // always bringing three empty ones. That makes 13,886 projects and 9,999,892 nodes; the
        // division rounds down, so the target is not exceeded.
        return homeTree((targetNodes - base) / perProject);
    }();
    return tree;
}

// Answers that no last use is known, for any path, so the pass neither reads the disk for it nor
// varies with the machine.
class NoLastUse : public LastUsedProvider {
public:
    std::optional<std::chrono::system_clock::time_point> lastUsed(const std::string&) const override {
        return std::nullopt;
    }
};

void perNode(benchmark::State& state, const ScanTree& tree) {
    state.counters["nodes"] = double(tree.nodeCount());
    // The rate is nodes per second over all iterations; kInvert turns it into seconds per node,
    // which the console prints with a suffix, so 5e-9 appears as 5n.
    state.counters["ns_per_node"] = benchmark::Counter(
        double(tree.nodeCount()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void insightsPass(benchmark::State& state) {
    const ScanTree& tree = sharedTree();
    const ClutterRuleSet rules;
    const NoLastUse lastUsed;
    const UserFolderTable folders =
        UserFolderTable::linux(XdgEnvironment([](std::string_view) { return std::optional<std::string>(); }, home));
    const ProtectedPathTable protectedPaths = ProtectedPathTable::linux(home, {}, {}, {home + "/.local/share/Trash"});
    const auto date = std::chrono::system_clock::time_point(std::chrono::seconds(now));
    // Declared outside the loop so the counters can read the last pass's lists. Each assignment
    // also frees the previous report, and that is timed.
    InsightsReport report;
    for (auto _ : state) {
        report = InsightsEngine::run(tree, rules, InsightSettings(), lastUsed, home, date, {}, folders, protectedPaths);
        benchmark::DoNotOptimize(report.largestFiles.data());
    }
    perNode(state, tree);
    state.counters["largest"] = double(report.largestFiles.size());
    state.counters["forgotten"] = double(report.bigForgotten.size());
    state.counters["installers"] = double(report.oldInstallers.size());
    state.counters["empty_folders"] = double(report.emptyFolders.size());
    state.counters["zero_byte"] = double(report.zeroByteFiles.size());
}

void clutterMatcher(benchmark::State& state) {
    const ScanTree& tree = sharedTree();
    // The rules are loaded before the loop and are not timed. If they cannot be loaded, the
    // benchmark is reported as skipped with an error and the others still run.
    const auto rules = ClutterRuleSet::fromResource();
    if (!rules) {
        state.SkipWithError("developer-clutter.json not found beside the program");
        return;
    }
    size_t found = 0;
    for (auto _ : state) {
        const std::vector<ClutterMatch> matches = rules->matches(tree, home, {});
        found = matches.size();
        benchmark::DoNotOptimize(matches.data());
    }
    perNode(state, tree);
    state.counters["matches"] = double(found);
}

// What any pass over these columns costs: each node's flags, sizes and parent's flags read once.
void floorLoop(benchmark::State& state) {
    const ScanTree& tree = sharedTree();
    for (auto _ : state) {
        uint64_t sum = 0;
        const int32_t count = tree.nodeCount();
        // Starts at 1 because the root has no parent to dereference.
        for (int32_t node = 1; node < count; ++node) {
            const uint16_t parentFlags = tree.flags(*tree.parent(node)).rawValue;
            const uint16_t flags = tree.flags(node).rawValue;
            const SizePair size = tree.size(node);
            sum += (flags & 1) ? parentFlags : size.logical ^ size.allocated;
        }
        // Uses the sum, without which the compiler could drop the whole loop.
        benchmark::DoNotOptimize(sum);
    }
    perNode(state, tree);
}

} // namespace

// Wall time sets the number of iterations and the rates, while the CPU column covers all threads
// of the process, so work done on a second thread would show there.
BENCHMARK(insightsPass)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(clutterMatcher)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(floorLoop)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
