#include "Sondrel/model/ModelParts.h"

#include "Ellesmoor/AccessTimeLastUsedProvider.h"
#include "Ellesmoor/ICloudFolders.h"
#include "Ellesmoor/photos/PhotosLibraryEstimator.h"
#include "Sondrel/insights/InsightsCoordinator.h"
#include "Sondrel/model/LastOpenedCache.h"
#include "Sondrel/model/ModelCallbacks.h"
#include "Sondrel/model/QSettingsDefaultsStore.h"
#include "Sondrel/model/ScanRootPaths.h"
#include "Sondrel/onboarding/UpdaterController.h"
#include "Sondrel/overview/PhotosCoordinator.h"
#include "Sondrel/reports/DiagnosticsLog.h"
#include "Sondrel/scanning/ScanCoordinator.h"
#include "Sondrel/insights/DisplayText.h"
#include "Sondrel/overview/CloudConsentAlert.h"
#include "Sondrel/overview/SystemQuickLook.h"
#include "Sondrel/shell/SystemWorkspace.h"
#include "Sondrel/tray/ItemActions.h"
#include "Tarnwick/cloud/Residency.h"
#include "Tarnwick/scan/AdaptiveLister.h"
#include "Tarnwick/scan/SystemMountTable.h"
#include "Tarnwick/support/AppDirectories.h"
#include "Tarnwick/support/SystemLog.h"
#include "Tarnwick/support/UserHome.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace Sondrel {

namespace {

constexpr int64_t savedRootsKept = 10;

std::shared_ptr<const Tarnwick::ScanStore> systemScanStore() {
    const Tarnwick::AppDirectories folders = Tarnwick::AppDirectories::current();
    auto store = Tarnwick::ScanStore::create(folders.applicationSupport() + "/Scans", savedRootsKept, folders,
                                             Tarnwick::SystemLog::standardError("Tarnwick", "ScanStore"));
    if (!store) return nullptr;
    return std::make_shared<const Tarnwick::ScanStore>(std::move(*store));
}

ScanEnvironment systemScanEnvironment(std::shared_ptr<const Tarnwick::DirectoryLister> lister) {
    ScanEnvironment environment = ScanEnvironment::system();
    environment.lister = std::move(lister);
    return environment;
}

InsightsEnvironment systemInsightsEnvironment() {
    return InsightsEnvironment{
        .homePath = ModelCallbacks::normalizedFolderPath(Tarnwick::UserHome::path()),
        .lastUsed = std::make_shared<const Ellesmoor::AccessTimeLastUsedProvider>(),
        .syncedFolders =
            [](const std::string& home) { return Ellesmoor::ICloudFolders::desktopAndDocuments(home, Ellesmoor::ICloudFolders::neverSynced); },
    };
}

// Asks whether a folder may be left out of every later scan; the path is shown as plain text.
bool confirmExclusion(const std::string& path) {
    QMessageBox alert(QApplication::activeWindow());
    alert.setObjectName(QStringLiteral("confirmExclusion"));
    alert.setTextFormat(Qt::PlainText);
    alert.setText(QCoreApplication::translate("AppModel", "Exclude this folder from scans?"));
    alert.setInformativeText(displayText(path));
    if (auto* label = alert.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"))) label->setTextFormat(Qt::PlainText);
    QPushButton* exclude = alert.addButton(QCoreApplication::translate("AppModel", "Exclude"), QMessageBox::AcceptRole);
    alert.setEscapeButton(alert.addButton(QCoreApplication::translate("AppModel", "Cancel"), QMessageBox::RejectRole));
    alert.setDefaultButton(exclude);
    alert.exec();
    return alert.clickedButton() == exclude;
}

std::shared_ptr<ItemActions> systemItemActions(AppModel* model) {
    QPointer<AppModel> held(model);
    ItemActions::Callbacks callbacks{
        .isOffline = [held] { return held && held->isActiveRootUnavailable(); },
        .confirmExclude = confirmExclusion,
        .addExclusion =
            [held](const std::string& path) {
                if (held) held->changeSettings([&](AppSettings& settings) { settings.addExclusion(path); });
            },
        .onRescan =
            [held](const std::string& path) {
                if (held && held->scanner()) held->scanner()->rescanFolder(path, false);
            },
        .pasteboard = model->pasteboard,
        .residency = [](const std::string& path) { return Tarnwick::residencyOfPath(path); },
        .workspace = std::make_shared<SystemWorkspace>(),
        .consent = std::make_shared<CloudConsentAlert>([held] { return held && held->settings().useBinaryUnits; }),
        .quickLookPanel = std::make_shared<SystemQuickLook>(&model->userInitiatedExecutor(), &model->guiExecutor(),
                                                          std::make_shared<SystemWorkspace>()),
        .validator = Tarnwick::ItemValidator(),
        .walkPool = &model->userInitiatedExecutor(),
        .gui = &model->guiExecutor(),
        .home = Tarnwick::UserHome::path(),
        .cloudFolders = Tarnwick::CloudLocationFinder::Folders::linuxDesktop(),
        .packages = std::make_shared<const Tarnwick::PackageDetector>(Tarnwick::PackageDetector::fromResource()),
        .wording = PlatformWording::linux(),
    };
    return std::make_shared<ItemActions>(std::move(callbacks));
}

} // namespace

ModelParts ModelParts::system() {
    return ModelParts{
        .settingsStore = [] { return std::make_shared<QSettingsDefaultsStore>(); },
        .diagnostics = [] { return &DiagnosticsLog::shared(); },
        .photos =
            [](AppModel* model) {
                return PhotosCoordinator::makeSystem(model, std::make_shared<const Ellesmoor::PhotosLibraryEstimator>());
            },
        // The update checker needs the window to present its answers: the shell makes it.
        .updater = [] { return std::shared_ptr<UpdaterController>(); },
        .firstVolumes = [] { return ModelCallbacks::mountedVolumesSkippingNetworkCapacity(); },
        .volumeSource = ModelCallbacks::mountedVolumes,
        .folderPicker = [] { return ScanRootPaths::chooseScanFolder(QApplication::activeWindow()); },
        .scanStore = systemScanStore,
        .lister = [] { return std::shared_ptr<const Tarnwick::DirectoryLister>(Tarnwick::AdaptiveLister::standard()); },
        .scanEnvironment = systemScanEnvironment,
        .scanner =
            [](AppModel* model, std::shared_ptr<const Tarnwick::ScanStore> store, ScanEnvironment environment) {
                return std::make_shared<ScanCoordinator>(model->scanCoordinatorModel(), std::move(store),
                                                         std::move(environment), model->guiExecutor(),
                                                         model->utilityExecutor());
            },
        .insightsEnvironment = systemInsightsEnvironment,
        .insights = InsightsCoordinator::makeSystem,
        .lastOpenedCache =
            [](AppModel* model) {
                return std::make_shared<LastOpenedCache>(std::make_shared<const Ellesmoor::AccessTimeLastUsedProvider>(),
                                                         model->utilityExecutor(), model->guiExecutor());
            },
        .itemActions = systemItemActions,
        .executors = {},
    };
}

} // namespace Sondrel
