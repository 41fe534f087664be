#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Tarnwick/model/RawEntry.h"
#include "Tarnwick/scan/base/EntryClassifier.h"
#include "Tarnwick/scan/MaterializationGuard.h"
#include "Tarnwick/scan/MountTable.h"
#include "Tarnwick/scan/PackageDetector.h"
#include "Tarnwick/scan/ScanScope.h"

namespace Tarnwick {

// How one scan runs. Apart from its lister, the engine reads nothing else.
struct ScanOptions {
    using InstallGuard = std::function<std::expected<void, MaterializationGuardError>()>;
    // Examines one path without following a final link; nothing when it cannot. Any thread.
    using StatPath = std::function<std::optional<RawEntry>(const std::string& path)>;

    ScanScope scope;
    // Listing threads; the engine starts at least one whatever this holds.
    int64_t workerCount = 1;
    PackageDetector packageDetector;
    std::shared_ptr<const EntryClassifier> classifier;
    std::shared_ptr<const MountTable> mounts;
    InstallGuard installGuard;
    StatPath statPath;

    // The options of a real scan: the scope given, every other field the live default of the
    // running system. A missing data file or classifier falls back silently, so a scan still runs.
    explicit ScanOptions(ScanScope scope);

    static std::expected<void, MaterializationGuardError> defaultInstallGuard();
    static std::optional<RawEntry> defaultStatPath(const std::string& path);
    // The same, following a final link: what a scan of a root that is a link lists.
    static std::optional<RawEntry> followedStatPath(const std::string& path);

private:
    static std::optional<RawEntry> examined(const std::string& path, bool followLink);
};

} // namespace Tarnwick
