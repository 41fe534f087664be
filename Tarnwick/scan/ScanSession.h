#pragma once

#include <chrono>
#include <expected>
#include <future>
#include <memory>
#include <optional>
#include <string>

#include "Tarnwick/model/ScanTree.h"
#include "Tarnwick/scan/DirectoryLister.h"
#include "Tarnwick/scan/ProgressPump.h"
#include "Tarnwick/scan/ScanClock.h"
#include "Tarnwick/scan/ScanFailure.h"
#include "Tarnwick/scan/ScanOptions.h"
#include "Tarnwick/scan/ScanResult.h"
#include "Tarnwick/scan/ScanRoot.h"

namespace Tarnwick {

// Runs one scan of one root from start to result, and rescans of single folders of a result.
// Its operations run one at a time on the session's own thread (a strand); callers of the
// immediate operations wait their turn, and the asynchronous ones hand back a future. A started
// session lives until its scan has ended, even when its owner lets go of it.
class ScanSession {
public:
    using Outcome = std::expected<ScanResult, ScanFailure>;

    ScanSession(ScanRoot root, ScanOptions options, std::shared_ptr<const DirectoryLister> lister,
                std::shared_ptr<const ScanClock> clock, std::optional<uint64_t> volumeUsedBytes);
    ~ScanSession();

    ScanSession(const ScanSession&) = delete;
    ScanSession& operator=(const ScanSession&) = delete;

    // The progress stream: only the newest unread value is kept; it ends when the scan ends.
    // Reading it does not start the scan.
    std::shared_ptr<ProgressChannel> progress() const;

    // Starts the scan once; later calls do nothing.
    void start();
    // Pause and resume publish a value at once; cancel ends the scan (and any rescan) soon after, with a result
    // whose completed flag is false.
    void pause();
    void resume();
    void cancel();

    // The tree built so far (the result's tree after the end). Starts the scan.
    std::future<std::shared_ptr<const ScanTree>> snapshot();
    // The result or the failure; the same for every caller, in the order they asked. Starts the scan.
    std::future<Outcome> result();
    // Waits until no thread of the scan or of its rescans is left and what they handed over has
    // run, or until the time is up; says whether they have all left. A scan that has ended may
    // still have workers inside the lister (a listing stuck on a dead network mount): an
    // application waits here, after cancelling and taking the result, before it exits.
    bool waitUntilThreadsLeft(std::chrono::nanoseconds timeout);

    // A new result in which the folder's subtree is scanned again. Needs no start and leaves the
    // session's own scan untouched.
    std::future<Outcome> rescan(const std::string& folderPath, ScanResult result);

private:
    struct Core;
    std::shared_ptr<Core> core_;
};

} // namespace Tarnwick
