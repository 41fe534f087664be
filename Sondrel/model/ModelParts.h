#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <QUrl>

#include "Sondrel/insights/InsightsEnvironment.h"
#include "Sondrel/model/AppModel.h"
#include "Sondrel/scanning/ScanEnvironment.h"
#include "Tarnwick/scan/DirectoryLister.h"
#include "Tarnwick/scan/VolumeCatalog.h"
#include "Tarnwick/scan/VolumeInfo.h"
#include "Tarnwick/store/ScanStore.h"

namespace Sondrel {

class DefaultsStore;
class DiagnosticsLog;
class InsightsCoordinator;
class ItemActions;
class LastOpenedCache;
class PhotosCoordinator;
class ScanCoordinator;
class UpdaterController;

// The makers the composition root builds the application's model from, called in the order of the
// fields. system() gives the real ones; tests replace any of them and record the order.
struct ModelParts {
    std::function<std::shared_ptr<DefaultsStore>()> settingsStore;
    std::function<DiagnosticsLog*()> diagnostics;
    // Nothing while the Photos estimate is not built.
    std::function<std::shared_ptr<PhotosCoordinator>(AppModel* model)> photos;
    std::function<std::shared_ptr<UpdaterController>()> updater;
    // The first volume list at start-up: it leaves network mounts' capacities unread, so that a mount
    // whose server does not answer cannot hold up the launch. Called on the utility executor.
    std::function<std::vector<Tarnwick::VolumeInfo>()> firstVolumes;
    // Every later volume list. Any thread.
    std::function<std::vector<Tarnwick::VolumeInfo>()> volumeSource;
    // The capacities of network mounts, each read within a time limit; none leaves them unknown.
    std::function<std::map<std::string, Tarnwick::VolumeCatalog::Capacity>(const std::vector<std::string>& paths)>
        networkCapacities;
    std::function<std::optional<QUrl>()> folderPicker;
    // Nothing when the store cannot be made.
    std::function<std::shared_ptr<const Tarnwick::ScanStore>()> scanStore;
    std::function<std::shared_ptr<const Tarnwick::DirectoryLister>()> lister;
    std::function<ScanEnvironment(std::shared_ptr<const Tarnwick::DirectoryLister> lister)> scanEnvironment;
    std::function<std::shared_ptr<ScanCoordinator>(AppModel* model, std::shared_ptr<const Tarnwick::ScanStore> store,
                                                   ScanEnvironment environment)>
        scanner;
    std::function<InsightsEnvironment()> insightsEnvironment;
    std::function<std::shared_ptr<InsightsCoordinator>(AppModel* model, InsightsEnvironment environment)> insights;
    std::function<std::shared_ptr<LastOpenedCache>(AppModel* model)> lastOpenedCache;
    std::function<std::shared_ptr<ItemActions>(AppModel* model)> itemActions;
    AppModel::Executors executors;

    static ModelParts system();
};

} // namespace Sondrel
