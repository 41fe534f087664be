// Listing a generated tree of 202,220 entries: the adaptive lister against the floor, a plain
// getdents64 + statx walk of the same tree in the same run. Both walk folders by path, one
// thread, warm caches. Then the lister's own work per entry without the kernel's: packing
// records from status results and parsing them into entries.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "Tarnwick/platform/BulkAttributeReader.h"
#include "Tarnwick/scan/AdaptiveLister.h"
#include "Tarnwick/scan/BulkAttributeLister.h"
#include "Tarnwick/scan/BulkAttributeParser.h"
#include "Tarnwick/scan/FileManagerLister.h"

namespace {

constexpr int topFolders = 20;
constexpr int middleFolders = 10;
constexpr int leafFolders = 10;
constexpr int filesPerLeaf = 100;
constexpr int64_t treeEntries =
    topFolders + topFolders * middleFolders + topFolders * middleFolders * leafFolders +
    int64_t{topFolders} * middleFolders * leafFolders * filesPerLeaf;

void makeFolder(const std::string& path) {
    if (::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) std::abort();
}

// The tree under /tmp, generated once and kept for later runs.
const std::string& benchmarkTree() {
    static const std::string root = [] {
        const std::string path = "/tmp/velorin-listing-bench";
        const std::string marker = path + ".complete"; // beside the tree, not in it
        if (::access(marker.c_str(), F_OK) == 0) return path;
        makeFolder(path);
        for (int t = 0; t < topFolders; ++t) {
            const std::string top = path + "/top-" + std::to_string(t);
            makeFolder(top);
            for (int m = 0; m < middleFolders; ++m) {
                const std::string middle = top + "/middle-folder-" + std::to_string(m);
                makeFolder(middle);
                for (int l = 0; l < leafFolders; ++l) {
                    const std::string leaf = middle + "/leaf-" + std::to_string(l);
                    makeFolder(leaf);
                    for (int f = 0; f < filesPerLeaf; ++f) {
                        const std::string file = leaf + "/file-number-" + std::to_string(f) + (f % 3 ? ".txt" : ".jpeg");
                        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
                        if (fd < 0) std::abort();
                        if (f % 10 == 0 && ::write(fd, "some bytes", 10) != 10) std::abort();
                        ::close(fd);
                    }
                }
            }
        }
        ::close(::open(marker.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
        return path;
    }();
    return root;
}

std::string childPath(const std::string& folder, std::string_view name) {
    std::string path;
    path.reserve(folder.size() + 1 + name.size());
    path += folder;
    path += '/';
    path += name;
    return path;
}

// The floor: open by path, getdents64, one statx per entry, nothing kept but the count.
int64_t plainWalk(const std::string& root) {
    int64_t entries = 0;
    std::vector<std::string> work{root};
    alignas(8) char buffer[32768];
    while (!work.empty()) {
        const std::string folder = std::move(work.back());
        work.pop_back();
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) continue;
        for (;;) {
            const ssize_t read = ::getdents64(fd, buffer, sizeof buffer);
            if (read <= 0) break;
            for (ssize_t position = 0; position < read;) {
                const auto* entry = reinterpret_cast<const struct dirent64*>(buffer + position);
                position += entry->d_reclen;
                const char* name = entry->d_name;
                if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
                struct statx status;
                if (::statx(fd, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, STATX_BASIC_STATS | STATX_BTIME,
                            &status) != 0)
                    continue;
                ++entries;
                if (S_ISDIR(status.stx_mode)) work.push_back(childPath(folder, name));
            }
        }
        ::close(fd);
    }
    return entries;
}

int64_t listerWalk(const Tarnwick::DirectoryLister& lister, const std::string& root) {
    int64_t entries = 0;
    std::vector<std::string> work{root};
    while (!work.empty()) {
        const std::string folder = std::move(work.back());
        work.pop_back();
        const auto listing = lister.list(folder, folder == root ? Tarnwick::FinalLink::follow : Tarnwick::FinalLink::refuse);
        if (!listing) continue;
        for (const Tarnwick::ListedEntry& entry : *listing) {
            const Tarnwick::RawEntry* raw = entry.raw();
            if (!raw) continue;
            ++entries;
            if (raw->kind == Tarnwick::EntryKind::directory) work.push_back(childPath(folder, raw->name));
        }
    }
    return entries;
}

void report(benchmark::State& state, int64_t entries) {
    if (entries != treeEntries) state.SkipWithError("the walk missed entries");
    state.counters["entries"] = double(entries);
    state.counters["entries_per_second"] =
        benchmark::Counter(double(entries), benchmark::Counter::kIsIterationInvariantRate);
}

void floorGetdentsStatx(benchmark::State& state) {
    const std::string& root = benchmarkTree();
    int64_t entries = 0;
    for (auto _ : state) entries = plainWalk(root);
    report(state, entries);
}

void adaptiveLister(benchmark::State& state) {
    const std::string& root = benchmarkTree();
    const auto lister = Tarnwick::AdaptiveLister::standard();
    int64_t entries = 0;
    for (auto _ : state) entries = listerWalk(*lister, root);
    report(state, entries);
}

void fileManagerLister(benchmark::State& state) {
    const std::string& root = benchmarkTree();
    const Tarnwick::FileManagerLister lister;
    int64_t entries = 0;
    for (auto _ : state) entries = listerWalk(lister, root);
    report(state, entries);
}

// A batch of one folder as the kernel might describe it: mostly files, a few folders, one name in
// nine longer than a short string holds.
struct SyntheticFolder {
    static constexpr int entries = 1000;
    std::vector<std::string> names;
    std::vector<struct statx> statuses;

    SyntheticFolder() {
        for (int i = 0; i < entries; ++i) {
            names.push_back(i % 9 == 0 ? "a-rather-long-file-name-" + std::to_string(i) + ".jpeg"
                                       : "f-" + std::to_string(i) + ".txt");
            struct statx status {};
            status.stx_mask = STATX_BASIC_STATS | STATX_BTIME;
            status.stx_mode = i % 10 == 0 ? S_IFDIR | 0755 : S_IFREG | 0644;
            status.stx_nlink = 1;
            status.stx_ino = 1000 + uint64_t(i);
            status.stx_size = uint64_t(i) * 1000;
            status.stx_blocks = uint64_t(i) * 2;
            status.stx_mtime = {1'700'000'000 + i, 5, 0};
            status.stx_btime = {1'600'000'000 + i, 9, 0};
            status.stx_dev_major = 8;
            status.stx_dev_minor = 1;
            status.stx_attributes_mask = STATX_ATTR_MOUNT_ROOT;
            statuses.push_back(status);
        }
    }

    // Packs every entry into `buffer` and returns the bytes used.
    size_t pack(std::byte* buffer) const {
        size_t used = 0;
        for (size_t i = 0; i < names.size(); ++i) used += Tarnwick::packBulkRecord(buffer + used, names[i], statuses[i], 0);
        return used;
    }
};

void packRecords(benchmark::State& state) {
    const SyntheticFolder folder;
    std::vector<std::byte> buffer(262'144);
    for (auto _ : state) {
        benchmark::DoNotOptimize(folder.pack(buffer.data()));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * SyntheticFolder::entries);
}

// As a scan's worker gathers a batch: into the entries of its earlier listings.
void parseRecords(benchmark::State& state) {
    const SyntheticFolder folder;
    std::vector<std::byte> buffer(262'144);
    folder.pack(buffer.data());
    Tarnwick::ListedEntries entries;
    for (auto _ : state) {
        entries.clear();
        Tarnwick::BulkAttributeParser::appendEntries(buffer, SyntheticFolder::entries, entries,
                                                     [](Tarnwick::ListedEntry&, auto) { return true; });
        benchmark::DoNotOptimize(entries.begin());
    }
    state.SetItemsProcessed(state.iterations() * SyntheticFolder::entries);
}

// The whole listing of the synthetic folder without the kernel's part: the bulk lister over a bulk
// read that packs the folder's status results.
void listSyntheticFolder(benchmark::State& state) {
    const SyntheticFolder folder;
    const int descriptor = ::open("/tmp", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    auto served = std::make_shared<bool>(false);
    const Tarnwick::BulkAttributeLister lister(
        262'144, Tarnwick::ListingCalls{
                     .open = [=](const std::string&, int32_t) { *served = false; return ::dup(descriptor); },
                     .bulk = [&folder, served](int32_t, const Tarnwick::AttributeRequest&, void* buffer, size_t,
                                               uint64_t) {
                         if (*served) return 0;
                         *served = true;
                         folder.pack(static_cast<std::byte*>(buffer));
                         return SyntheticFolder::entries;
                     },
                     .fullCloneID = [](int32_t, const std::string&) { return std::optional<uint64_t>(); },
                 });
    const bool reusing = state.range(0) != 0;
    Tarnwick::ListedEntries entries;
    for (auto _ : state) {
        if (reusing) {
            const auto listed = lister.listInto("/synthetic", Tarnwick::FinalLink::refuse, entries);
            if (!listed || entries.size() != SyntheticFolder::entries) state.SkipWithError("the listing failed");
        } else {
            const Tarnwick::Listing listing = lister.list("/synthetic", Tarnwick::FinalLink::refuse);
            if (!listing || listing->size() != SyntheticFolder::entries) state.SkipWithError("the listing failed");
        }
    }
    state.SetItemsProcessed(state.iterations() * SyntheticFolder::entries);
    ::close(descriptor);
}

BENCHMARK(packRecords);
BENCHMARK(parseRecords);
// 0: a new listing per call, dropped as a caller drops it; 1: listed into the room of the last one,
// as a scan's worker lists.
BENCHMARK(listSyntheticFolder)->Arg(0)->Arg(1);

// Interleaved so that both see the same cache state.
BENCHMARK(floorGetdentsStatx)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(false);
BENCHMARK(adaptiveLister)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(false);
BENCHMARK(fileManagerLister)->Unit(benchmark::kMillisecond);
// One pass each, for counting system calls with strace -c -f.
BENCHMARK(floorGetdentsStatx)->Name("floorOnePass")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(adaptiveLister)->Name("adaptiveListerOnePass")->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
