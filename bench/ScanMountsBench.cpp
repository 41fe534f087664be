// The mount list a scan prepares before it starts, for a machine with many bind mounts.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Tarnwick/scan/ScanMounts.h"

using namespace Tarnwick;

namespace {

// "/" and `count` bind mounts of one folder, as containers and build sandboxes leave behind.
std::vector<MountEntry> bindMounts(int64_t count) {
    std::vector<MountEntry> mounts = {MountEntry{"/", 1, "ext4", true, "/dev/sda1", "/", 1}};
    for (int64_t i = 0; i < count; ++i) {
        mounts.push_back(MountEntry{"/var/lib/sandbox/" + std::to_string(i) + "/work", 1, "ext4", true, "/dev/sda1",
                                    "/srv/shared", 100 + i});
    }
    return mounts;
}

// A two-item folder scan: none of the mounts lies inside the scope.
void BM_FolderScanWithManyMounts(benchmark::State& state) {
    const std::vector<MountEntry> mounts = bindMounts(state.range(0));
    const ScanScope scope("/home/me/small", 1);
    for (auto _ : state) benchmark::DoNotOptimize(ScanMounts::of(mounts, scope, {}));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_FolderScanWithManyMounts)->RangeMultiplier(3)->Range(500, 13500)->Complexity();

// The whole disk: every mount lies inside the scope, and every one after the first is shadowed.
void BM_WholeDiskWithManyMounts(benchmark::State& state) {
    const std::vector<MountEntry> mounts = bindMounts(state.range(0));
    const ScanScope scope("/", {1}, {}, {});
    for (auto _ : state) benchmark::DoNotOptimize(ScanMounts::of(mounts, scope, {}));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_WholeDiskWithManyMounts)->RangeMultiplier(3)->Range(500, 13500)->Complexity();

} // namespace
