#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Tarnwick/scan/ScanResult.h"
#include "Tarnwick/support/paths/PathRedactor.h"

namespace Sondrel {

class DefaultsStore;

// The application's one diagnostics log: each event becomes one time-stamped line, redacted in the
// rotating files of `directory` and unredacted in memory (the last 500 lines of this run). Writers
// never learn of a failure: a line that cannot reach the disk stays in memory all the same.
//
// Messages and paths are byte strings; names need not be UTF-8.
class DiagnosticsLog {
public:
    using Date = std::chrono::system_clock::time_point;

    static constexpr std::size_t sessionLimit = 500;

    DiagnosticsLog(std::string directory, Tarnwick::PathRedactor redactor, int64_t maxBytes = 5'000'000,
                   int64_t keep = 3, bool insideAppFolders = true);
    virtual ~DiagnosticsLog();
    DiagnosticsLog(const DiagnosticsLog&) = delete;
    DiagnosticsLog& operator=(const DiagnosticsLog&) = delete;

    // Writes to the application's log folder; made on first use.
    static DiagnosticsLog& shared();
    // Lies outside the application's folders, so it keeps lines in memory only.
    static DiagnosticsLog& disabled();
    // The salt under "diagnostics.salt"; an empty or missing one is replaced by a fresh one.
    static std::string storedSalt(DefaultsStore& defaults);

    // Any thread.
    virtual void log(std::string_view message, std::span<const std::string> paths, Date date);
    // One line for the scan, one per issue up to 20, and one counting the rest.
    virtual void logScanSummary(const Tarnwick::ScanResult& result);

    // The files that exist, oldest first.
    std::vector<std::string> logFiles() const;
    // A copy of this run's lines, oldest first.
    std::vector<std::string> session() const;
    const std::string& directory() const { return directory_; }

    // 2024-05-01T09:30:00Z
    static std::string timeStamp(Date date);
    // "diagnostics.log" for 0, "diagnostics.<n>.log" otherwise.
    static std::string fileName(int64_t number);

private:
    void appendToFile(std::string_view line);
    void rotate(int directoryFd);
    int openLogFolder() const;

    std::string directory_;
    Tarnwick::PathRedactor redactor_;
    int64_t maxBytes_;
    int64_t keep_;
    bool insideAppFolders_;
    // Whether the folder lies where the log may write, worked out at the first write (under the lock).
    std::optional<bool> writesFiles_;
    // The log folder, held open between lines; -1 until the first write or after it vanished.
    int folderFd_ = -1;
    mutable std::mutex lock_;
    std::deque<std::string> session_;
};

// The textual form of a listing error: its case name, with the error number for `other` ("other(5)").
std::string listingErrorText(const Tarnwick::ListingError& error);

} // namespace Sondrel
