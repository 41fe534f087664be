// Scans a folder (or, with --startup, the startup disk) with the real default options and the
// standard lister, and prints the finished tree's footprint and, last, one result line; with
// --progress, the throttled progress values first; with --insights, the insight lists before the result.
//
//   velorin-scan [--progress] [--startup] [--workers N] [--insights [--home DIR]] [folder]
//   (default folder: the user's home)
#include <sys/resource.h>
#include <sys/statvfs.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "Ellesmoor/AccessTimeLastUsedProvider.h"
#include "Tarnwick/platform/AllocatorTuning.h"
#include "Tarnwick/scan/AdaptiveLister.h"
#include "Tarnwick/scan/ScanOptions.h"
#include "Tarnwick/scan/ScanSession.h"
#include "Tarnwick/scan/SystemMountTable.h"
#include "Tarnwick/support/UserHome.h"
#include "velorin-scan/InsightsMode.h"

using namespace Tarnwick;

namespace {

struct Arguments {
    bool progress = false;
    bool startup = false;
    std::string folder;
    std::optional<int64_t> workers;
    bool insights = false;
    std::optional<std::string> home;
};

std::optional<Arguments> parse(int argc, char** argv) {
    Arguments arguments;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--progress") {
            arguments.progress = true;
        } else if (argument == "--startup") {
            arguments.startup = true;
        } else if (argument == "--workers" && i + 1 < argc) {
            arguments.workers = std::atoll(argv[++i]);
        } else if (argument == "--insights") {
            arguments.insights = true;
        } else if (argument == "--home" && i + 1 < argc) {
            arguments.home = argv[++i];
        } else if (argument.starts_with("--")) {
            return std::nullopt;
        } else {
            arguments.folder = argument;
        }
    }
    if (arguments.folder.empty()) arguments.folder = arguments.startup ? "/" : UserHome::path();
    return arguments;
}

std::optional<uint64_t> usedBytes(const std::string& path) {
    struct statvfs volume {};
    if (statvfs(path.c_str(), &volume) != 0) return std::nullopt;
    return uint64_t(volume.f_blocks - volume.f_bfree) * volume.f_frsize;
}

void printProgress(const ScanProgress& value) {
    std::printf("progress files=%lld folders=%lld logical=%llu allocated=%llu unreadable=%lld files_per_second=%.0f "
                "fraction=%s paused=%s path=%s\n",
                (long long)value.files, (long long)value.folders, (unsigned long long)value.bytes.logical,
                (unsigned long long)value.bytes.allocated, (long long)value.unreadable, value.filesPerSecond,
                value.approximateFraction ? std::to_string(*value.approximateFraction).c_str() : "none",
                value.isPaused ? "yes" : "no", value.currentPath.c_str());
    std::fflush(stdout);
}

const char* failureText(const ScanFailure& failure) {
    return failure.kind == ScanFailure::Kind::materializationGuard ? "the cloud-file guard could not be installed"
                                                                    : "the folder cannot be scanned";
}

} // namespace

int main(int argc, char** argv) {
    tuneAllocatorForScanning();
    const auto arguments = parse(argc, argv);
    if (!arguments) {
        std::fprintf(stderr, "usage: velorin-scan [--progress] [--startup] [--workers N] [--insights [--home DIR]] [folder]\n");
        return 2;
    }
    const ScanRoot root = arguments->startup ? ScanRoot::startupDisk() : ScanRoot::folder(arguments->folder);
    ScanScope scope;
    if (arguments->startup) {
        scope = ScanScope::startupDisk(SystemMountTable());
    } else {
        const auto examined = ScanOptions::defaultStatPath(arguments->folder);
        scope = ScanScope(arguments->folder, examined ? examined->identity.device : 0);
    }
    ScanOptions options(std::move(scope));
    if (arguments->workers) options.workerCount = *arguments->workers;
    ScanSession session(root, std::move(options), AdaptiveLister::standard(),
                        std::make_shared<SystemScanClock>(),
                        // A fraction of the volume means something only when the whole volume is scanned.
                        arguments->startup ? usedBytes("/") : std::nullopt);

    const auto started = std::chrono::steady_clock::now();
    session.start();
    if (arguments->progress) {
        while (auto value = session.progress()->next()) printProgress(*value);
    }
    const auto outcome = session.result().get();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (!outcome) {
        std::fprintf(stderr, "velorin-scan: %s\n", failureText(outcome.error()));
        return 1;
    }
    const ScanTree& tree = *outcome->tree;
    int64_t folders = 0;
    for (int32_t node = 0; node < tree.nodeCount(); ++node) {
        if (tree.flags(node).contains(NodeFlags::directory)) ++folders;
    }
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    const SizePair size = tree.size(0);
    std::printf("tree footprint_bytes=%llu bytes_per_node=%.1f\n", (unsigned long long)tree.footprintBytes(),
                double(tree.footprintBytes()) / double(tree.nodeCount()));
    if (arguments->insights) {
        const Ellesmoor::AccessTimeLastUsedProvider lastUsed;
        VelorinScan::printInsights(tree, arguments->home.value_or(UserHome::path()), lastUsed);
    }
    std::printf("result items=%d folders=%lld logical=%llu allocated=%llu issues=%zu complete=%s seconds=%.3f "
                "items_per_second=%.0f peak_rss_bytes=%lld\n",
                tree.nodeCount(), (long long)folders, (unsigned long long)size.logical,
                (unsigned long long)size.allocated, outcome->issues.size(), outcome->completed ? "yes" : "no",
                seconds, seconds > 0 ? double(tree.nodeCount()) / seconds : 0.0, (long long)usage.ru_maxrss * 1024);
    return 0;
}
