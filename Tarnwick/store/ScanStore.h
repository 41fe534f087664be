#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "Tarnwick/scan/ScanResult.h"
#include "Tarnwick/scan/ScanRoot.h"
#include "Tarnwick/platform/FileCalls.h"
#include "Tarnwick/store/SavedScanSummary.h"
#include "Tarnwick/store/ScanStoreError.h"
#include "Tarnwick/support/paths/AppDirectories.h"
#include "Tarnwick/support/SystemLog.h"

namespace Tarnwick {

// The saved scans: one file per scanned root, "scan-" + 16 hex digits + ".dscan", in one folder
// inside the application's own folders. A save replaces the root's earlier file in one step and
// survives a power cut; a listing reads only each file's header and metadata. A file whose bytes
// were read and refused is deleted; one that merely could not be read is kept; a name that is not
// a regular file is left alone.
//
// Nothing but the folder and the maximum is kept, and neither changes: one store may serve
// several threads at once, and every call reads the folder afresh.
class ScanStore {
public:
    struct SaveError {
        std::string description;
    };
    struct Listed {
        SavedScanSummary summary;
        std::string fileName;
    };

    // Checks the folder against `folders`, makes it (and missing parents, mode 0700) and removes
    // temporary files an interrupted save left behind (not those a save in progress holds, in this
    // process or another). `maxRoots` below 1 becomes 1.
    static std::expected<ScanStore, ScanStoreError> create(std::string directory, int64_t maxRoots,
                                                           const AppDirectories& folders, SystemLog log,
                                                           FileCalls calls = FileCalls::system());

    const std::string& directory() const { return directory_; }
    int64_t maxRoots() const { return maxRoots_; }

    // Writes the result over its root's file, then prunes. On failure the earlier file stays.
    std::expected<void, SaveError> save(const ScanResult& result) const;
    // The same; a failure is logged ("Couldn't save a scan: ...") and answered with false.
    bool saveOrLog(const ScanResult& result) const;

    // Newest first; scans of the same date in the folder's order.
    std::vector<Listed> list() const;
    std::vector<SavedScanSummary> summaries() const;

    // The root's saved scan, or nothing: no file, a file that cannot be read, one saved for another
    // root (kept), or one refused (logged, deleted).
    std::optional<ScanResult> load(const ScanRoot& root) const;

    // Deletes all but the newest maxRoots saved scans. Failures are ignored.
    void prune() const;
    // Deletes every saved scan and temporary file but those of saves in progress, in the folder's
    // order; stops at the first failure and returns its errno.
    std::expected<void, int> removeAll() const;

    // "scan-" + the first 8 bytes of the SHA-256 of the root's identity key in lower-case hex + ".dscan".
    static std::string fileName(const ScanRoot& root);
    static bool isSavedScanName(std::string_view name);
    static bool isTemporaryName(std::string_view name);

private:
    ScanStore(std::string directory, int64_t maxRoots, SystemLog log, FileCalls calls)
        : directory_(std::move(directory)), maxRoots_(maxRoots), log_(std::move(log)), calls_(std::move(calls)) {}

    std::vector<std::string> names() const;
    std::string pathOf(std::string_view name) const { return directory_ + "/" + std::string(name); }

    std::string directory_;
    int64_t maxRoots_ = 1;
    SystemLog log_;
    FileCalls calls_;
};

} // namespace Tarnwick
