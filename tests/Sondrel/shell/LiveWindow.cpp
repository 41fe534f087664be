/*
 * Builds a working main window over temporary folders and gives tests the steps to drive it. The
 * constructor stores the settings, swaps chosen model parts, then makes model, shell and window in
 * that order. Each is built on the one before, so the destructor first tells the shell to quit and
 * then releases them in reverse. A test usually makes its files, scans the folder and then opens
 * Explore.
 */
#include "Sondrel/shell/LiveWindow.h"

#include <filesystem>
#include <fstream>

#include <QCoreApplication>
#include <QtTest>

#include "Sondrel/explore/ExploreViewModel.h"
#include "Sondrel/model/AppModel.h"
#include "Sondrel/model/ScanCoordinator.h"
#include "Sondrel/shell/AppModelShell.h"
#include "Sondrel/shell/ApplicationWindow.h"
#include "Sondrel/tray/ItemActions.h"
#include "Tarnwick/scan/PackageDetector.h"
#include "Tarnwick/support/paths/AppDirectories.h"
#include "Tarnwick/support/SystemLog.h"

namespace Sondrel::Testing {

namespace {

// Answers only XDG_DATA_HOME, so no variable of the user running the test decides where scans are
// saved. Gives null when the store cannot be created.
std::shared_ptr<const Tarnwick::ScanStore> storeUnder(const std::string& dataHome) {
    const Tarnwick::XdgEnvironment environment{[dataHome](std::string_view name) -> std::optional<std::string> {
                                                   if (name == "XDG_DATA_HOME") return dataHome;
                                                   return std::nullopt;
                                               },
                                               dataHome};
    const Tarnwick::AppDirectories folders{environment};
    auto store = Tarnwick::ScanStore::create(folders.applicationSupport() + "/Scans", 10, folders,
                                             Tarnwick::SystemLog::standardError("Tarnwick", "ScanStore"));
    if (!store) return nullptr;
    return std::make_shared<const Tarnwick::ScanStore>(std::move(*store));
}

} // namespace

AppSettings LiveWindow::onboarded() {
    AppSettings settings;
    settings.onboardingCompleted = true;
    return settings;
}

LiveWindow::LiveWindow(const Tweak& tweak, AppSettings settings) {
    // Saved before the model exists, because the model is handed this same store to read.
    settings.save(*defaults);
    ModelParts parts = ModelParts::system();
    parts.settingsStore = [this] { return defaults; };
    parts.diagnostics = [this] { return &log; };
    parts.photos = [](AppModel*) { return std::shared_ptr<PhotosCoordinator>(); };
    parts.firstVolumes = [] { return std::vector<Tarnwick::VolumeInfo>(); };
    parts.volumeSource = [] { return std::vector<Tarnwick::VolumeInfo>(); };
    parts.folderPicker = [] { return std::optional<QUrl>(); };
    const std::string dataHome = data_.path().toStdString();
    parts.scanStore = [dataHome] { return storeUnder(dataHome); };
    // Starts from the model's own callbacks and replaces some of them, so the rest still reach the
    // real model. The two executors are passed by address and stay the model's.
    parts.itemActions = [this](AppModel* model) {
        ItemActions::Callbacks callbacks = model->itemActionCallbacks();
        callbacks.workspace = workspace;
        callbacks.quickLookPanel = quickLook;
        callbacks.walkPool = &model->userInitiatedExecutor();
        callbacks.gui = &model->guiExecutor();
        callbacks.home = folder();
        callbacks.packages = std::make_shared<const Tarnwick::PackageDetector>(Tarnwick::PackageDetector::fromResource());
        return std::make_shared<ItemActions>(std::move(callbacks));
    };
    // Runs after the replacements above, so a test can override those too.
    if (tweak) tweak(parts);
    model_ = AppModel::makeLive(parts);
    shell_ = std::make_unique<AppModelShell>(*model_, std::nullopt);
    window_ = std::make_unique<ApplicationWindow>(*shell_, [] {}, [] {});
    // Set before show(), so the window is laid out and gets events without appearing on screen.
    window_->setAttribute(Qt::WA_DontShowOnScreen);
    window_->resize(1100, 720);
    window_->refreshNow();
    window_->show();
    settle();
}

LiveWindow::~LiveWindow() {
    if (shell_) shell_->prepareToQuit();
    window_.reset();
    shell_.reset();
    model_.reset();
}

// `bytes` must not be negative, as the cast would make it huge. Files of equal length are
// identical, so they are true duplicates of each other.
void LiveWindow::makeFile(const std::string& relative, int bytes) {
    const std::filesystem::path path = std::filesystem::path(folder()) / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << std::string(static_cast<std::size_t>(bytes), 'x');
}

bool LiveWindow::scanFolder() {
    if (!shell_->openPaths({folder()})) return false;
    // The scanner must exist and be idle as well as a scan being active. Waiting keeps events
    // running, for up to 20 seconds.
    const bool shown = QTest::qWaitFor(
        [this] { return model_->activeScan().has_value() && model_->scanner() != nullptr && !model_->scanner()->isScanning(); },
        20'000);
    if (!shown) return false;
    settle();
    return true;
}

ExploreViewModel* LiveWindow::openExplore() {
    shell_->navigate(Destination::explore());
    settle();
    return model_->activeExploreModel();
}

void LiveWindow::settle() {
    // Handling one event can post another, hence several turns. The count is fixed, so this does
    // not wait for work still running on other threads.
    for (int turn = 0; turn < 5; ++turn) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

} // namespace Sondrel::Testing
