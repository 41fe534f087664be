// The unreadable-items banner's model over a very incomplete scan: it is worked out on the GUI thread
// once per result, so 100,000 issues must stay well under a frame's worth of a few frames (10 ms).
#include <string>

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "Sondrel/scanning/UnreadableBannerModel.h"

namespace {

using namespace Sondrel;
using Tarnwick::ListingError;

// A spread like a real scan's: mostly system folders, some in the home, some on removable drives.
Tarnwick::ScanResult resultWithIssues(int count, const std::string& home) {
    Tarnwick::ScanResult result;
    result.issues.reserve(static_cast<std::size_t>(count));
    for (int index = 0; index < count; ++index) {
        const std::string number = std::to_string(index);
        switch (index % 4) {
        case 0: result.issues.push_back({"/var/lib/private/" + number, ListingError::permissionDenied()}); break;
        case 1: result.issues.push_back({home + "/Projects/p" + number, ListingError::vanished()}); break;
        case 2: result.issues.push_back({"/media/ann/USB/" + number, ListingError::deviceGone()}); break;
        default: result.issues.push_back({"/home/bob/" + number, ListingError::permissionDenied()}); break;
        }
    }
    return result;
}

void makeBanner(benchmark::State& state) {
    int argc = 1;
    char name[] = "UnreadableBannerBench";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    const std::string home = "/home/ann";
    const Tarnwick::ScanResult result = resultWithIssues(static_cast<int>(state.range(0)), home);
    const UnreadablePlatform platform = UnreadablePlatform::linux(home);
    for (auto _ : state) {
        auto model = UnreadableBannerModel::make(result, home, platform);
        benchmark::DoNotOptimize(model);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(makeBanner)->Arg(1'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

} // namespace
