/*
 * Binds each maker of the application's model to its real implementation. Filling the table runs
 * none of the makers; stores, coordinators and volume lists come into being when the composition
 * root calls the entry. The network capacity probe is the exception: it is built with the table
 * and lives as long as a copy of its closure does. Makers that take the model fetch its executors,
 * callbacks or settings, so the model has to offer these before such a maker is called.
 */
#include "Sondrel/model/ModelParts.h"

#include "Ellesmoor/AccessTimeLastUsedProvider.h"
#include "Ellesmoor/photos/PhotosLibraryEstimator.h"
#include "Sondrel/model/InsightsCoordinator.h"
#include "Sondrel/model/base/LastOpenedCache.h"
#include "Sondrel/model/base/ModelCallbacks.h"
#include "Sondrel/model/base/NetworkCapacityProbe.h"
#include "Sondrel/model/base/QSettingsDefaultsStore.h"
#include "Sondrel/model/ScanRootPaths.h"
#include "Sondrel/onboarding/UpdaterBridge.h"
#include "Sondrel/onboarding/UpdaterController.h"
#include "Sondrel/model/PhotosCoordinator.h"
#include "Sondrel/reports/DiagnosticsLog.h"
#include "Sondrel/model/ScanCoordinator.h"
#include "Sondrel/overview/CloudConsentAlert.h"
#include "Sondrel/overview/SystemQuickLook.h"
#include "Sondrel/shell/system/SystemWorkspace.h"
#include "Sondrel/tray/ItemActions.h"
#include "Tarnwick/scan/AdaptiveLister.h"
#include "Tarnwick/scan/SystemMountTable.h"
#include "Tarnwick/support/paths/AppDirectories.h"
#include "Tarnwick/support/SystemLog.h"
#include "Tarnwick/support/UserHome.h"

#include <chrono>
#include <span>

#include <QApplication>
#include <QFile>

namespace Sondrel {

namespace {

constexpr int64_t savedRootsKept = 10;

// The store is moved into shared const ownership: its holders use one instance and can call only
// its const methods. A failed creation comes back as a null pointer, which whoever takes the store
// has to expect.
std::shared_ptr<const Tarnwick::ScanStore> systemScanStore() {
    const Tarnwick::AppDirectories folders = Tarnwick::AppDirectories::current();
    auto store = Tarnwick::ScanStore::create(folders.applicationSupport() + "/Scans", savedRootsKept, folders,
                                             Tarnwick::SystemLog::standardError("Tarnwick", "ScanStore"));
    if (!store) return nullptr;
    return std::make_shared<const Tarnwick::ScanStore>(std::move(*store));
}

// The user's settings file; when it cannot be used, one line in the diagnostics log and on standard error
// says why, and the window starts on the defaults.
std::shared_ptr<DefaultsStore> systemSettingsStore() {
    auto store = std::make_shared<QSettingsDefaultsStore>();
    // A refusal does not stop the launch: the store object is returned in either case, so callers
    // get a non-null pointer.
    if (const std::optional<std::string>& refusal = store->refusal()) {
        // encodeName() turns the name into the bytes the file system uses, so the log receives the
        // path in its on-disk form. The span below views this one local string and is valid only
        // during the call.
        const std::string path = QFile::encodeName(store->fileName()).toStdString();
        DiagnosticsLog::shared().log(*refusal, std::span(&path, 1), std::chrono::system_clock::now());
        Tarnwick::SystemLog::standardError("Sondrel", "settings").error(*refusal);
    }
    return store;
}

// Starts from the system environment and replaces only the lister, so scans read folders through
// the one the `lister` maker supplied.
ScanEnvironment systemScanEnvironment(std::shared_ptr<const Tarnwick::DirectoryLister> lister) {
    ScanEnvironment environment = ScanEnvironment::system();
    environment.lister = std::move(lister);
    return environment;
}

// Takes the callbacks the model already provides and sets the system-dependent ones on top. An
// assignment here replaces whatever the model put in the same field, so a field the model is meant
// to decide must not be set here.
std::shared_ptr<ItemActions> systemItemActions(AppModel* model) {
    ItemActions::Callbacks callbacks = model->itemActionCallbacks();
    callbacks.workspace = std::make_shared<SystemWorkspace>();
    // The closure below is kept by the consent alert and the Quick Look panel, which may outlive
    // the model. QPointer turns null when the model is destroyed, and the answer is then false
    // instead of a read through a dangling pointer. The setting is read at each call, so a changed
    // unit choice applies without making these objects again.
    QPointer<AppModel> held(model);
    const auto useBinaryUnits = [held] { return held && held->settings().useBinaryUnits; };
    callbacks.consent = std::make_shared<CloudConsentAlert>(useBinaryUnits);
    // The executors are passed by address, without ownership, and have to live as long as the
    // panel and the actions use them. The panel gets a workspace object of its own, separate from
    // callbacks.workspace.
    callbacks.quickLookPanel = std::make_shared<SystemQuickLook>(&model->userInitiatedExecutor(), &model->guiExecutor(),
                                                                 std::make_shared<SystemWorkspace>(), useBinaryUnits);
    callbacks.walkPool = &model->userInitiatedExecutor();
    callbacks.gui = &model->guiExecutor();
    callbacks.home = Tarnwick::UserHome::path();
    callbacks.packages = std::make_shared<const Tarnwick::PackageDetector>(Tarnwick::PackageDetector::fromResource());
    return std::make_shared<ItemActions>(std::move(callbacks));
}

} // namespace

// Designated initialisers have to follow the order in which the struct declares its fields, so a
// new maker goes in the same place here as in the header. The first and the later volume lists
// call the same function here, and both leave network capacities to the separate entry, whose
// copies share one probe.
ModelParts ModelParts::system() {
    return ModelParts{
        .settingsStore = systemSettingsStore,
        .diagnostics = [] { return &DiagnosticsLog::shared(); },
        .photos =
            [](AppModel* model) {
                return PhotosCoordinator::makeSystem(model, std::make_shared<const Ellesmoor::PhotosLibraryEstimator>());
            },
        .updater = [] { return UpdaterController::makeSystem(UpdaterBridge::configuredAddress()); },
        .firstVolumes = [] { return ModelCallbacks::mountedVolumesSkippingNetworkCapacity(); },
        // Network mounts' capacities are read after each list, each within a time limit.
        .volumeSource = [] { return ModelCallbacks::mountedVolumesSkippingNetworkCapacity(); },
        .networkCapacities = [probe = std::make_shared<const NetworkCapacityProbe>()](
                                  const std::vector<std::string>& paths) { return probe->read(paths); },
        .folderPicker = [] { return ScanRootPaths::chooseScanFolder(QApplication::activeWindow()); },
        .scanStore = systemScanStore,
        .lister = [] { return std::shared_ptr<const Tarnwick::DirectoryLister>(Tarnwick::AdaptiveLister::standard()); },
        .scanEnvironment = systemScanEnvironment,
        .scanner =
            [](AppModel* model, std::shared_ptr<const Tarnwick::ScanStore> store, ScanEnvironment environment) {
                // `store` may be null, since systemScanStore() returns null when it cannot make
                // one; it is handed on unchanged.
                return std::make_shared<ScanCoordinator>(model->scanCoordinatorModel(), std::move(store),
                                                         std::move(environment), model->guiExecutor(),
                                                         model->utilityExecutor());
            },
        .insightsEnvironment = InsightsEnvironment::live,
        .insights = InsightsCoordinator::makeSystem,
        .lastOpenedCache =
            [](AppModel* model) {
                // The utility executor comes before the GUI executor here, while ScanCoordinator
                // above takes them the other way round; keep to each constructor's own order when
                // changing either call.
                return std::make_shared<LastOpenedCache>(std::make_shared<const Ellesmoor::AccessTimeLastUsedProvider>(),
                                                         model->utilityExecutor(), model->guiExecutor());
            },
        .itemActions = systemItemActions,
        .executors = {},
    };
}

} // namespace Sondrel
