#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Tarnwick/model/CloneKey.h"
#include "Tarnwick/model/values/FileIdentity.h"
#include "Tarnwick/model/values/ItemCategory.h"
#include "Tarnwick/model/ScanTree.h"
#include "Tarnwick/model/ScanTreeBuilder.h"
#include "Tarnwick/model/TreePreview.h"
#include "Tarnwick/scan/DirectoryLister.h"
#include "Tarnwick/scan/EngineStats.h"
#include "Tarnwick/scan/FolderHandle.h"
#include "Tarnwick/scan/ScanControl.h"
#include "Tarnwick/scan/ScanFailure.h"
#include "Tarnwick/scan/ScanIssue.h"
#include "Tarnwick/scan/ScanOptions.h"
#include "Tarnwick/support/ThreadLauncher.h"

namespace Tarnwick {

// What a finished walk hands back.
struct EngineOutput {
    std::shared_ptr<const ScanTree> tree;
    std::vector<ScanIssue> issues;
    // False when the walk was cancelled or cut short because the device went away.
    bool completed = false;
};

// Walks everything a scope allows below its root into one tree. Worker threads list folders and
// make every per-entry decision, outside every lock; the thread that calls run (the builder
// thread) merges their listings in batches, queues the subfolders and keeps the totals. Run once.
//
// Workers take folders (a few at a time while many wait) under one lock and hand listings back
// through a slot of their own, so that they rarely wait for each other or for the builder. The
// builder sleeps between batches and is woken only when it is needed soon: few folders left to
// list and a listing that queues more, many listings waiting, or a request. A worker that finds
// nothing queued goes on into the first subfolder of the folder it just listed, so that a narrow,
// deep tree does not wait for the builder at every level; the subfolders it goes into have passed
// every decision the builder's would (scope, mount points, packages), as all listed folders have.
//
// After a cancelled or cut-short walk, workers still listing are not waited for when run returns:
// each holds the engine (and so the lister and the control) until it leaves, and a listing that
// finishes after the end is thrown away. After a complete walk they are joined.
class ScanEngine final : public PreviewSource, public std::enable_shared_from_this<ScanEngine> {
public:
    struct WorkItem {
        // The node of a folder that its parent's worker lists itself is not known to that worker:
        // it is the node the builder gives the first folder of the worker's previous listing.
        static constexpr int32_t nodeOfClaimedFolder = -1;

        int32_t node = 0;
        std::string path;
        std::optional<ItemCategory> inherited;
        // An open folder above this one, and where in `path` the way down from it begins; the
        // root has none and is opened by its path.
        std::shared_ptr<const FolderHandle> base;
        uint32_t belowBase = 0;
    };

    // A folder's entries with every per-entry decision made: what is kept, with which flags and
    // category, and the paths of the subfolders to list next. Made by the worker that listed it,
    // so that the builder thread only appends, counts and queues.
    struct PreparedListing {
        // The kept entries as the builder stores them.
        ScanTreeBuilder::ListingColumns kept;
        // One per kept directory that is to be listed, in entry order.
        std::vector<std::string> folderPaths;
        // The kept entry of the first of `folderPaths`.
        size_t firstFolderEntry = 0;
        // The worker that prepared it lists the first of `folderPaths` itself, next, instead of
        // leaving it to be queued: a chain of folders then costs no wake-up per level.
        bool listsFirstFolder = false;
        std::vector<ListedEntry::Failed> failed;
        // The folder, kept open when folders below it are to be listed and the budget of open
        // folders allows (always for the root).
        std::shared_ptr<const FolderHandle> handle;
    };

    struct Listing {
        WorkItem item;
        std::expected<PreparedListing, ListingError> result;
        // The worker that prepared it, and that frees or reuses it once merged: memory goes back
        // to the allocator it came from, without contending with other threads.
        size_t worker = 0;
    };

    using SnapshotReply = std::function<void(std::shared_ptr<const ScanTree>)>;
    using Result = std::expected<EngineOutput, ScanFailure>;

    // Its threads are started by `threads`, which counts them until they have left.
    static std::shared_ptr<ScanEngine> create(std::shared_ptr<const DirectoryLister> lister, ScanOptions options,
                                              std::shared_ptr<ThreadLauncher> threads = nullptr);
    ~ScanEngine() override;

    ScanEngine(const ScanEngine&) = delete;
    ScanEngine& operator=(const ScanEngine&) = delete;

    // Runs the whole scan on the calling thread and reports totals to `progress`: once when the
    // root is queued, after every batch, and once after the tree is finished.
    Result run(const std::shared_ptr<ScanControl>& control, ProgressReceiver& progress);
    // The same walk without reports.
    Result run(const std::shared_ptr<ScanControl>& control);

    // Answered exactly once: by the builder thread after its next batch, or at once (on the
    // calling thread) when the walk has finished. Replies run outside the engine's lock.
    void preview(int64_t maxItemsPerLevel, PreviewReply reply) override;
    // Of the final tree, made once for each size asked for, however many ask.
    TreePreview previewOfFinished(const ScanTree& tree, int64_t maxItemsPerLevel) override;
    void snapshot(SnapshotReply reply);

    // Waiting forms of the two requests.
    TreePreview waitForPreview(int64_t maxItemsPerLevel);
    std::shared_ptr<const ScanTree> waitForSnapshot();

private:
    struct Request {
        int64_t maxItemsPerLevel = 0; // preview only
        PreviewReply previewReply;
        SnapshotReply snapshotReply;
    };

    ScanEngine(std::shared_ptr<const DirectoryLister> lister, ScanOptions options,
               std::shared_ptr<ThreadLauncher> threads);

    Result runScan(const std::shared_ptr<ScanControl>& control, ProgressReceiver* progress);
    Result walk(const std::shared_ptr<ScanControl>& control, ProgressReceiver* progress);
    void prepareMounts();
    void setUpRoot(int32_t device, uint64_t inode, FileTimestamp modified);
    void workRootCategory();
    // Starts the workers; when not even all of them can be started, stops those that were and
    // gives the error number of the failure.
    std::optional<int> startWorkers(int64_t count);
    // Ends a walk that cannot go on (a thread or memory could not be had): workers stop, waiting
    // requests are answered from the root alone, and the run fails with this error number.
    Result abandon(int errorNumber);
    // The root's identity: that of the folder a link at the root leads to, which the scan lists.
    std::optional<RawEntry> examinedRoot() const;
    static int64_t openFolderBudget();
    void workerLoop(size_t slot);
    // Under workMutex_: moves the next folders (one, or a few while many wait) into `taken`.
    void takeWork(std::vector<WorkItem>& taken);
    // Puts taken folders from `from` on back at the front of the queue (the scan was paused).
    void giveBack(std::vector<WorkItem>& taken, size_t from);
    void reclaimSpent(size_t slot, std::vector<PreparedListing>& reusable);
    // What a worker keeps from folder to folder, so that listing the next one allocates little.
    struct WorkerRoom {
        // Merged listings given back.
        std::vector<PreparedListing> reusable;
        // The entries of the last listing and their names' room.
        ListedEntries listed;
        // Where entry paths are built.
        std::string path;
    };
    // Gives the folder below that the worker is to list next itself, when it may descend and
    // takes one (see claimedFolder).
    std::optional<WorkItem> listFolder(WorkItem item, size_t slot, WorkerRoom& room, bool mayDescend);
    // The first folder of `prepared` to be listed by this worker next, when nothing is queued for
    // idle workers to take instead; marks `prepared` so that the builder does not queue it.
    std::optional<WorkItem> claimedFolder(const WorkItem& folder, PreparedListing& prepared) const;
    // Keeps `opened` for the folders below it when the budget allows.
    std::shared_ptr<const FolderHandle> keptOpen(std::shared_ptr<const FolderHandle> opened, bool isRoot) const;

    // Waits for finished listings or requests and takes them all; says whether the scan was cancelled.
    // Listings are let to gather for a moment while enough folders wait to keep the workers busy.
    enum class BatchEnd { goOn, cancelled };
    BatchEnd takeBatch(std::vector<Listing>& batch, std::vector<Request>& requests);
    // Fills `prepared`, which is empty but may hold room from an earlier listing; entry paths are
    // built in `path`.
    void prepare(const WorkItem& folder, std::span<ListedEntry> entries, PreparedListing& prepared,
                 std::string& path) const;
    void mergeListing(Listing& listing, std::vector<WorkItem>& produced);
    void mergeEntries(Listing& listing, std::vector<WorkItem>& produced);
    bool handleFailedListing(const Listing& listing);
    void countFile(const ScanTreeBuilder::ListingColumns& entries, size_t index, const uint64_t* cloneID,
                   std::string_view folderPath);
    void offerBiggest(std::string_view name, std::string_view folderPath, SizePair size, ItemCategory category);

    // Queues new folders and wakes idle workers. Merged listings, when given, are handed to the
    // workers to free, which keeps that work off the builder thread.
    void pushWork(std::vector<WorkItem>& items, std::vector<Listing>* merged = nullptr);
    void returnSpent(std::vector<Listing>& merged);
    // Stops the workers and drops what they have not handed over or what was not merged yet.
    void stopWorkers();
    void joinWorkers();
    // Whether the builder thread should be woken for this many listings waiting now.
    bool builderNeededSoon(size_t listingsWaiting) const;
    // Whether merging the listing queues folders for other workers.
    static bool queuesFolders(const Listing& listing);
    // Moves every handed-over listing into `batch`.
    void collectHandedOver(std::vector<Listing>& batch);
    // Gives a worker's listing to the builder thread; once the walk has stopped it is left to the caller.
    void handOver(Listing&& listing);
    void answer(std::vector<Request>& requests);
    void answerFromTree(std::vector<Request>& requests, const std::shared_ptr<const ScanTree>& tree);
    void finish(std::shared_ptr<const ScanTree> tree);
    std::shared_ptr<const ScanTree> rootOnlyTree() const;
    int32_t smallestAllowedDevice() const;
    void report(ProgressReceiver* progress) const;

    const std::shared_ptr<const DirectoryLister> lister_;
    const ScanOptions options_;
    const std::shared_ptr<ThreadLauncher> threads_;

    // Guarded by workMutex_: the folders waiting to be listed and what the workers are to free.
    // Workers wait on workersWake_.
    std::mutex workMutex_;
    std::condition_variable workersWake_;
    std::deque<WorkItem> work_;
    // Changed under workMutex_; read without it as hints.
    std::atomic<size_t> idleWorkers_ = 0;
    std::atomic<size_t> queuedWork_ = 0;

    // Per worker: merged listings waiting for it to free or reuse them, under their own lock.
    struct SpentListings {
        std::mutex mutex;
        std::vector<Listing> listings;
    };
    std::vector<std::unique_ptr<SpentListings>> spent_; // filled before the workers start

    // Per worker: listings handed over to the builder thread, under their own lock, so that
    // workers never wait for each other to hand over.
    struct HandedOver {
        std::mutex mutex;
        std::vector<Listing> listings;
    };
    std::vector<std::unique_ptr<HandedOver>> handedOver_; // filled before the workers start
    // How many listings all of them hold, and how many of those queue folders when merged;
    // changed under the lock of the one that changes.
    std::atomic<size_t> listingsWaiting_ = 0;
    std::atomic<size_t> queueingListingsWaiting_ = 0;

    // Guarded by resultsMutex_: requests and the finished tree. The builder thread waits on
    // builderWake_ and says so in builderWaiting_ (set under the lock, read without it).
    std::mutex resultsMutex_;
    std::condition_variable builderWake_;
    std::vector<Request> requests_;
    std::atomic<bool> builderWaiting_ = false;
    // A worker could not hand a listing over for want of memory.
    std::atomic<bool> starved_ = false;
    std::shared_ptr<const ScanTree> finalTree_;

    // The final tree's preview, made on first need and kept for every later request: a large
    // tree's preview is costly, and the end of a scan asks for it more than once.
    std::mutex finalPreviewMutex_;
    std::optional<std::pair<int64_t, TreePreview>> finalPreview_;

    // Set while both locks are held; read under either.
    std::atomic<bool> stopping_ = false;
    std::shared_ptr<ScanControl> control_; // set before the workers start
    std::vector<std::thread> workers_;
    size_t workerCount_ = 0;

    // Set before the workers start and only read after that, by the workers too.
    std::vector<std::string> exclusions_;
    std::unordered_map<std::string, int32_t> mountDevices_;
    std::unordered_set<std::string> shadowedMounts_;

    // How many folders are kept open for the folders below them, and how many may be: a
    // descriptor each, within a share of what the process may open.
    std::shared_ptr<std::atomic<int64_t>> openFolders_ = std::make_shared<std::atomic<int64_t>>(0);
    int64_t openFolderBudget_ = 0;

    // The builder thread's own.
    std::unique_ptr<ScanTreeBuilder> builder_;
    // Folders queued and not merged yet: at the end, those left were not listed in full.
    std::unordered_set<int32_t> unmerged_;
    std::vector<std::vector<Listing>> returning_; // per worker, reused between batches
    // Per worker: the node of the folder it lists itself after its last merged listing.
    std::vector<int32_t> claimedNodes_;
    std::vector<ScanIssue> issues_;
    EngineStats stats_;
    // The root folder, open: the way down to a folder whose parent was not kept open starts here.
    std::shared_ptr<const FolderHandle> rootHandle_;
    // Multi-link files already offered to the biggest finds.
    std::unordered_set<FileIdentity> seenLinks_;
    std::unordered_set<CloneKey> seenClones_;
    std::optional<ItemCategory> rootCategory_;
};

} // namespace Tarnwick
