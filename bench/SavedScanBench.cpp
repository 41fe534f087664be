// Saved-scan coding on large trees: encoding and decoding 5 million nodes (time, peak memory and
// how many large allocations the output takes), and listing 10 saved scans of 1 million nodes
// (bytes read, which should be the headers and metadata only).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>

#include <unistd.h>

#include "Tarnwick/store/FileByteSource.h"
#include "Tarnwick/store/ScanFileFormat.h"
#include "Tarnwick/store/ScanStore.h"
#include "Tarnwick/store/SpanByteSource.h"

using namespace Tarnwick;

namespace {

// Allocations of a megabyte or more, counted by the replaced operator new below.
std::atomic<uint64_t> largeAllocations{0};
constexpr size_t largeAllocation = 1 << 20;

// A breadth-first tree of `n` nodes: every tenth node a folder of 20 children, names like "item-123".
ScanTree syntheticTree(int32_t n) {
    // Each node is an index into parallel columns, and the children of a folder fill one unbroken
    // range given by firstChild and childCount.
    ScanTree::Storage s;
    const auto count = size_t(n);
    s.parents.assign(count, 0);
    s.firstChild.assign(count, 0);
    s.childCount.assign(count, 0);
    s.logical.assign(count, 0);
    s.allocated.assign(count, 0);
    s.dataLengths.assign(count, 0);
    s.storedFlags.assign(count, NodeFlags{});
    s.modifiedSeconds.assign(count, 1'700'000'000);
    s.modifiedNanos.assign(count, 5);
    s.addedSeconds.assign(count, FileTimestamp::unknownSeconds);
    s.addedNanos.assign(count, 0);
    // Each node starts by counting itself, so a folder holding 20 files ends at 21 once the totals
    // are added up.
    s.itemCounts.assign(count, 1);
    s.categories.assign(count, 6);
    s.ownCategory.assign(count, 6);
    s.inodes.assign(count, 0);
    s.deviceIndex.assign(count, 0);
    s.devices = DeviceTable(std::vector<int32_t>{2049});
    // The longest name in a tree of 5 million nodes, "item-4999999", has 12 characters, so 12 per
    // node is enough at that size.
    s.names.reserve(count, count * 12);
    // The root has no parent. Writing it needs at least one node, so `n` must be 1 or more.
    s.parents[0] = -1;
    int64_t next = 1;
    for (size_t node = 0; node < count; ++node) {
        const bool folder = node == 0 || node % 10 == 1;
        s.firstChild[node] = int32_t(next);
        // The last folders get what is left. With n = 25 the root takes nodes 1 to 20, node 1
        // takes 21 to 24, and node 11 stays empty.
        const int64_t children = folder ? std::min<int64_t>(20, n - next) : 0;
        s.childCount[node] = uint32_t(children);
        for (int64_t child = next; child < next + children; ++child) s.parents[size_t(child)] = int32_t(node);
        next += children;
        s.storedFlags[node] = folder ? NodeFlags::directory : NodeFlags{};
        s.ownCategory[node] = folder ? 255 : 6;
        s.logical[node] = folder ? 0 : 1000 + node % 7919;
        s.allocated[node] = folder ? 0 : 4096;
        // Copied before the totals below are added, so a folder keeps a data length of 0 while its
        // logical size grows.
        s.dataLengths[node] = s.logical[node];
        s.inodes[node] = node + 2;
        s.names.append(node == 0 ? "root" : "item-" + std::to_string(node));
    }
    // Folder totals, children before parents.
    for (size_t node = count; node-- > 1;) {
        // A parent always has a smaller index than its children, so walking backwards finds every
        // folder's own total complete before it is passed up. The loop condition stops after node
        // 1: the root's parent of -1 must not be used as an index.
        const auto parent = size_t(s.parents[node]);
        s.logical[parent] += s.logical[node];
        s.allocated[parent] += s.allocated[node];
        s.itemCounts[parent] += s.itemCounts[node];
    }
    auto tree = ScanTree::fromStorage("/bench/root", std::move(s));
    if (!tree) std::abort();
    // The explicit move takes the tree out of its wrapper; returning `*tree` alone would not move
    // it.
    return std::move(*tree);
}

ScanResult resultOf(int32_t nodes) {
    ScanResult result;
    result.root = ScanRoot::folder("/bench/root");
    result.tree = std::make_shared<const ScanTree>(syntheticTree(nodes));
    result.completed = true;
    result.scannedAt = std::chrono::system_clock::now();
    result.duration = std::chrono::seconds(12);
    return result;
}

// Built on the first call and kept until the process ends, so the benchmarks share one tree. It is
// already resident when they take their memory baseline.
const ScanResult& fiveMillion() {
    static const ScanResult result = resultOf(5'000'000);
    return result;
}

// The key must include the colon, because the number is parsed right after it: "VmRSS:   2048 kB"
// gives 2048, with the spaces skipped and the unit ending the number. A key that is not found
// gives 0.
uint64_t statusKilobytes(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with(key)) return std::strtoull(line.c_str() + std::strlen(key), nullptr, 10);
    return 0;
}

// Resets the peak resident size to the current one; returns the current one in bytes.
uint64_t resetPeak() {
    // The temporary stream is flushed and closed at the end of this statement, so the reset is
    // done before the resident size is read.
    std::ofstream("/proc/self/clear_refs") << "5";
    return statusKilobytes("VmRSS:") * 1024;
}

uint64_t peakBytes() { return statusKilobytes("VmHWM:") * 1024; }

std::string temporaryFolder() {
    // mkdtemp writes the final name over the X's, so the string must be writable and is itself the
    // result. The caller removes the folder.
    std::string pattern = (std::filesystem::temp_directory_path() / "saved-scan-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    return pattern;
}

void BM_EncodeFiveMillion(benchmark::State& state) {
    // Fetched before the loop, so building the tree is not timed.
    const ScanResult& result = fiveMillion();
    uint64_t bytes = 0, peak = 0, allocations = 0;
    for (auto _ : state) {
        const uint64_t before = resetPeak();
        const uint64_t largeBefore = largeAllocations.load();
        auto encoded = ScanFileFormat::encode(result);
        allocations = largeAllocations.load() - largeBefore;
        // Read while the encoded output is still alive, so the peak includes it. The counters
        // report the last iteration, as each one overwrites these values.
        peak = peakBytes() - before;
        bytes = encoded->size();
        benchmark::DoNotOptimize(encoded->data());
    }
    state.counters["nodes"] = double(result.tree->nodeCount());
    state.counters["file_bytes"] = double(bytes);
    state.counters["peak_extra_mb"] = double(peak) / 1e6;
    state.counters["large_allocations"] = double(allocations);
    // The rate multiplies the node count by the iterations and divides by the time: 5 million
    // nodes at 500 ms each give 10 million per second.
    state.counters["nodes_per_second"] = benchmark::Counter(double(result.tree->nodeCount()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_EncodeFiveMillion)->Unit(benchmark::kMillisecond)->Iterations(5);

// The real load: every column read with pread from a file (in the page cache) into its array.
void BM_DecodeFiveMillionFromFile(benchmark::State& state) {
    const std::string folder = temporaryFolder();
    const std::string path = folder + "/scan.dscan";
    {
        // The block frees the encoded bytes before measuring starts, and the temporary stream
        // closes the file before it is opened for reading.
        const auto encoded = ScanFileFormat::encode(fiveMillion());
        std::ofstream(path, std::ios::binary) << *encoded;
    }
    uint64_t peak = 0;
    for (auto _ : state) {
        const uint64_t before = resetPeak();
        auto source = FileByteSource::open(path);
        auto decoded = ScanFileFormat::decode(*source);
        if (!decoded) state.SkipWithError("refused");
        peak = peakBytes() - before;
        benchmark::DoNotOptimize(decoded->tree.get());
    }
    state.counters["peak_extra_mb"] = double(peak) / 1e6;
    state.counters["file_bytes"] = double(std::filesystem::file_size(path));
    state.counters["nodes_per_second"] = benchmark::Counter(5e6, benchmark::Counter::kIsIterationInvariantRate);
    // Only after the file size has been read for the counter above.
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_DecodeFiveMillionFromFile)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_DecodeFiveMillionFromMemory(benchmark::State& state) {
    // Decodes the same bytes without a file, so the gap to the benchmark above shows what reading
    // costs.
    const auto encoded = ScanFileFormat::encode(fiveMillion());
    for (auto _ : state) {
        auto decoded = ScanFileFormat::decode(SpanByteSource(*encoded));
        if (!decoded) state.SkipWithError("refused");
        benchmark::DoNotOptimize(decoded->tree.get());
    }
    state.counters["nodes_per_second"] = benchmark::Counter(5e6, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_DecodeFiveMillionFromMemory)->Unit(benchmark::kMillisecond)->Iterations(5);

// Ten saved scans of a million nodes each; a listing should read their headers and metadata only.
void BM_ListTenSavedScans(benchmark::State& state) {
    const std::string base = temporaryFolder();
    const AppDirectories folders(XdgEnvironment(
        [base](std::string_view name) -> std::optional<std::string> {
            // Every other variable reads as unset, so the settings of the machine running the
            // benchmark do not come in through this lookup.
            if (name == "XDG_DATA_HOME") return base;
            return std::nullopt;
        },
        base));
    auto bytesRead = std::make_shared<std::atomic<uint64_t>>(0);
    FileCalls counting = FileCalls::system();
    counting.pread = [bytesRead](int fd, void* buffer, size_t count, off_t offset) {
        const ssize_t got = ::pread(fd, buffer, count, offset);
        // Adds what was really read, so short reads count correctly; an error's -1 would wrap to a
        // huge number.
        if (got > 0) *bytesRead += uint64_t(got);
        return got;
    };
    const ScanStore writer =
        ScanStore::create(folders.applicationSupport() + "/Scans", 10, folders, SystemLog::standardError("Tarnwick", "ScanStore")).value();
    {
        // One tree serves all ten scans, which differ in root path and in time, and the block
        // drops this result before listing is measured.
        ScanResult result = resultOf(1'000'000);
        for (int i = 0; i < 10; ++i) {
            result.root = ScanRoot::folder("/bench/root" + std::to_string(i));
            result.scannedAt += std::chrono::seconds(1);
            if (!writer.save(result)) std::abort();
        }
    }
    uint64_t fileBytes = 0;
    for (const auto& entry : std::filesystem::directory_iterator(writer.directory())) fileBytes += entry.file_size();
    // A second store on the same folder, the only one given the counting pread.
    const ScanStore reader = ScanStore::create(writer.directory(), 10, folders, SystemLog::standardError("Tarnwick", "ScanStore"), counting).value();
    size_t listed = 0;
    for (auto _ : state) {
        *bytesRead = 0;
        // The count was set to zero just before, so bytes_read covers one listing, however many
        // iterations run.
        listed = reader.list().size();
    }
    state.counters["listed"] = double(listed);
    state.counters["bytes_read"] = double(bytesRead->load());
    state.counters["file_bytes"] = double(fileBytes);
    std::filesystem::remove_all(base);
}
BENCHMARK(BM_ListTenSavedScans)->Unit(benchmark::kMicrosecond);

} // namespace

// Replaced to count large allocations. g++ 12 takes the malloc inside for a mismatch with the free
// below wherever both are inlined; they are a matched pair.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t size) {
    // Counts requests from 1,048,576 bytes up, across the whole program. Relaxed order is enough
    // for a plain tally that guards no other data.
    if (size >= largeAllocation) largeAllocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like a failure here, so an empty request asks
    // for one byte.
    if (void* memory = std::malloc(size ? size : 1)) return memory;
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept { std::free(memory); }
// The sized form must be replaced too, so that both free what the malloc above returned.
void operator delete(void* memory, size_t) noexcept { std::free(memory); }
