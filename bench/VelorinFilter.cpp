// The show-one-type filter outside the window: scans a folder (as velorin-scan does) and filters its
// root by a typed extension or a file kind, printing what the filter list would show; or, with
// --synthetic, times the extension search over a generated tree against grep over the same names.
//
//   velorin-filter FOLDER (--extension EXT | --kind KIND)
//   velorin-filter --synthetic N (--extension EXT | --kind KIND)
//
// A folder run prints `heading …`, `count …`, one `<allocated bytes>\t<path>` line per row and last
// `result count=… rows=… allocated=… search_ms=…`. A synthetic run with --extension writes the names
// below the root one a line to a temporary file, times `grep -ci '\.EXT$'` over it and the search in
// five interleaved rounds, and ends with `result count=… grep_count=… search_ms=<median>
// grep_ms=<median> cancel_us=<from the stop request to the search's return>`; with --kind it prints
// `result count=… search_ms=<median>`. Paths are escaped (control bytes and "\\" as \xHH).
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <future>
#include <optional>
#include <random>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QLocale>

#include "Sondrel/explore/ExtensionFilterResult.h"
#include "Tarnwick/classify/FileKindClassifier.h"
#include "Tarnwick/model/ScanTree.h"
#include "Tarnwick/platform/AllocatorTuning.h"
#include "Tarnwick/scan/AdaptiveLister.h"
#include "Tarnwick/scan/ScanOptions.h"
#include "Tarnwick/scan/ScanSession.h"
#include "SyntheticTree.h"

using namespace Tarnwick;
using Sondrel::ExtensionFilterResult;
using Clock = std::chrono::steady_clock;

namespace {

constexpr const char* usage = "usage: velorin-filter FOLDER (--extension EXT | --kind KIND)\n"
                              "       velorin-filter --synthetic N (--extension EXT | --kind KIND)\n";
constexpr int rounds = 5;

struct Arguments {
    std::optional<std::string> folder;
    std::optional<int64_t> synthetic;
    std::optional<std::string> extension;
    std::optional<FileKind> kind;
};

std::optional<Arguments> parse(int argc, char** argv) {
    Arguments arguments;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const bool hasValue = i + 1 < argc;
        if (argument == "--extension" && hasValue) {
            arguments.extension = argv[++i];
        } else if (argument == "--kind" && hasValue) {
            arguments.kind = fileKindFromRaw(argv[++i]);
            if (!arguments.kind) return std::nullopt;
        } else if (argument == "--synthetic" && hasValue) {
            arguments.synthetic = std::atoll(argv[++i]);
            if (*arguments.synthetic < 1) return std::nullopt;
        } else if (argument.starts_with("--") || argument.empty()) {
            return std::nullopt;
        } else {
            arguments.folder = argument;
        }
    }
    if (arguments.extension.has_value() == arguments.kind.has_value()) return std::nullopt;
    if (arguments.folder.has_value() == arguments.synthetic.has_value()) return std::nullopt;
    return arguments;
}

std::string escaped(std::string_view text) {
    std::string out;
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

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
    std::ranges::sort(values);
    return values[values.size() / 2];
}

std::shared_ptr<const ScanTree> scanFolder(const std::string& folder) {
    const auto device = ScanScope::listedDeviceOf(folder);
    ScanOptions options(ScanScope(folder, device.value_or(0)));
    ScanSession session(ScanRoot::folder(folder), std::move(options), AdaptiveLister::standard(),
                        std::make_shared<SystemScanClock>(), std::nullopt);
    session.start();
    auto outcome = session.result().get();
    if (!outcome) return nullptr;
    return outcome->tree;
}

ExtensionFilterResult filterRoot(const Arguments& arguments, const ScanTree& tree, const FileKindClassifier* kinds,
                                 std::stop_token stop = {}) {
    if (arguments.extension) return ExtensionFilterResult::search(*arguments.extension, tree, std::nullopt, stop);
    return ExtensionFilterResult::search(*arguments.kind, tree, std::nullopt, *kinds, stop);
}

// A tree of `count` nodes: folders of up to 24 items, a quarter of them folders, names with mixed
// extensions (some in capitals) and log-normal sizes, from a fixed seed.
std::shared_ptr<const ScanTree> syntheticTree(int64_t count) {
    static constexpr const char* extensions[] = {"txt", "jpg", "JPG", "png", "mp4", "pdf", "zip", "tar.gz",
                                                 "c",   "h",   "json", "Txt", "mov", "log", "dmg", ""};
    std::mt19937_64 random(42);
    std::lognormal_distribution<double> sizes(9.0, 2.5);
    return SyntheticTree::make("/synthetic", count, [&](RawEntry& entry, int64_t index, bool isFolder) {
        const char* extension = extensions[random() % std::size(extensions)];
        entry.name = (isFolder ? "dir" : "item") + std::to_string(index);
        if (!isFolder && extension[0] != '\0') entry.name += std::string(".") + extension;
        const auto size = isFolder ? 0 : static_cast<uint64_t>(sizes(random));
        entry.logicalSize = entry.dataLength = size;
        entry.allocatedSize = (size + 4095) / 4096 * 4096;
    });
}

// The names below the root, one a line, in a temporary file; its path, or empty on failure.
std::string writeNames(const ScanTree& tree) {
    char path[] = "/tmp/velorin-filter-names-XXXXXX";
    const int descriptor = ::mkstemp(path);
    if (descriptor < 0) return {};
    ::close(descriptor);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (int32_t node = 1; node < tree.nodeCount(); ++node) out << tree.rawName(node) << '\n';
    out.close();
    return out ? path : "";
}

// `grep -ci` over the names: the count it printed, or -1.
int64_t grepCount(const std::string& extension, const std::string& namesFile) {
    std::string pattern;
    for (const char c : extension) {
        if (std::strchr(".[]*^$\\", c)) pattern += '\\';
        pattern += c;
    }
    const std::string command = "grep -ci '\\." + pattern + "$' '" + namesFile + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return -1;
    long long count = -1;
    if (std::fscanf(pipe, "%lld", &count) != 1) count = -1;
    ::pclose(pipe);
    return count;
}

// How long a search takes to return once told to stop, stopped a few milliseconds in.
double cancelMicroseconds(const Arguments& arguments, const ScanTree& tree, const FileKindClassifier* kinds) {
    std::stop_source source;
    std::promise<Clock::time_point> returned;
    std::thread search([&] {
        filterRoot(arguments, tree, kinds, source.get_token());
        returned.set_value(Clock::now());
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    const Clock::time_point asked = Clock::now();
    source.request_stop();
    const Clock::time_point ended = returned.get_future().get();
    search.join();
    return std::max(0.0, std::chrono::duration<double, std::micro>(ended - asked).count());
}

int runSynthetic(const Arguments& arguments, const FileKindClassifier* kinds) {
    const auto tree = syntheticTree(*arguments.synthetic);
    std::vector<double> searches;
    int64_t count = 0;
    if (arguments.kind) {
        for (int round = 0; round < rounds; ++round) {
            const auto start = Clock::now();
            count = filterRoot(arguments, *tree, kinds).totalCount;
            searches.push_back(millisecondsSince(start));
        }
        std::printf("result count=%lld search_ms=%.1f\n", (long long)count, median(searches));
        return 0;
    }
    const std::string namesFile = writeNames(*tree);
    if (namesFile.empty()) {
        std::fprintf(stderr, "velorin-filter: the names could not be written\n");
        return 1;
    }
    const std::string cleaned = ExtensionFilterResult::cleanedExtension(*arguments.extension);
    std::vector<double> greps;
    int64_t grepped = -1;
    for (int round = 0; round < rounds; ++round) {
        auto start = Clock::now();
        count = filterRoot(arguments, *tree, kinds).totalCount;
        searches.push_back(millisecondsSince(start));
        start = Clock::now();
        grepped = grepCount(cleaned, namesFile);
        greps.push_back(millisecondsSince(start));
    }
    ::unlink(namesFile.c_str());
    std::printf("result count=%lld grep_count=%lld search_ms=%.1f grep_ms=%.1f cancel_us=%.0f\n", (long long)count,
                (long long)grepped, median(searches), median(greps), cancelMicroseconds(arguments, *tree, kinds));
    return 0;
}

int runFolder(const Arguments& arguments, const FileKindClassifier* kinds) {
    const auto tree = scanFolder(*arguments.folder);
    if (!tree) {
        std::fprintf(stderr, "velorin-filter: cannot scan %s\n", escaped(*arguments.folder).c_str());
        return 1;
    }
    const auto start = Clock::now();
    const ExtensionFilterResult result = filterRoot(arguments, *tree, kinds);
    const double searchMs = millisecondsSince(start);
    std::printf("heading %s\n", result.heading().toUtf8().constData());
    std::printf("count %s\n", result.countText().toUtf8().constData());
    for (const Sondrel::InsightRow& row : result.rows)
        std::printf("%llu\t%s\n", (unsigned long long)row.size.allocated, escaped(row.path()).c_str());
    std::printf("result count=%lld rows=%zu allocated=%llu search_ms=%.1f\n", (long long)result.totalCount,
                result.rows.size(), (unsigned long long)result.totalAllocated, searchMs);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    tuneAllocatorForScanning();
    QCoreApplication application(argc, argv);
    const auto arguments = parse(argc, argv);
    if (!arguments) {
        std::fputs(usage, stderr);
        return 2;
    }
    const auto kinds = FileKindClassifier::shared();
    if (arguments->kind && !kinds) {
        std::fprintf(stderr, "velorin-filter: the file kinds cannot be read (no resource bundle)\n");
        return 1;
    }
    const int status = arguments->synthetic ? runSynthetic(*arguments, kinds.get()) : runFolder(*arguments, kinds.get());
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) return 1;
    return status;
}
