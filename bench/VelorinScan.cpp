// Scans a folder (or, with --startup, the startup disk) with the real default options and the
// standard lister, and prints the finished tree's footprint and, last, one result line; with
// --progress, the throttled progress values first.
//
//   velorin-scan [--progress] [--startup] [--workers N] [--save FILE] [--open FILE]
//                [--sample | --names FILE [--repeat N]] [--find QUERY] [--insights [--home DIR]]
//                [--duplicates [--min-bytes N]] [folder]   (default folder: the user's home)
//
// With --startup, a `volume used=… available=… capacity=…` line (bytes, the figures the window shows
// for the startup disk) comes just before the result line.
//
// --open FILE reads a saved scan, --sample takes the sample result and --names FILE a tree of the
// file's names in place of scanning; the rest goes on as after a scan. --save FILE writes the result
// as a saved scan; --find, --insights and --duplicates print their findings before the result line.
//
// Names in the output are escaped (control bytes and "\\" as \xHH), so that no folder name can
// start a line of its own. A failure prints one line saying why and exits 1, as does a result that
// cannot be written.
#include <sys/resource.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <expected>
#include <optional>
#include <string>

#include "Ellesmoor/AccessTimeLastUsedProvider.h"
#include "Tarnwick/platform/AllocatorTuning.h"
#include "Tarnwick/scan/AdaptiveLister.h"
#include "Tarnwick/scan/ScanOptions.h"
#include "Tarnwick/scan/ScanSession.h"
#include "Tarnwick/scan/SystemMountTable.h"
#include "Tarnwick/scan/VolumeCatalog.h"
#include "Tarnwick/support/samples/SampleTrees.h"
#include "Tarnwick/support/UserHome.h"
#include "velorin-scan/DuplicatesMode.h"
#include "velorin-scan/FindMode.h"
#include "velorin-scan/InsightsMode.h"
#include "velorin-scan/NamesMode.h"
#include "velorin-scan/SavedScanMode.h"

using namespace Tarnwick;

namespace {

struct Arguments {
    bool progress = false;
    bool startup = false;
    std::optional<std::string> folder;
    std::optional<int64_t> workers;
    std::optional<std::string> savePath;
    std::optional<std::string> openPath;
    bool sample = false;
    std::optional<std::string> namesFile;
    int64_t repeat = 1;
    std::optional<std::string> find;
    bool insights = false;
    std::optional<std::string> home;
    DuplicatesMode duplicates;
};

constexpr const char* usage =
    "usage: velorin-scan [--progress] [--startup] [--workers N] [--save FILE] [--open FILE] "
    "[--sample | --names FILE [--repeat N]] [--find QUERY] [--insights [--home DIR]] "
    "[--duplicates [--min-bytes N]] [folder]   (the folder may not be empty)\n";

std::optional<Arguments> parse(int argc, char** argv) {
    Arguments arguments;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const bool hasValue = i + 1 < argc;
        if (argument == "--progress") arguments.progress = true;
        else if (argument == "--startup") arguments.startup = true;
        else if (argument == "--workers" && hasValue) arguments.workers = std::atoll(argv[++i]);
        else if (argument == "--save" && hasValue) arguments.savePath = argv[++i];
        else if (argument == "--open" && hasValue) arguments.openPath = argv[++i];
        else if (argument == "--sample") arguments.sample = true;
        else if (argument == "--names" && hasValue) arguments.namesFile = argv[++i];
        else if (argument == "--repeat" && hasValue) arguments.repeat = std::atoll(argv[++i]);
        else if (argument == "--find" && hasValue) arguments.find = argv[++i];
        else if (argument == "--insights") arguments.insights = true;
        else if (argument == "--home" && hasValue) arguments.home = argv[++i];
        else if (arguments.duplicates.accept(argc, argv, i)) continue;
        else if (argument.starts_with("--")) return std::nullopt;
        else arguments.folder = argument;
    }
    // An empty argument names no folder; taking it for the default would scan something else.
    if (arguments.folder && arguments.folder->empty()) return std::nullopt;
    if (!arguments.folder) arguments.folder = arguments.startup ? "/" : UserHome::path();
    return arguments;
}

// The bytes of a name as one printable piece of a line.
std::string escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || c == '\\') {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}

void printProgress(const ScanProgress& value) {
    std::printf("progress files=%lld folders=%lld logical=%llu allocated=%llu unreadable=%lld files_per_second=%.0f "
                "fraction=%s paused=%s path=%s\n",
                (long long)value.files, (long long)value.folders, (unsigned long long)value.bytes.logical,
                (unsigned long long)value.bytes.allocated, (long long)value.unreadable, value.filesPerSecond,
                value.approximateFraction ? std::to_string(*value.approximateFraction).c_str() : "none",
                value.isPaused ? "yes" : "no", escaped(value.currentPath).c_str());
    std::fflush(stdout);
}

std::string failureText(const ScanFailure& failure) {
    if (failure.kind == ScanFailure::Kind::materializationGuard)
        return std::string("the cloud-file guard could not be installed: ") + std::strerror(failure.guardErrno);
    const ListingError& error = failure.rootError;
    switch (error.kind) {
    case ListingError::Kind::permissionDenied: return "permission denied";
    case ListingError::Kind::notAvailableOffline: return "its contents are not on this computer";
    case ListingError::Kind::vanished: return "no such folder";
    case ListingError::Kind::deviceGone: return "its device is gone";
    case ListingError::Kind::nameTooLong: return "the path is too long";
    case ListingError::Kind::unsupported: return "its file system cannot be listed";
    case ListingError::Kind::other: break;
    }
    if (error.errorNumber == EAGAIN) return "no thread could be started for it (" + std::string(std::strerror(EAGAIN)) + ")";
    return std::strerror(error.errorNumber);
}

// A finished scan and the seconds it took, or the exit status.
struct Obtained {
    ScanResult result;
    double seconds = 0;
    // The scanned volume's figures, read as the scan starts; only for the startup disk.
    std::optional<VolumeCatalog::Capacity> volume;
};

std::expected<Obtained, int> scan(const Arguments& arguments) {
    const std::string& folder = *arguments.folder;
    const ScanRoot root = arguments.startup ? ScanRoot::startupDisk() : ScanRoot::folder(folder);
    ScanScope scope;
    if (arguments.startup) {
        scope = ScanScope::startupDisk(SystemMountTable());
    } else {
        // The device of the folder the scan lists: a link at the root is followed to it.
        const auto device = ScanScope::listedDeviceOf(folder);
        scope = ScanScope(folder, device.value_or(0));
    }
    ScanOptions options(std::move(scope));
    if (arguments.workers) options.workerCount = *arguments.workers;
    // A fraction of the volume means something only when the whole volume is scanned.
    const std::optional<VolumeCatalog::Capacity> volume =
        arguments.startup ? VolumeCatalog::Sources::system().capacity("/") : std::nullopt;
    ScanSession session(root, std::move(options), AdaptiveLister::standard(), std::make_shared<SystemScanClock>(),
                        volume ? std::optional(volume->used()) : std::nullopt);

    const auto started = std::chrono::steady_clock::now();
    session.start();
    if (arguments.progress) {
        while (auto value = session.progress()->next()) printProgress(*value);
    }
    auto outcome = session.result().get();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (!outcome) {
        std::fprintf(stderr, "velorin-scan: cannot scan %s: %s\n", escaped(folder).c_str(),
                     failureText(outcome.error()).c_str());
        return std::unexpected(1);
    }
    return Obtained{std::move(*outcome), seconds, volume};
}

// A saved scan, the sample result, a tree of names, or a scan: each then goes the way of a scan just finished.
std::expected<Obtained, int> obtain(const Arguments& arguments) {
    if (arguments.openPath) {
        auto opened = VelorinScan::openSavedScan(*arguments.openPath);
        if (!opened) return std::unexpected(opened.error());
        return Obtained{std::move(opened->result), opened->seconds, std::nullopt};
    }
    const auto started = std::chrono::steady_clock::now();
    const auto secondsSince = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    };
    if (arguments.sample) return Obtained{SampleTrees::sampleResult(), secondsSince(), std::nullopt};
    if (arguments.namesFile) {
        auto result = repeatedNamesResult(*arguments.namesFile, arguments.repeat);
        if (!result) {
            std::fprintf(stderr, "velorin-scan: no names to make a tree of\n");
            return std::unexpected(1);
        }
        return Obtained{std::move(*result), secondsSince(), std::nullopt};
    }
    return scan(arguments);
}

} // namespace

int main(int argc, char** argv) {
    tuneAllocatorForScanning();
    const auto arguments = parse(argc, argv);
    if (!arguments) {
        std::fputs(usage, stderr);
        return 2;
    }
    const auto obtained = obtain(*arguments);
    if (!obtained) return obtained.error();
    const ScanResult& outcome = obtained->result;
    const double seconds = obtained->seconds;
    if (arguments->savePath && !VelorinScan::saveScan(outcome, *arguments->savePath)) return 1;
    if (arguments->find && !printNameSearch(outcome.tree, *arguments->find)) return 1;
    const ScanTree& tree = *outcome.tree;
    int64_t folders = 0;
    for (int32_t node = 0; node < tree.nodeCount(); ++node) {
        if (tree.flags(node).contains(NodeFlags::directory)) ++folders;
    }
    const SizePair size = tree.size(0);
    std::printf("tree footprint_bytes=%llu bytes_per_node=%.1f\n", (unsigned long long)tree.footprintBytes(),
                double(tree.footprintBytes()) / double(tree.nodeCount()));
    if (arguments->insights) {
        const Ellesmoor::AccessTimeLastUsedProvider lastUsed;
        VelorinScan::printInsights(tree, arguments->home.value_or(UserHome::path()), lastUsed);
    }
    if (arguments->duplicates.enabled && !arguments->duplicates.run(tree)) return 1;
    if (obtained->volume)
        std::printf("volume used=%llu available=%llu capacity=%llu\n", (unsigned long long)obtained->volume->used(),
                    (unsigned long long)obtained->volume->available, (unsigned long long)obtained->volume->total);
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("result items=%d folders=%lld logical=%llu allocated=%llu issues=%zu complete=%s seconds=%.3f "
                "items_per_second=%.0f peak_rss_bytes=%lld\n",
                tree.nodeCount(), (long long)folders, (unsigned long long)size.logical,
                (unsigned long long)size.allocated, outcome.issues.size(), outcome.completed ? "yes" : "no",
                seconds, seconds > 0 ? double(tree.nodeCount()) / seconds : 0.0, (long long)usage.ru_maxrss * 1024);
    // A result nobody could read (a full disk, a closed pipe) is no success.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "velorin-scan: the result could not be written: %s\n", std::strerror(errno));
        return 1;
    }
    return 0;
}
