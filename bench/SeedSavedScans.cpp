// seed-saved-scans: fills the application's saved-scan folder with generated scans, so that opening
// and launching can be measured against a known store.
//
//   seed-saved-scans --nodes N [--count K] [--root-prefix PATH] [--settings]
//
// Saves K (default 1) folder scans of N nodes each through the store, with the roots
// PATH/scan-1 … PATH/scan-K (default "/synthetic"), the newest first. The store is the application's:
// "Scans" under $XDG_DATA_HOME/Sondrel. --settings also stores settings with the first-run flow
// completed and "openLastScanAtLaunch" off. Prints one `seeded …` line.
#include <charconv>
#include <chrono>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include <QCoreApplication>

#include "Sondrel/model/base/AppSettings.h"
#include "Sondrel/model/base/QSettingsDefaultsStore.h"
#include "SyntheticTree.h"
#include "Tarnwick/store/ScanStore.h"
#include "Tarnwick/support/paths/AppDirectories.h"
#include "Tarnwick/support/SystemLog.h"

namespace {

std::optional<int64_t> number(std::string_view text) {
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 1) return std::nullopt;
    return value;
}

std::shared_ptr<const Tarnwick::ScanTree> generated(const std::string& root, int64_t nodes, uint64_t seed) {
    std::mt19937_64 random(seed);
    std::lognormal_distribution<double> sizes(9.0, 2.5);
    return SyntheticTree::make(root, nodes, [&](Tarnwick::RawEntry& entry, int64_t index, bool isFolder) {
        entry.name = (isFolder ? "folder-" : "document-") + std::to_string(index) + (isFolder ? "" : ".pdf");
        const auto size = isFolder ? 0 : static_cast<uint64_t>(sizes(random));
        entry.logicalSize = entry.dataLength = size;
        entry.allocatedSize = (size + 4095) / 4096 * 4096;
        entry.modified = {1'400'000'000 + int64_t(random() % 315'360'000), 0};
    });
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    int64_t nodes = 0;
    int64_t count = 1;
    std::string prefix = "/synthetic";
    bool settings = false;
    for (int index = 1; index < argc; ++index) {
        const std::string_view argument = argv[index];
        const bool hasValue = index + 1 < argc;
        if (argument == "--nodes" && hasValue) {
            nodes = number(argv[++index]).value_or(0);
        } else if (argument == "--count" && hasValue) {
            count = number(argv[++index]).value_or(0);
        } else if (argument == "--root-prefix" && hasValue) {
            prefix = argv[++index];
        } else if (argument == "--settings") {
            settings = true;
        } else {
            std::fprintf(stderr, "usage: seed-saved-scans --nodes N [--count K] [--root-prefix PATH] [--settings]\n");
            return 2;
        }
    }
    if (nodes < 1 || count < 1) {
        std::fprintf(stderr, "seed-saved-scans: --nodes and --count need whole numbers above 0\n");
        return 2;
    }
    const Tarnwick::AppDirectories folders = Tarnwick::AppDirectories::current();
    auto store = Tarnwick::ScanStore::create(folders.applicationSupport() + "/Scans", 10, folders,
                                             Tarnwick::SystemLog::standardError("Tarnwick", "ScanStore"));
    if (!store) {
        std::fprintf(stderr, "seed-saved-scans: cannot make the store under %s\n", folders.applicationSupport().c_str());
        return 1;
    }
    const auto now = std::chrono::system_clock::now();
    for (int64_t scan = count; scan >= 1; --scan) {
        Tarnwick::ScanResult result;
        const std::string root = prefix + "/scan-" + std::to_string(scan);
        result.root = Tarnwick::ScanRoot::folder(root);
        result.tree = generated(root, nodes, static_cast<uint64_t>(scan));
        result.completed = true;
        // The first root is the newest.
        result.scannedAt = std::chrono::time_point_cast<std::chrono::system_clock::duration>(now - std::chrono::minutes(scan));
        if (!store->saveOrLog(result)) return 1;
    }
    if (settings) {
        Sondrel::AppSettings values;
        values.onboardingCompleted = true;
        values.openLastScan = false;
        Sondrel::QSettingsDefaultsStore defaults;
        values.save(defaults);
        defaults.sync();
    }
    std::printf("seeded scans=%lld nodes=%lld store=%s\n", static_cast<long long>(count), static_cast<long long>(nodes),
                store->directory().c_str());
    return 0;
}
