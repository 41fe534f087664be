// How a scan result becomes the scan every screen shows, and what the screens derive from it.
#include "Sondrel/model/AppModel.h"

#include "Sondrel/explore/ExploreViewModel.h"
#include "Sondrel/model/InsightsCoordinator.h"
#include "Sondrel/model/base/LastOpenedCache.h"
#include "Sondrel/overview/OverviewViewModel.h"
#include "Sondrel/tray/ReviewTray.h"
#include "Tarnwick/platform/MountInfo.h"
#include "Tarnwick/scan/VolumeHolding.h"

namespace Sondrel {

namespace {

// The Photos library lies in the user's home; a folder scan shows its estimate when it covers the home.
bool coversHome(const std::string& folder, const std::string& home) {
    if (folder == "/" || folder == home) return true;
    // The slash makes the match end at a folder name: "/home/u1" covers "/home/u1/x" but not
    // "/home/u10". The home itself has no such slash after it, which is why it is compared
    // separately above.
    const std::string prefix = folder.ends_with('/') ? folder : folder + "/";
    return home.starts_with(prefix);
}

} // namespace

// Only looks up and never makes a model, so it gives null until exploreModel has been called for
// this root path.
ExploreViewModel* AppModel::activeExploreModel() const {
    exploreModelsMade();
    const auto scan = activeScan();
    if (!scan || !scan->tree) return nullptr;
    const auto found = exploreModels.find(scan->tree->rootPath());
    return found == exploreModels.end() ? nullptr : found->second.get();
}

// The tree must not be null. Models are kept by root path, and one that exists is returned as it
// is: the layout is ignored, and a newer tree is not put in, since adoptScanResult does that.
ExploreViewModel& AppModel::exploreModel(const Tarnwick::ScanResult& result, std::optional<ExploreLayout> layout) {
    const std::string& rootPath = result.tree->rootPath();
    if (const auto found = exploreModels.find(rootPath); found != exploreModels.end()) return *found->second;
    auto made = std::make_shared<ExploreViewModel>(result.tree, store_.get(), pasteboard.get());
    if (layout) made->storeLayout(*layout);
    // Duplicate ids belong to one generation of the tree, so marks from another scan of the same
    // folder are not applied.
    if (duplicateMarks_ && duplicateMarks_->generation == result.tree->generation())
        made->setDuplicates(duplicateMarks_->ids);
    // The reference is taken before the pointer moves into the map. It stays good while the map or
    // another owner holds the model; adopting a scan of another root can drop the entry.
    ExploreViewModel& model = *made;
    exploreModels[rootPath] = std::move(made);
    raiseExploreModelsMade();
    return model;
}

std::shared_ptr<const Tarnwick::NameIndex> AppModel::activeNameIndex() const {
    const auto scan = activeScan();
    const auto& index = nameIndex();
    // An index for another generation is treated as none, so a search can't return items of an
    // earlier tree.
    if (!scan || !scan->tree || !index || index->generation() != scan->tree->generation()) return nullptr;
    return index;
}

// Returns the kept view model while everything in its key is unchanged and builds a new one
// otherwise. The pointer belongs to the cache, so a later call or a newly adopted scan can end its
// life.
OverviewViewModel* AppModel::overviewModel() {
    const auto scan = activeScan();
    if (!scan || !scan->tree) return nullptr;
    const auto& shownVolumes = volumes();
    std::optional<Tarnwick::VolumeInfo> volume;
    std::optional<PhotosEstimate> photos;
    // The startup disk gets its volume by flag and always takes the photos estimate. Another
    // volume is found by id and gets no estimate, and a folder has no volume and gets the estimate
    // only if it covers the home.
    if (std::holds_alternative<Tarnwick::ScanRoot::StartupDisk>(scan->root.value)) {
        const auto found = std::ranges::find_if(shownVolumes, &Tarnwick::VolumeInfo::isStartup);
        if (found != shownVolumes.end()) volume = *found;
        photos = photosEstimate();
    } else if (const auto* root = std::get_if<Tarnwick::ScanRoot::Volume>(&scan->root.value)) {
        const auto found = std::ranges::find(shownVolumes, root->uuid, &Tarnwick::VolumeInfo::id);
        if (found != shownVolumes.end()) volume = *found;
    } else if (const auto* folder = std::get_if<Tarnwick::ScanRoot::Folder>(&scan->root.value)) {
        const auto& estimate = photosEstimate();
        if (coversHome(folder->path, homePath)) photos = estimate;
    }
    // A value the overview shows has to be part of this key, or a change to it would leave the old
    // view model in use. Switching the units, for example, changes the key and forces a new one.
    // The clock is read only when one is built, so passing time alone changes nothing.
    OverviewKey key{scan->tree->generation(), scan->root,       volume,           settings().useBinaryUnits,
                    overviewCards(),          couldFree(),      couldFreeLeftOut(), couldFreeKnown(),
                    cloud(),                  std::move(photos), keepsSnapshots(scan->tree->rootPath())};
    if (overviewCache && overviewCache->first == key) return overviewCache->second.get();
    auto made = std::make_shared<OverviewViewModel>(*scan, key.volume, key.cards, key.couldFree, key.couldFreeLeftOut,
                                                    key.couldFreeKnown, key.cloud, homePath, key.photos, key.binary,
                                                    clock());
    made->keepsSnapshots = key.keepsSnapshots;
    // The key is moved only now, because the constructor call above still read its fields.
    overviewCache.emplace(std::move(key), std::move(made));
    return overviewCache->second.get();
}

// The tree must not be null. Whatever was derived from an older generation is dropped or replaced
// first, and only then does the result become the shown scan. Adopting the same generation again
// keeps the overview, the index and the explore tree.
void AppModel::adoptScanResult(const Tarnwick::ScanResult& result, bool scanJustEnded) {
    const uint64_t generation = result.tree->generation();
    if (overviewCache && overviewCache->first.generation != generation) overviewCache.reset();
    if (nameIndex_ && nameIndex_->generation() != generation) setNameIndex(nullptr);
    const std::string& rootPath = result.tree->rootPath();
    if (const auto found = exploreModels.find(rootPath); found != exploreModels.end()) {
        const auto& tree = found->second->tree();
        if (!tree || tree->generation() != generation) found->second->replaceTree(result.tree);
    }
    ScanMap held = scans_;
    // The new entry goes in beside the others, and the active root is set afterwards, so that root
    // has its scan in the map from the start.
    held.insert_or_assign(result.root, result);
    setScans(std::move(held));
    setActiveRoot(result.root);
    if (lastOpenedCache) lastOpenedCache->reset();
    if (insights_) insights_->scanResultDidChange(scanJustEnded);
    reviewTray_->reread(result.tree);
    // With a store the other scans can be read back when needed, so only this one stays in memory,
    // along with its explore model. Without a store they would be lost, so they are all kept.
    if (scanStore) {
        ScanMap kept;
        kept.insert_or_assign(result.root, result);
        setScans(std::move(kept));
        std::erase_if(exploreModels, [&](const auto& entry) { return entry.first != rootPath; });
        raiseExploreModelsMade();
    }
}

void AppModel::closeAllScans() {
    // Drops a saved scan that is still loading, which would otherwise appear after everything was
    // closed.
    ++openRequest;
    setScans({});
    setActiveRoot(std::nullopt);
    setNameIndex(nullptr);
    exploreModels.clear();
    raiseExploreModelsMade();
    overviewCache.reset();
    setScanProblem(std::nullopt);
    if (insights_) {
        insights_->reset();
        insights_->setDuplicatesPhase(DuplicatesPhase::of(DuplicatesPhase::Case::notChecked));
    }
    reviewTray_->forgetTree();
    // The scanning screen is left in place, since it doesn't depend on the scans just closed.
    if (destination_.kind() != Destination::Case::scanning) setDestination(Destination::overview());
}

std::string AppModel::startupDiskName() const {
    for (const auto& volume : volumes())
        if (volume.isStartup) return volume.name;
    // Used when no listed volume is marked as startup, which includes the time before the volumes
    // have been read.
    return PlatformWording::linux().startupDisk.toStdString();
}

bool AppModel::keepsSnapshots(const std::string& path) const {
    const Tarnwick::VolumeInfo* holding = Tarnwick::volumeHolding(volumes(), path);
    // A path that no listed volume holds gives false. The qualified name is needed to reach the
    // free function that takes a file system, as the plain name would find this method.
    return holding != nullptr && Tarnwick::keepsSnapshots(holding->fileSystem);
}

} // namespace Sondrel
