// The composition roots: the running application's model and the standalone one.
#include "Sondrel/model/AppModel.h"

#include "Sondrel/model/InsightsCoordinator.h"
#include "Sondrel/model/base/LastOpenedCache.h"
#include "Sondrel/model/ModelParts.h"
#include "Sondrel/model/NetworkCapacityReader.h"
#include "Sondrel/onboarding/UpdaterController.h"
#include "Sondrel/model/PhotosCoordinator.h"
#include "Sondrel/model/ScanCoordinator.h"
#include "Sondrel/tray/ItemActions.h"

namespace Sondrel {

namespace {

// The first volume list comes from the utility executor: the GUI thread never waits on a mount.
void fetchFirstVolumes(AppModel& model, const ModelParts& parts) {
    model.refreshVolumesFrom(parts.firstVolumes, model.utilityExecutor());
}

// The scan coordinator, the insights coordinator, the last-opened cache and the item actions: what
// both composition roots build alike.
void composeWorkers(AppModel& model, const ModelParts& parts, std::shared_ptr<const Tarnwick::ScanStore> store) {
    // The store is shared, not handed over: the model keeps one reference for its own loads and
    // listings, and the scanner factory gets another copy.
    auto lister = parts.lister();
    model.scanStore = store;
    // A factory may return null. The model then stays without a scan coordinator, and navigate()
    // stores a drive destination instead of opening it.
    if (auto scanner = parts.scanner(&model, store, parts.scanEnvironment(std::move(lister))))
        model.setScanner(std::move(scanner));
    if (auto insights = parts.insights(&model, parts.insightsEnvironment())) model.setInsights(std::move(insights));
    model.lastOpenedCache = parts.lastOpenedCache(&model);
    model.itemActions = parts.itemActions(&model);
}

} // namespace

std::unique_ptr<AppModel> AppModel::makeLive() { return makeLive(ModelParts::system()); }

std::unique_ptr<AppModel> AppModel::makeLive(const ModelParts& parts) {
    // The constructor has already read the settings when it returns, so the includePhotos and
    // checkForUpdates tests below see the stored values. The factories take the model's address,
    // which stays the same when the unique_ptr is returned.
    auto model = std::make_unique<AppModel>(parts.settingsStore(), parts.executors);
    model->diagnostics = parts.diagnostics();
    if (auto photos = parts.photos(model.get())) {
        // The move on the next line empties `photos`, so the reference is taken first. It stays
        // valid because the model then owns the coordinator, which is started only once the model
        // holds it.
        PhotosCoordinator& coordinator = *photos;
        model->setPhotos(std::move(photos));
        if (model->settings().includePhotos) coordinator.start();
    }
    if (auto updater = parts.updater()) {
        // Set before the move, after which `updater` is null.
        updater->setEnabled(model->settings().checkForUpdates);
        model->updater = std::move(updater);
    }
    // Used for later refreshes; the first list comes from parts.firstVolumes.
    model->volumeSource = parts.volumeSource;
    if (parts.networkCapacities) new NetworkCapacityReader(*model, parts.networkCapacities);
    fetchFirstVolumes(*model, parts);
    model->folderPicker = parts.folderPicker;
    auto store = parts.scanStore();
    // Must come before the store is moved away below, or the test would see null and store false.
    // With no store there is nothing to load, so the flag is false from the start.
    model->setIsLoadingSavedScans(store != nullptr);
    composeWorkers(*model, parts, std::move(store));
    return model;
}

std::unique_ptr<AppModel> AppModel::makeStandalone(std::shared_ptr<const Tarnwick::ScanStore> store) {
    return makeStandalone(std::move(store), ModelParts::system());
}

std::unique_ptr<AppModel> AppModel::makeStandalone(std::shared_ptr<const Tarnwick::ScanStore> store,
                                                   const ModelParts& parts) {
    // With a null settings store the model starts from the default settings.
    auto model = std::make_unique<AppModel>(nullptr, parts.executors);
    // Nothing saved can say that the first-run steps are done, so it is set here, before any
    // coordinator exists.
    model->changeSettings([](AppSettings& settings) { settings.onboardingCompleted = true; });
    model->volumeSource = parts.volumeSource;
    if (parts.networkCapacities) new NetworkCapacityReader(*model, parts.networkCapacities);
    fetchFirstVolumes(*model, parts);
    model->setIsLoadingSavedScans(store != nullptr);
    composeWorkers(*model, parts, std::move(store));
    return model;
}

} // namespace Sondrel
