// Scans a folder (or, with --startup, the startup disk) with the real default options and the
// standard lister, and prints the finished tree's footprint and, last, one result line; with
// --progress, the throttled progress values first.
//
//   velorin-scan [--progress] [--startup] [--workers N] [folder]   (default: the user's home)
//
// Names in the output are escaped (control bytes and "\\" as \xHH), so that no folder name can
// start a line of its own. A failure prints one line saying why and exits 1, as does a result that
// cannot be written.
#include <sys/resource.h>
#include <sys/statvfs.h>

#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <optional>
#include <string>

#include "Tarnwick/platform/AllocatorTuning.h"
#include "Tarnwick/scan/AdaptiveLister.h"
#include "Tarnwick/scan/ScanOptions.h"
#include "Tarnwick/scan/ScanSession.h"
#include "Tarnwick/scan/SystemMountTable.h"
#include "Tarnwick/support/UserHome.h"

using namespace Tarnwick;

namespace {

struct Arguments {
    bool progress = false;
    bool startup = false;
    std::optional<std::string> folder;
    std::optional<int64_t> workers;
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
        } else if (argument.starts_with("--")) {
            return std::nullopt;
        } else {
            arguments.folder = argument;
        }
    }
    // An empty argument names no folder; taking it for the default would scan something else.
    if (arguments.folder && arguments.folder->empty()) return std::nullopt;
    if (!arguments.folder) arguments.folder = arguments.startup ? "/" : UserHome::path();
    return arguments;
}

std::optional<uint64_t> usedBytes(const std::string& path) {
    struct statvfs volume {};
    if (statvfs(path.c_str(), &volume) != 0) return std::nullopt;
    return uint64_t(volume.f_blocks - volume.f_bfree) * volume.f_frsize;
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

} // namespace

int main(int argc, char** argv) {
    tuneAllocatorForScanning();
    const auto arguments = parse(argc, argv);
    if (!arguments) {
        std::fprintf(stderr, "usage: velorin-scan [--progress] [--startup] [--workers N] [folder]   "
                             "(the folder may not be empty)\n");
        return 2;
    }
    const std::string& folder = *arguments->folder;
    const ScanRoot root = arguments->startup ? ScanRoot::startupDisk() : ScanRoot::folder(folder);
    ScanScope scope;
    if (arguments->startup) {
        scope = ScanScope::startupDisk(SystemMountTable());
    } else {
        // The device of the folder the scan lists: a link at the root is followed to it.
        const auto device = ScanScope::listedDeviceOf(folder);
        scope = ScanScope(folder, device.value_or(0));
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
        std::fprintf(stderr, "velorin-scan: cannot scan %s: %s\n", escaped(folder).c_str(),
                     failureText(outcome.error()).c_str());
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
    std::printf("result items=%d folders=%lld logical=%llu allocated=%llu issues=%zu complete=%s seconds=%.3f "
                "items_per_second=%.0f peak_rss_bytes=%lld\n",
                tree.nodeCount(), (long long)folders, (unsigned long long)size.logical,
                (unsigned long long)size.allocated, outcome->issues.size(), outcome->completed ? "yes" : "no",
                seconds, seconds > 0 ? double(tree.nodeCount()) / seconds : 0.0, (long long)usage.ru_maxrss * 1024);
    // A result nobody could read (a full disk, a closed pipe) is no success.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "velorin-scan: the result could not be written: %s\n", std::strerror(errno));
        return 1;
    }
    return 0;
}
