#include "Tarnwick/scan/ScanEngine.h"

#include <algorithm>
#include <chrono>
#include <future>
#include <system_error>

#include <malloc.h>
#include <sys/resource.h>

#include "Tarnwick/model/PathJoin.h"
#include "Tarnwick/platform/ThreadName.h"
#include "Tarnwick/platform/ThreadPriority.h"
#include "Tarnwick/scan/base/PathNormalization.h"
#include "Tarnwick/scan/ScanMounts.h"
#include "Tarnwick/support/CpuRelax.h"
#include "Tarnwick/support/RunAside.h"
#include "Tarnwick/text/Utf8.h"

namespace Tarnwick {

namespace {

constexpr int maxBiggestFinds = 4;
constexpr size_t eagerPushSize = 256;
// While enough folders wait to keep every worker busy, listings gather this long or up to this
// many before the builder thread merges them: fewer, larger batches, fewer wake-ups.
constexpr auto gatherFor = std::chrono::milliseconds(1);
constexpr size_t fullBatch = 64;
constexpr size_t maxTakenAtOnce = 8;
// A worker keeps the room of a few merged listings for its next ones, unless they were large.
constexpr size_t keptForReuse = 16;
constexpr size_t largestReused = 1024;
// The listing threads' nice value, above that of the merging thread and of the window.
constexpr int workerNiceness = 5;

// What a worker's claimed folder resolves to when the builder could not append it (the tree is
// full): its listing, and those of the folders below it that the worker went on into, are dropped.
constexpr int32_t droppedClaimedFolder = -2;

// Developer is strongest, then apps, then system; every other category ties.
int strength(ItemCategory category) {
    switch (category) {
    case ItemCategory::developer: return 0;
    case ItemCategory::apps: return 1;
    case ItemCategory::system: return 2;
    default: return 3;
    }
}

std::optional<ItemCategory> combined(std::optional<ItemCategory> inherited, std::optional<ItemCategory> found) {
    if (!found) return inherited;
    if (!inherited) return found;
    return strength(*inherited) < strength(*found) ? inherited : found;
}

bool isDirectory(const RawEntry& entry) { return entry.kind == EntryKind::directory; }

// The engine's lock is only ever held for a moment, so a thread that finds it taken tries again
// briefly before it sleeps: going to sleep and being woken cost more than the wait.
void lockSoon(std::unique_lock<std::mutex>& lock) {
    constexpr int attempts = 64;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        if (lock.try_lock()) return;
        cpuRelax();
    }
    lock.lock();
}

std::vector<std::string_view> pathPieces(std::string_view path) {
    std::vector<std::string_view> pieces;
    size_t start = 0;
    while (start < path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        if (end > start) pieces.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

} // namespace

std::shared_ptr<ScanEngine> ScanEngine::create(std::shared_ptr<const DirectoryLister> lister, ScanOptions options,
                                               std::shared_ptr<ThreadLauncher> threads) {
    if (!threads) threads = std::make_shared<ThreadLauncher>();
    return std::shared_ptr<ScanEngine>(new ScanEngine(std::move(lister), std::move(options), std::move(threads)));
}

ScanEngine::ScanEngine(std::shared_ptr<const DirectoryLister> lister, ScanOptions options,
                       std::shared_ptr<ThreadLauncher> threads)
    : lister_(std::move(lister)), options_(std::move(options)), threads_(std::move(threads)) {}

ScanEngine::~ScanEngine() { joinWorkers(); }

void ScanEngine::joinWorkers() {
    // The last worker to let go of the engine may be the thread running its destructor.
    for (std::thread& worker : workers_) {
        if (worker.get_id() == std::this_thread::get_id()) {
            worker.detach();
        } else if (worker.joinable()) {
            worker.join();
        }
    }
}

ScanEngine::Result ScanEngine::run(const std::shared_ptr<ScanControl>& control, ProgressReceiver& progress) {
    return runScan(control, &progress);
}

ScanEngine::Result ScanEngine::run(const std::shared_ptr<ScanControl>& control) { return runScan(control, nullptr); }

ScanEngine::Result ScanEngine::runScan(const std::shared_ptr<ScanControl>& control, ProgressReceiver* progress) {
    try {
        return walk(control, progress);
    } catch (const std::bad_alloc&) {
        return abandon(ENOMEM);
    }
}

ScanEngine::Result ScanEngine::abandon(int errorNumber) {
    stopWorkers();
    // Room is short: what the walk built goes first, so that the root alone can be made.
    builder_.reset();
    unmerged_ = {};
    seenLinks_ = {};
    seenClones_ = {};
    rootHandle_.reset();
    finish(rootOnlyTree());
    return std::unexpected(ScanFailure::rootUnavailable(ListingError::other(errorNumber)));
}

std::optional<RawEntry> ScanEngine::examinedRoot() const {
    std::optional<RawEntry> root = options_.statPath(options_.scope.rootPath);
    // The existence test is the link's own; the folder listed is the one it leads to.
    if (root && root->kind == EntryKind::symlink) {
        if (auto target = ScanOptions::followedStatPath(options_.scope.rootPath)) return target;
    }
    return root;
}

ScanEngine::Result ScanEngine::walk(const std::shared_ptr<ScanControl>& control, ProgressReceiver* progress) {
    if (auto installed = options_.installGuard(); !installed) {
        finish(rootOnlyTree());
        return std::unexpected(ScanFailure::materializationGuard(installed.error().errorNumber));
    }
    // A scope that allows no device would list the root and keep none of its children: an almost
    // empty tree that looks complete. That is no scan.
    if (options_.scope.allowedDevices.empty()) {
        finish(rootOnlyTree());
        return std::unexpected(ScanFailure::rootUnavailable(ListingError::deviceGone()));
    }

    const std::optional<RawEntry> root = examinedRoot();
    if (root) {
        setUpRoot(root->identity.device, root->identity.inode, root->modified);
    } else {
        setUpRoot(smallestAllowedDevice(), 0, FileTimestamp());
    }
    exclusions_ = options_.scope.normalizedExclusions();
    prepareMounts();
    stats_.folders = 1;
    workRootCategory();

    control_ = control;
    std::weak_ptr<ScanEngine> weakSelf = weak_from_this();
    control->addObserver([weakSelf] {
        if (auto self = weakSelf.lock()) {
            { std::lock_guard guard(self->workMutex_); }
            self->workersWake_.notify_all();
            { std::lock_guard guard(self->resultsMutex_); }
            self->builderWake_.notify_all();
        }
    });
    if (const auto failed = startWorkers(std::max<int64_t>(1, options_.workerCount))) return abandon(*failed);

    std::vector<WorkItem> rootItem;
    rootItem.push_back(WorkItem{0, options_.scope.rootPath, rootCategory_, nullptr, 0});
    pushWork(rootItem);
    report(progress);

    bool completed = true;
    std::vector<Listing> batch;
    std::vector<Request> requests;
    std::vector<WorkItem> produced;
    while (completed && !unmerged_.empty()) {
        batch.clear();
        requests.clear();
        const BatchEnd end = takeBatch(batch, requests);
        if (starved_.load()) {
            answerFromTree(requests, rootOnlyTree());
            return abandon(ENOMEM);
        }
        if (end == BatchEnd::cancelled) {
            answer(requests);
            completed = false;
            break;
        }
        produced.clear();
        bool endedEarly = false;
        for (Listing& listing : batch) {
            if (listing.item.node == WorkItem::nodeOfClaimedFolder) {
                listing.item.node = claimedNodes_[listing.worker];
                if (listing.item.node == droppedClaimedFolder) continue;
            }
            if (listing.item.node == 0 && !listing.result) {
                const ListingError error = listing.result.error();
                stopWorkers();
                auto tree = rootOnlyTree();
                finish(tree);
                answerFromTree(requests, tree);
                return std::unexpected(ScanFailure::rootUnavailable(error));
            }
            // Left unmerged, so marked incomplete with the rest at the end.
            if (endedEarly) continue;
            unmerged_.erase(listing.item.node);
            stats_.currentPath = listing.item.path;
            if (listing.result) {
                mergeListing(listing, produced);
                // Idle workers get the new folders at once instead of after the whole batch.
                if (!produced.empty() && (idleWorkers_.load(std::memory_order_relaxed) > 0 ||
                                          produced.size() >= eagerPushSize)) {
                    pushWork(produced);
                    produced.clear();
                }
            } else if (!handleFailedListing(listing)) {
                endedEarly = true;
            }
        }
        pushWork(produced, &batch);
        report(progress);
        answer(requests);
        if (endedEarly) completed = false;
    }

    stopWorkers();
    // With every folder merged no worker is listing, so none is left behind holding the engine.
    // The workers' heaps keep memory their listings no longer use; it goes back while finishing
    // starts, before finishing needs the room of a whole tree.
    std::future<void> workersGone = runAside([this, joining = unmerged_.empty()] {
        if (joining) joinWorkers();
        malloc_trim(0);
    });
    for (const int32_t node : unmerged_) builder_->mark(node, NodeFlags::incomplete);
    unmerged_ = {};
    rootHandle_.reset();
    // Nothing reads the builder after this: finishing may take its columns over.
    seenLinks_ = {};
    seenClones_ = {};
    auto tree = std::make_shared<const ScanTree>(std::move(*builder_));
    builder_.reset();
    waitFor(workersGone);
    finish(tree);
    report(progress);
    return EngineOutput{std::move(tree), std::move(issues_), completed};
}

void ScanEngine::setUpRoot(int32_t device, uint64_t inode, FileTimestamp modified) {
    builder_ = std::make_unique<ScanTreeBuilder>(options_.scope.rootPath, device, inode, modified);
}

void ScanEngine::prepareMounts() {
    if (!options_.mounts) return;
    ScanMounts mounts = ScanMounts::of(options_.mounts->mounts(), options_.scope, exclusions_);
    mountDevices_ = std::move(mounts.devices);
    shadowedMounts_ = std::move(mounts.shadowed);
}

// The root's own category and package flag come from the folders above it.
void ScanEngine::workRootCategory() {
    const std::vector<std::string_view> pieces = pathPieces(options_.scope.rootPath);
    std::string pathSoFar = "/";
    std::optional<ItemCategory> category;
    bool isPackage = false;
    for (std::string_view piece : pieces) {
        const std::string path = joinPath(pathSoFar, piece);
        isPackage = options_.packageDetector.isPackage(piece);
        std::vector<std::string> names;
        SiblingNames siblings;
        if (options_.classifier->needsSiblingNames(piece)) {
            if (auto listed = lister_->list(pathSoFar, FinalLink::follow)) {
                for (const ListedEntry& entry : *listed) {
                    if (const RawEntry* raw = entry.raw()) names.push_back(raw->name);
                }
            }
            for (const std::string& name : names) siblings.insert(name);
        }
        category = combined(category, options_.classifier->category(path, piece, true, isPackage, siblings));
        pathSoFar = path;
    }
    rootCategory_ = category;
    if (isPackage) builder_->mark(0, NodeFlags::package);
    if (category) builder_->setRootOwnCategory(*category);
}

// Folders kept open for the folders below them take a share of the descriptors the process may
// open; past it, folders are reached from the root without following links.
int64_t ScanEngine::openFolderBudget() {
    constexpr int64_t most = 16384;
    rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return most;
    return std::clamp<int64_t>(static_cast<int64_t>(limit.rlim_cur / 4), 0, most);
}

std::optional<int> ScanEngine::startWorkers(int64_t count) {
    openFolderBudget_ = openFolderBudget();
    spent_.reserve(size_t(count));
    handedOver_.reserve(size_t(count));
    for (int64_t i = 0; i < count; ++i) {
        spent_.push_back(std::make_unique<SpentListings>());
        handedOver_.push_back(std::make_unique<HandedOver>());
    }
    workerCount_ = size_t(count);
    claimedNodes_.assign(size_t(count), droppedClaimedFolder);
    workers_.reserve(size_t(count));
    for (int64_t i = 0; i < count; ++i) {
        try {
            workers_.push_back(
                threads_->launch([self = shared_from_this(), slot = size_t(i)] { self->workerLoop(slot); }));
        } catch (const std::system_error& error) {
            return error.code().value() != 0 ? error.code().value() : EAGAIN;
        }
    }
    return std::nullopt;
}

void ScanEngine::workerLoop(size_t slot) {
    nameCurrentThread("Tarnwick scan worker");
    // There are as many listing threads as processors: they yield to the one merging thread, which
    // every listing waits on, and to the window that shows the scan.
    lowerCurrentThreadPriority(workerNiceness);
    std::vector<WorkItem> taken;
    WorkerRoom room;
    std::unique_lock lock(workMutex_);
    while (!stopping_) {
        if (work_.empty() || control_->isPaused()) {
            ++idleWorkers_;
            workersWake_.wait(lock);
            --idleWorkers_;
            continue;
        }
        takeWork(taken);
        // Wakes pass from worker to worker while folders wait, so the builder thread wakes one.
        const bool wakeAnother = !work_.empty() && idleWorkers_.load(std::memory_order_relaxed) > 0;
        lock.unlock();
        if (wakeAnother) workersWake_.notify_one();
        reclaimSpent(slot, room.reusable);
        for (size_t index = 0; index < taken.size() && !stopping_; ++index) {
            if (control_->isPaused()) {
                giveBack(taken, index);
                break;
            }
            try {
                // Only a worker that holds no other folder goes on down, so none waits behind it.
                std::optional<WorkItem> next = listFolder(std::move(taken[index]), slot, room, index + 1 == taken.size());
                // A claimed folder is listed even when a pause came meanwhile: its parent's listing
                // was handed over without it, and the builder waits for it.
                while (next && !stopping_) {
                    reclaimSpent(slot, room.reusable);
                    next = listFolder(std::move(*next), slot, room, true);
                }
            } catch (const std::bad_alloc&) {
                // Not even the listing's hand-over could be had: the folder would never be
                // merged, so the walk is ended instead of waiting for it.
                starved_.store(true);
                { std::lock_guard guard(resultsMutex_); }
                builderWake_.notify_all();
            }
        }
        taken.clear();
        lockSoon(lock);
    }
}

void ScanEngine::takeWork(std::vector<WorkItem>& taken) {
    // While many folders wait, a worker takes a few at once: fewer trips through the lock.
    const size_t share = work_.size() / (2 * workerCount_);
    const size_t count = std::clamp<size_t>(share, 1, maxTakenAtOnce);
    // First in, first out: folders are listed roughly level by level.
    for (size_t i = 0; i < count; ++i) {
        taken.push_back(std::move(work_.front()));
        work_.pop_front();
    }
    queuedWork_.store(work_.size(), std::memory_order_relaxed);
}

void ScanEngine::giveBack(std::vector<WorkItem>& taken, size_t from) {
    {
        std::unique_lock lock(workMutex_, std::defer_lock);
        lockSoon(lock);
        work_.insert(work_.begin(), std::make_move_iterator(taken.begin() + std::ptrdiff_t(from)),
                     std::make_move_iterator(taken.end()));
        queuedWork_.store(work_.size(), std::memory_order_relaxed);
    }
    workersWake_.notify_one();
}

// Frees the merged listings the builder gave back, keeping the room of a few for the next ones.
void ScanEngine::reclaimSpent(size_t slot, std::vector<PreparedListing>& reusable) {
    std::vector<Listing> spent;
    {
        SpentListings& mine = *spent_[slot];
        std::lock_guard guard(mine.mutex);
        spent.swap(mine.listings);
    }
    for (Listing& listing : spent) {
        const bool keep =
            listing.result && reusable.size() < keptForReuse && listing.result->kept.size() <= largestReused;
        if (!keep) continue;
        PreparedListing& room = reusable.emplace_back(std::move(*listing.result));
        room.kept.clear();
        room.folderPaths.clear();
        room.listsFirstFolder = false;
        room.failed.clear();
        room.handle.reset();
    }
}

std::optional<ScanEngine::WorkItem> ScanEngine::listFolder(WorkItem item, size_t slot, WorkerRoom& room,
                                                          bool mayDescend) {
    // The room of an unusually large folder's entries is not kept.
    constexpr size_t largestRoomKept = 4096;
    ListedEntries& listed = room.listed;
    std::vector<PreparedListing>& reusable = room.reusable;
    std::expected<PreparedListing, ListingError> result = std::unexpected(ListingError::vanished());
    std::optional<WorkItem> next;
    try {
        // Only the root may be reached through a symbolic link.
        const FolderLocation where{item.path, item.base, std::string_view(item.path).substr(item.belowBase),
                                   item.node == 0 ? FinalLink::follow : FinalLink::refuse};
        std::shared_ptr<const FolderHandle> opened;
        const auto outcome = lister_->listAt(where, listed, &opened);
        if (outcome) {
            PreparedListing prepared;
            if (!reusable.empty()) {
                prepared = std::move(reusable.back());
                reusable.pop_back();
            }
            prepare(item, listed.entries(), prepared, room.path);
            if (opened && !prepared.folderPaths.empty()) prepared.handle = keptOpen(std::move(opened), item.node == 0);
            if (mayDescend) next = claimedFolder(item, prepared);
            result = std::move(prepared);
        } else {
            result = std::unexpected(outcome.error());
        }
    } catch (const std::bad_alloc&) {
        // Memory ran out for this folder: it is recorded as unreadable, and the scan goes on.
        result = std::unexpected(ListingError::other(ENOMEM));
        reusable.clear();
        next.reset();
    }
    listed.clear(largestRoomKept);
    handOver(Listing{std::move(item), std::move(result), slot});
    return next;
}

std::optional<ScanEngine::WorkItem> ScanEngine::claimedFolder(const WorkItem& folder, PreparedListing& prepared) const {
    // The folder is the one a worker would take next from the queue, had the builder queued it:
    // with folders queued already, they come first.
    if (prepared.folderPaths.empty() || queuedWork_.load(std::memory_order_relaxed) > 0 || control_->isPaused() ||
        stopping_.load(std::memory_order_relaxed))
        return std::nullopt;
    WorkItem next;
    next.node = WorkItem::nodeOfClaimedFolder;
    next.inherited = itemCategoryFromRaw(prepared.kept.ownCategory[prepared.firstFolderEntry]);
    // Opened from this folder when it is kept open, else from where this folder was opened.
    if (prepared.handle) {
        next.base = prepared.handle;
        next.belowBase = static_cast<uint32_t>(folder.path.size() + (folder.path.ends_with('/') ? 0 : 1));
    } else if (folder.base) {
        next.base = folder.base;
        next.belowBase = folder.belowBase;
    }
    // The builder needs no path for a folder it does not queue.
    next.path = std::move(prepared.folderPaths.front());
    prepared.listsFirstFolder = true;
    return next;
}

std::shared_ptr<const FolderHandle> ScanEngine::keptOpen(std::shared_ptr<const FolderHandle> opened,
                                                         bool isRoot) const {
    if (!isRoot && openFolders_->fetch_add(1, std::memory_order_relaxed) >= openFolderBudget_) {
        openFolders_->fetch_sub(1, std::memory_order_relaxed);
        return nullptr;
    }
    if (isRoot) openFolders_->fetch_add(1, std::memory_order_relaxed);
    const FolderHandle* folder = opened.get();
    return std::shared_ptr<const FolderHandle>(folder, [opened = std::move(opened), count = openFolders_](
                                                           const FolderHandle*) mutable {
        opened.reset();
        count->fetch_sub(1, std::memory_order_relaxed);
    });
}

void ScanEngine::handOver(Listing&& listing) {
    HandedOver& mine = *handedOver_[listing.worker];
    const bool queues = queuesFolders(listing);
    size_t waiting = 0;
    {
        std::lock_guard guard(mine.mutex);
        // A listing that comes after the end stays with the caller, which frees it outside the lock.
        if (stopping_) return;
        mine.listings.push_back(std::move(listing));
        // Counted before the listing itself, so that a builder that sees the listing sees this too.
        if (queues) queueingListingsWaiting_.fetch_add(1);
        waiting = listingsWaiting_.fetch_add(1) + 1;
    }
    // The first listing of a batch starts the builder's gathering time.
    if (builderWaiting_.load() && (waiting == 1 || builderNeededSoon(waiting))) {
        { std::lock_guard guard(resultsMutex_); }
        builderWake_.notify_one();
    }
}

bool ScanEngine::builderNeededSoon(size_t listingsWaiting) const {
    // Idle workers wait for the folders only the builder can queue; listings that queue none (a
    // chain's levels, which their workers go on into themselves) can gather.
    return listingsWaiting >= fullBatch || (queuedWork_.load(std::memory_order_relaxed) < workerCount_ &&
                                            queueingListingsWaiting_.load() > 0);
}

bool ScanEngine::queuesFolders(const Listing& listing) {
    if (!listing.result) return false;
    return listing.result->folderPaths.size() > (listing.result->listsFirstFolder ? 1 : 0);
}

ScanEngine::BatchEnd ScanEngine::takeBatch(std::vector<Listing>& batch, std::vector<Request>& requests) {
    {
        std::unique_lock lock(resultsMutex_);
        std::optional<std::chrono::steady_clock::time_point> gatheredBy;
        while (!control_->isCancelled() && requests_.empty() && !starved_.load()) {
            const size_t waiting = listingsWaiting_.load();
            if (waiting > 0) {
                if (builderNeededSoon(waiting)) break;
                const auto now = std::chrono::steady_clock::now();
                if (!gatheredBy) gatheredBy = now + gatherFor;
                if (now >= *gatheredBy) break;
            }
            // Announced before looking again: a worker that hands over after this look sees it and wakes us.
            builderWaiting_.store(true);
            if (listingsWaiting_.load() == waiting) {
                if (gatheredBy) {
                    builderWake_.wait_until(lock, *gatheredBy);
                } else {
                    builderWake_.wait(lock);
                }
            }
            builderWaiting_.store(false);
        }
        requests.swap(requests_);
    }
    collectHandedOver(batch);
    return control_->isCancelled() ? BatchEnd::cancelled : BatchEnd::goOn;
}

void ScanEngine::collectHandedOver(std::vector<Listing>& batch) {
    for (const std::unique_ptr<HandedOver>& worker : handedOver_) {
        std::lock_guard guard(worker->mutex);
        if (worker->listings.empty()) continue;
        const auto queueing = std::count_if(worker->listings.begin(), worker->listings.end(), queuesFolders);
        queueingListingsWaiting_.fetch_sub(size_t(queueing));
        listingsWaiting_.fetch_sub(worker->listings.size());
        if (batch.empty()) {
            batch.swap(worker->listings);
        } else {
            std::move(worker->listings.begin(), worker->listings.end(), std::back_inserter(batch));
            worker->listings.clear();
        }
    }
}

bool ScanEngine::handleFailedListing(const Listing& listing) {
    const ListingError error = listing.result.error();
    const int32_t node = listing.item.node;
    switch (error.kind) {
    case ListingError::Kind::notAvailableOffline:
        builder_->mark(node, NodeFlags::contentsUnknown);
        return true;
    case ListingError::Kind::deviceGone:
        if (!options_.statPath(options_.scope.rootPath)) {
            issues_.push_back(ScanIssue{listing.item.path, error});
            builder_->mark(node, NodeFlags::incomplete);
            return false;
        }
        break;
    default:
        break;
    }
    builder_->mark(node, NodeFlags::unreadable);
    issues_.push_back(ScanIssue{listing.item.path, error});
    ++stats_.unreadable;
    return true;
}

// On a worker thread: everything about a listing's entries that does not need the tree.
void ScanEngine::prepare(const WorkItem& folder, std::span<ListedEntry> entries, PreparedListing& prepared,
                         std::string& path) const {
    size_t nameBytes = 0;
    for (const ListedEntry& listed : entries)
        if (const RawEntry* entry = listed.raw()) nameBytes += entry->name.size();
    prepared.kept.reserve(entries.size(), nameBytes);
    const EntryClassifier& classifier = *options_.classifier;
    const std::unique_ptr<FolderEntryClassifier> inFolder = classifier.forFolder(folder.path);
    ScanScope::FolderDecisions scope(options_.scope, folder.path, exclusions_);
    // When the classifier gives every file of the folder one answer, a file needs neither its
    // path nor its siblings.
    const std::optional<std::optional<ItemCategory>> sameForFiles = inFolder->sameAnswerForFiles();
    const std::optional<ItemCategory> fileCategory =
        sameForFiles ? combined(folder.inherited, *sameForFiles) : std::nullopt;
    // Built only when some name needs them; the classifier looks at them for no other name.
    SiblingNames siblings;
    bool siblingsMade = false;
    const SiblingNames none;
    path = folder.path;
    if (!path.ends_with('/')) path += '/';
    const size_t baseLength = path.size();

    for (ListedEntry& listed : entries) {
        RawEntry* entry = listed.raw();
        if (!entry) {
            prepared.failed.push_back(*listed.failure());
            continue;
        }
        const bool directory = isDirectory(*entry);
        const bool askedAsFile = sameForFiles && !directory;
        if (!askedAsFile || entry->isMountPoint || entry->isFirmlink) {
            path.resize(baseLength);
            path += entry->name;
        }
        int32_t device = entry->identity.device;
        if (entry->isMountPoint) {
            if (shadowedMounts_.contains(path)) continue;
            if (auto found = mountDevices_.find(path); found != mountDevices_.end()) device = found->second;
        }
        const ScopeDecision decision = scope.decision(entry->name, device);
        if (decision == ScopeDecision::outsideScope) continue;
        NodeFlags flags;
        if (decision == ScopeDecision::excludedByUser) {
            entry->logicalSize = 0;
            entry->dataLength = 0;
            entry->allocatedSize = 0;
            entry->linkCount = 1;
            // An excluded item holds no bytes, so it must not take a clone group's allocated
            // bytes away from the clone that is counted.
            entry->fullCloneID.reset();
            flags = NodeFlags::excluded;
        } else if (entry->isMountPoint || entry->isFirmlink) {
            if (auto examined = options_.statPath(path)) {
                entry->identity = examined->identity;
                entry->linkCount = examined->linkCount;
                entry->modified = examined->modified;
            }
        }
        if (askedAsFile) {
            prepared.kept.add(*entry, flags, classifier.category(entry->name, fileCategory));
            continue;
        }
        const bool package = directory && options_.packageDetector.isPackage(entry->name);
        if (package) flags |= NodeFlags::package;
        const bool wantsSiblings = classifier.needsSiblingNames(entry->name);
        if (wantsSiblings && !siblingsMade) {
            for (const ListedEntry& sibling : entries) {
                siblings.insert(sibling.raw() ? std::string_view(sibling.raw()->name) : sibling.failure()->name);
            }
            siblingsMade = true;
        }
        const std::optional<ItemCategory> found = combined(
            folder.inherited, inFolder->category(path, entry->name, directory, package, wantsSiblings ? siblings : none));
        prepared.kept.add(*entry, flags, directory ? found : std::optional(classifier.category(entry->name, found)));
        if (directory && !flags.contains(NodeFlags::excluded)) {
            if (prepared.folderPaths.empty()) prepared.firstFolderEntry = prepared.kept.size() - 1;
            prepared.folderPaths.push_back(path);
        }
    }
}

void ScanEngine::mergeListing(Listing& listing, std::vector<WorkItem>& produced) {
    mergeEntries(listing, produced);
    stats_.bytes = SizePair{builder_->logical()[0], builder_->allocated()[0]};
}

void ScanEngine::mergeEntries(Listing& listing, std::vector<WorkItem>& produced) {
    PreparedListing& prepared = *listing.result;
    const WorkItem& folder = listing.item;
    const ScanTreeBuilder::ListingColumns& kept = prepared.kept;
    const int32_t first = builder_->nodeCount();
    const size_t appended = builder_->appendColumns(folder.node, kept);

    for (const ListedEntry::Failed& failure : prepared.failed) {
        builder_->appendFailedEntry(folder.node, failure.name);
        issues_.push_back(ScanIssue{joinPath(folder.path, failure.name), failure.error});
        ++stats_.unreadable;
    }

    if (folder.node == 0) rootHandle_ = prepared.handle;
    // The folders below are opened from this one when it was kept open, else from the root.
    const std::shared_ptr<const FolderHandle>& base = prepared.handle ? prepared.handle : rootHandle_;
    const std::string_view basePath = prepared.handle ? std::string_view(folder.path) : options_.scope.rootPath;
    const auto belowBase = static_cast<uint32_t>(basePath.size() + (basePath.ends_with('/') ? 0 : 1));
    // Until it is appended, the folder its worker lists itself has no node: the tree may be full.
    if (prepared.listsFirstFolder) claimedNodes_[listing.worker] = droppedClaimedFolder;
    size_t nextFolderPath = 0, nextClone = 0;
    for (size_t i = 0; i < appended; ++i) {
        const NodeFlags flags = kept.flags[i];
        if (flags.contains(NodeFlags::directory)) {
            ++stats_.folders;
            if (flags.contains(NodeFlags::excluded)) continue;
            const auto node = first + static_cast<int32_t>(i);
            if (prepared.listsFirstFolder && nextFolderPath == 0) {
                ++nextFolderPath;
                claimedNodes_[listing.worker] = node;
                unmerged_.insert(node);
            } else {
                produced.push_back(WorkItem{node, std::move(prepared.folderPaths[nextFolderPath++]),
                                            itemCategoryFromRaw(kept.ownCategory[i]), base, base ? belowBase : 0});
            }
        } else {
            ++stats_.files;
            while (nextClone < kept.cloneIDs.size() && kept.cloneIDs[nextClone].first < i) ++nextClone;
            const bool hasClone = nextClone < kept.cloneIDs.size() && kept.cloneIDs[nextClone].first == i;
            countFile(kept, i, hasClone ? &kept.cloneIDs[nextClone].second : nullptr, folder.path);
        }
    }
}

// The running bytes are the builder's own (its root counts each file once, and a clone group's
// allocated bytes once), so here only the biggest finds need the same rules. A file that cannot
// enter them is passed over: the fourth-largest size only grows, and every link of a file has
// the file's size, so a later link of a file passed over cannot enter them either.
void ScanEngine::countFile(const ScanTreeBuilder::ListingColumns& entries, size_t index, const uint64_t* cloneID,
                           std::string_view folderPath) {
    uint64_t allocatedShare = entries.allocated[index];
    if (cloneID && !seenClones_.insert(CloneKey{entries.device[index], *cloneID}).second) allocatedShare = 0;
    const auto& finds = stats_.biggestFinds;
    if (finds.size() == maxBiggestFinds && finds.back().size.allocated >= allocatedShare) return;
    if (entries.flags[index].contains(NodeFlags::multipleLinks) &&
        !seenLinks_.insert(FileIdentity{entries.device[index], entries.inode[index]}).second)
        return;
    const ItemCategory category = itemCategoryFromRaw(entries.ownCategory[index]).value_or(ItemCategory::other);
    offerBiggest(entries.name(index), folderPath, SizePair{entries.logical[index], allocatedShare}, category);
}

void ScanEngine::offerBiggest(std::string_view name, std::string_view folderPath, SizePair size,
                              ItemCategory category) {
    auto& finds = stats_.biggestFinds;
    if (finds.size() == maxBiggestFinds && finds.back().size.allocated >= size.allocated) return;
    // After every item of equal size: the first met stays ahead.
    const auto position = std::find_if(finds.begin(), finds.end(), [&](const TreePreview::Item& item) {
        return item.size.allocated < size.allocated;
    });
    TreePreview::Item item;
    item.name = text::repairedUtf8(name);
    item.path = joinPath(folderPath, name);
    item.size = size;
    item.category = category;
    finds.insert(position, std::move(item));
    if (finds.size() > maxBiggestFinds) finds.pop_back();
}

void ScanEngine::pushWork(std::vector<WorkItem>& items, std::vector<Listing>* merged) {
    if (merged) returnSpent(*merged);
    if (items.empty()) return;
    for (const WorkItem& item : items) unmerged_.insert(item.node);
    size_t idle = 0;
    {
        std::unique_lock lock(workMutex_, std::defer_lock);
        lockSoon(lock);
        for (WorkItem& item : items) work_.push_back(std::move(item));
        queuedWork_.store(work_.size(), std::memory_order_relaxed);
        idle = idleWorkers_.load(std::memory_order_relaxed);
    }
    // One worker is woken; it wakes the next while folders are left (see the worker loop).
    if (idle > 0) workersWake_.notify_one();
}

void ScanEngine::returnSpent(std::vector<Listing>& merged) {
    if (returning_.size() < spent_.size()) returning_.resize(spent_.size());
    for (Listing& listing : merged) returning_[listing.worker].push_back(std::move(listing));
    merged.clear();
    for (size_t worker = 0; worker < returning_.size(); ++worker) {
        std::vector<Listing>& listings = returning_[worker];
        if (listings.empty()) continue;
        SpentListings& theirs = *spent_[worker];
        std::lock_guard guard(theirs.mutex);
        if (theirs.listings.empty()) {
            theirs.listings.swap(listings);
        } else {
            std::move(listings.begin(), listings.end(), std::back_inserter(theirs.listings));
            listings.clear();
        }
    }
}

void ScanEngine::stopWorkers() {
    std::deque<WorkItem> waiting;
    std::vector<Listing> dropped;
    {
        std::scoped_lock guard(workMutex_, resultsMutex_);
        stopping_ = true;
        waiting.swap(work_);
        queuedWork_.store(0, std::memory_order_relaxed);
    }
    // Workers see stopping_ under their hand-over lock, so nothing is handed over after this.
    collectHandedOver(dropped);
    // No worker takes work any more, so nobody else would free these before finishing.
    for (const std::unique_ptr<SpentListings>& spent : spent_) {
        std::lock_guard guard(spent->mutex);
        for (Listing& listing : spent->listings) dropped.push_back(std::move(listing));
        spent->listings.clear();
    }
    workersWake_.notify_all();
    builderWake_.notify_all();
}

void ScanEngine::preview(int64_t maxItemsPerLevel, PreviewReply reply) {
    std::shared_ptr<const ScanTree> tree;
    {
        std::lock_guard guard(resultsMutex_);
        tree = finalTree_;
        if (!tree) {
            requests_.push_back(Request{maxItemsPerLevel, std::move(reply), {}});
            builderWake_.notify_one();
            return;
        }
    }
    reply(previewOfFinished(*tree, maxItemsPerLevel));
}

TreePreview ScanEngine::previewOfFinished(const ScanTree& tree, int64_t maxItemsPerLevel) {
    {
        std::lock_guard guard(resultsMutex_);
        if (finalTree_.get() != &tree) return PreviewSource::previewOfFinished(tree, maxItemsPerLevel);
    }
    // Held while it is made, so that a second asker waits for it instead of making it too.
    std::lock_guard guard(finalPreviewMutex_);
    if (!finalPreview_ || finalPreview_->first != maxItemsPerLevel) {
        finalPreview_.emplace(maxItemsPerLevel,
                              TreePreview{TreePreview::itemsFromTree(0, true, maxItemsPerLevel, tree)});
    }
    return finalPreview_->second;
}

void ScanEngine::snapshot(SnapshotReply reply) {
    std::shared_ptr<const ScanTree> tree;
    {
        std::lock_guard guard(resultsMutex_);
        tree = finalTree_;
        if (!tree) {
            requests_.push_back(Request{0, {}, std::move(reply)});
            builderWake_.notify_one();
            return;
        }
    }
    reply(std::move(tree));
}

TreePreview ScanEngine::waitForPreview(int64_t maxItemsPerLevel) {
    std::promise<TreePreview> promise;
    auto future = promise.get_future();
    preview(maxItemsPerLevel, [&promise](TreePreview preview) { promise.set_value(std::move(preview)); });
    return future.get();
}

std::shared_ptr<const ScanTree> ScanEngine::waitForSnapshot() {
    std::promise<std::shared_ptr<const ScanTree>> promise;
    auto future = promise.get_future();
    snapshot([&promise](std::shared_ptr<const ScanTree> tree) { promise.set_value(std::move(tree)); });
    return future.get();
}

// Requests taken with a batch, answered from the live builder; one snapshot tree serves them all.
void ScanEngine::answer(std::vector<Request>& requests) {
    std::shared_ptr<const ScanTree> snapshotTree;
    for (Request& request : requests) {
        if (request.previewReply) {
            request.previewReply(TreePreview{TreePreview::itemsFromBuilder(0, true, request.maxItemsPerLevel, *builder_)});
        } else {
            if (!snapshotTree) snapshotTree = std::make_shared<const ScanTree>(*builder_);
            request.snapshotReply(snapshotTree);
        }
    }
    requests.clear();
}

void ScanEngine::answerFromTree(std::vector<Request>& requests, const std::shared_ptr<const ScanTree>& tree) {
    for (Request& request : requests) {
        if (request.previewReply) {
            request.previewReply(previewOfFinished(*tree, request.maxItemsPerLevel));
        } else {
            request.snapshotReply(tree);
        }
    }
    requests.clear();
}

void ScanEngine::finish(std::shared_ptr<const ScanTree> tree) {
    std::vector<Request> waiting;
    {
        std::scoped_lock guard(workMutex_, resultsMutex_);
        finalTree_ = tree;
        stopping_ = true;
        waiting.swap(requests_);
    }
    workersWake_.notify_all();
    builderWake_.notify_all();
    answerFromTree(waiting, tree);
}

std::shared_ptr<const ScanTree> ScanEngine::rootOnlyTree() const {
    const ScanTreeBuilder rootOnly(options_.scope.rootPath, smallestAllowedDevice(), 0, FileTimestamp());
    return std::make_shared<const ScanTree>(rootOnly);
}

int32_t ScanEngine::smallestAllowedDevice() const {
    const auto& devices = options_.scope.allowedDevices;
    return devices.empty() ? 0 : *devices.begin();
}

void ScanEngine::report(ProgressReceiver* progress) const {
    if (progress) progress->report(stats_);
}

} // namespace Tarnwick
