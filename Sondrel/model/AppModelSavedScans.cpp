// Saved scans, the mounted volumes and the name index of the shown scan. Background work runs on the
// executors and comes back through the GUI executor; a result counts only while its request number is
// still the newest.
#include "Sondrel/model/AppModel.h"

#include <algorithm>

#include <sys/stat.h>

#include "Sondrel/model/MountChangeSource.h"
#include "Sondrel/model/ScanCoordinator.h"

namespace Sondrel {

namespace {

// Callbacks are optional in this file, and calling an empty std::function would throw.
void finish(const std::function<void()>& done) {
    if (done) done();
}

// The last component of a path; "/" for "/".
std::string lastComponent(std::string_view path) {
    while (path.size() > 1 && path.ends_with('/')) path.remove_suffix(1);
    // The loop above stops at one character, so "/" and "//" both end up here. Otherwise
    // "/Volumes/Data/" gives "Data", and a name without a slash comes back whole.
    if (path == "/") return "/";
    const size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

} // namespace

void AppModel::observeVolumes(std::shared_ptr<MountChangeSource> source) {
    // The member shares ownership of the source, and passing null just gives up the one held
    // before. With this model as the context object, the connection also ends when the model is
    // destroyed.
    volumeObservers = std::move(source);
    if (!volumeObservers) return;
    connect(volumeObservers.get(), &MountChangeSource::changed, this, [this] { refreshVolumes(); });
}

// While one reading is under way, further calls only set a flag, so ten mount changes in that time
// lead to one more reading, not ten. Such a call runs done at once, before the newer list has
// arrived.
void AppModel::refreshVolumes(std::function<void()> done) {
    if (refreshingVolumes_) {
        refreshAgain_ = true;
        finish(done);
        return;
    }
    refreshVolumesFrom(volumeSource, userInitiatedExecutor(), std::move(done));
}

// Skips the check for a reading under way, so calling it directly overtakes an older one: the
// older request number no longer matches and its list is dropped.
void AppModel::refreshVolumesFrom(std::function<std::vector<Tarnwick::VolumeInfo>()> source, Executor& executor,
                                  std::function<void()> done) {
    refreshingVolumes_ = true;
    const uint64_t request = ++volumeRequest_;
    runThenApply(executor, guiExecutor(), this, std::move(source),
                 [this, request, done = std::move(done)](std::vector<Tarnwick::VolumeInfo> listed) {
                     // A stale reading leaves refreshingVolumes_ set, because the newer one still
                     // owns it. If request 4 returns after 5 has started, it only runs its
                     // callback; request 5 then clears the flag and stores its list.
                     if (request != volumeRequest_ || quitting_) return finish(done);
                     refreshingVolumes_ = false;
                     setVolumes(std::move(listed));
                     finish(done);
                     // The flag is cleared before the repeat starts, so a change that arrives
                     // during the repeat can set it again.
                     if (std::exchange(refreshAgain_, false)) refreshVolumes();
                 });
}

// The callback runs in each outcome: at once without a store, and after a stale answer as well. It
// therefore tells that the attempt ended, not that the list changed.
void AppModel::loadSavedScans(std::function<void()> done) {
    if (!scanStore) return finish(done);
    const uint64_t request = ++listRequest;
    // The store and the lister are copied into the background task, so that task reads no member
    // of the model from another thread.
    runThenApply(userInitiatedExecutor(), guiExecutor(), this,
                 [store = scanStore, lister = savedScanLister] { return lister(*store); },
                 [this, request, done = std::move(done)](std::vector<Tarnwick::SavedScanSummary> listed) {
                     if (request == listRequest && !quitting_) setSavedScans(std::move(listed));
                     finish(done);
                 });
}

void AppModel::loadSavedScansAtLaunch(std::function<void()> done) {
    loadSavedScans([this, done = std::move(done)] {
        setIsLoadingSavedScans(false);
        const bool running = scanner_ && scanner_->running().has_value();
        // Loading the list takes time, and the user may have opened or started a scan meanwhile.
        // The first saved scan is opened only if nothing is shown and nothing is running, so it
        // can't replace that choice.
        if (settings_.openLastScan && !activeScan() && !running && !savedScans_.empty())
            return openSavedScan(savedScans_.front(), false, done);
        finish(done);
    });
}

void AppModel::openSavedScan(const Tarnwick::SavedScanSummary& summary, bool keepScreen, std::function<void()> done) {
    // The number goes up even when the scan is already in memory, so that an earlier load still on
    // its way can't replace this choice when it arrives.
    const uint64_t request = ++openRequest;
    if (const auto held = scans_.find(summary.root); held != scans_.end()) {
        // This must be a copy: adoptScanResult replaces the whole map, and a reference into it
        // could then point at a destroyed entry.
        const Tarnwick::ScanResult result = held->second;
        // The scan is already the active one, so it is not adopted again; only the problem and, if
        // wanted, the screen change.
        if (activeRoot_ == summary.root) {
            setScanProblem(std::nullopt);
            if (!keepScreen) setDestination(Destination::overview());
        } else {
            showSavedScanResult(result, keepScreen);
        }
        return requestNameIndex(result.tree, std::move(done));
    }
    if (!scanStore) return finish(done);
    setOpeningScan(summary.root);
    // Remembers which load put up the opening mark, apart from openRequest, which other actions
    // raise too.
    openingRequest = request;
    runThenApply(userInitiatedExecutor(), guiExecutor(), this,
                 [store = scanStore, loader = scanLoader, root = summary.root] { return loader(*store, root); },
                 [this, request, keepScreen, done = std::move(done)](std::optional<Tarnwick::ScanResult> loaded) mutable {
                     // The two numbers answer different questions. If load 7 is running and
                     // closeAllScans raises openRequest to 8, openingRequest is still 7, so the
                     // mark is taken down here, but the next line drops the result. A newer load
                     // would have set openingRequest to 8 and would keep its own mark.
                     if (openingRequest == request) setOpeningScan(std::nullopt);
                     if (openRequest != request || quitting_) return finish(done);
                     // A load that yields no tree changes nothing on screen; the list is read
                     // again instead, and done waits for that.
                     if (!loaded || !loaded->tree) return loadSavedScans(std::move(done));
                     showSavedScanResult(*loaded, keepScreen);
                     requestNameIndex(loaded->tree, std::move(done));
                 });
}

void AppModel::showSavedScanResult(const Tarnwick::ScanResult& result, bool keepScreen) {
    setScanProblem(std::nullopt);
    // The scan is adopted before the screen changes, so the overview finds it in place. False says
    // that it was loaded, not just finished.
    adoptScanResult(result, false);
    if (!keepScreen) setDestination(Destination::overview());
}

// Prefers a saved scan of the drive and asks for a new one only if there is none. In that second
// case done runs once the scan is requested, not when it ends.
void AppModel::openDrive(const std::string& volumeID, std::function<void()> done) {
    const auto volume = std::ranges::find(volumes_, volumeID, &Tarnwick::VolumeInfo::id);
    if (volume == volumes_.end()) return finish(done);
    const Tarnwick::ScanRoot root =
        volume->isStartup ? Tarnwick::ScanRoot::startupDisk() : Tarnwick::ScanRoot::volume(volume->path, volume->id);
    const std::string key = root.identityKey();
    const auto saved = std::ranges::find_if(
        savedScans_, [&](const Tarnwick::SavedScanSummary& summary) { return summary.root.identityKey() == key; });
    if (saved != savedScans_.end()) return openSavedScan(*saved, false, std::move(done));
    if (scanner_) scanner_->requestScan(root);
    finish(done);
}

// There is one slot for the wanted tree, so a newer request replaces one not yet started.
// Callbacks of replaced requests are kept and run with the rest when the worker stops, whether or
// not their own tree was indexed.
void AppModel::requestNameIndex(std::shared_ptr<const Tarnwick::ScanTree> tree, std::function<void()> done) {
    indexWanted = std::move(tree);
    if (done) indexWaiters_.push_back(std::move(done));
    if (indexWorker) return;
    indexWorker = true;
    runNameIndexWorker();
}

// One step of the worker: takes the wanted tree, builds its index in the background when it is still
// the one shown, and comes back here until nothing is wanted.
void AppModel::runNameIndexWorker() {
    while (indexWanted && !quitting_) {
        const auto tree = std::exchange(indexWanted, nullptr);
        const auto shown = activeScan();
        // Generations are compared, not pointers. A tree that is no longer shown, or whose index
        // is already there, is skipped without background work.
        if (!shown || !shown->tree || shown->tree->generation() != tree->generation()) continue;
        if (nameIndex_ && nameIndex_->generation() == tree->generation()) continue;
        runThenApply(utilityExecutor(), guiExecutor(), this, [builder = nameIndexBuilder, tree] { return builder(tree); },
                     [this](std::shared_ptr<const Tarnwick::NameIndex> index) {
                         const auto current = activeScan();
                         // The shown scan may have changed while the index was being built, so the
                         // generation is checked again before the index is stored.
                         if (index && current && current->tree && !quitting_ &&
                             current->tree->generation() == index->generation())
                             setNameIndex(std::move(index));
                         // Going back to the loop picks up a tree that was requested during the
                         // build, while indexWorker stays set so that no second worker starts.
                         runNameIndexWorker();
                     });
        return;
    }
    indexWanted.reset();
    // The flag is cleared and the callbacks are moved out before they run. One that calls
    // requestNameIndex can then start a new worker and adds to a fresh list, not to the one being
    // walked.
    indexWorker = false;
    for (auto& waiter : std::exchange(indexWaiters_, {})) waiter();
}

std::string AppModel::displayName(const Tarnwick::ScanRoot& root) const {
    if (const auto* volume = std::get_if<Tarnwick::ScanRoot::Volume>(&root.value)) {
        const auto& mounted = volumes();
        // Looked up by id, so a renamed or moved volume shows its present name. One that isn't
        // mounted falls back to its path: "/Volumes/Backup" gives "Backup".
        const auto found = std::ranges::find(mounted, volume->uuid, &Tarnwick::VolumeInfo::id);
        return found != mounted.end() ? found->name : lastComponent(volume->path);
    }
    if (const auto* folder = std::get_if<Tarnwick::ScanRoot::Folder>(&root.value)) return lastComponent(folder->path);
    return startupDiskName();
}

bool AppModel::isOnNetworkVolume(std::string_view path) const {
    return std::ranges::any_of(volumes(), [path](const Tarnwick::VolumeInfo& volume) {
        if (!volume.isNetwork) return false;
        if (path == volume.path) return true;
        // The closing slash keeps neighbours apart: "/Volumes/Net" must not claim
        // "/Volumes/Network/a".
        const std::string prefix = volume.path.ends_with('/') ? volume.path : volume.path + "/";
        return path.starts_with(prefix);
    });
}

// Gives a volume root the path at which the same id is mounted now, or the startup root if it has
// become that. Folder roots and volumes that aren't mounted come back unchanged, so this alone
// can't tell whether a root exists.
Tarnwick::ScanRoot AppModel::resolvedRoot(const Tarnwick::ScanRoot& root) const {
    const auto* volume = std::get_if<Tarnwick::ScanRoot::Volume>(&root.value);
    if (!volume) return root;
    const auto& mounted = volumes();
    const auto found = std::ranges::find(mounted, volume->uuid, &Tarnwick::VolumeInfo::id);
    if (found == mounted.end()) return root;
    if (found->isStartup) return Tarnwick::ScanRoot::startupDisk();
    return Tarnwick::ScanRoot::volume(found->path, volume->uuid);
}

bool AppModel::isRootGone(const Tarnwick::ScanRoot& root) const {
    if (const auto* volume = std::get_if<Tarnwick::ScanRoot::Volume>(&root.value))
        return std::ranges::find(volumes(), volume->uuid, &Tarnwick::VolumeInfo::id) == volumes().end();
    if (const auto* folder = std::get_if<Tarnwick::ScanRoot::Folder>(&root.value)) {
        // A folder on a network volume counts as present without asking the disk, since lstat can
        // block for long when a server doesn't answer.
        if (isOnNetworkVolume(folder->path)) return false;
        struct stat status {};
        // lstat doesn't follow links, so a link counts as present even if its target is missing.
        // Any failure of the call counts as gone.
        return ::lstat(folder->path.c_str(), &status) != 0;
    }
    return false;
}

bool AppModel::isActiveRootUnavailable() const {
    const auto& root = activeRoot();
    if (!root) return false;
    // A volume that is still mounted but resolves to a different root also counts as unavailable,
    // because the active scan is tied to the old root.
    return isRootGone(*root) || !(resolvedRoot(*root) == *root);
}

} // namespace Sondrel
