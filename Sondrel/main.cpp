// The velorin executable: one window per user, its model, and a quit path that stops scans first.
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QApplication>
#include <QStyleFactory>

#include "Sondrel/commands/RegistryMenuCommands.h"
#include "Sondrel/model/AppModel.h"
#include "Sondrel/model/LaunchOptions.h"
#include "Sondrel/model/ModelParts.h"
#include "Sondrel/model/MountChangeSource.h"
#include "Sondrel/model/QSettingsDefaultsStore.h"
#include "Sondrel/model/SystemPasteboard.h"
#include "Sondrel/onboarding/AccessStepModel.h"
#include "Sondrel/scanning/ScanCoordinator.h"
#include "Sondrel/shell/AppModelShell.h"
#include "Sondrel/shell/ApplicationWindow.h"
#include "Sondrel/shell/LaunchInterval.h"
#include "Sondrel/shell/LaunchPaths.h"
#include "Sondrel/shell/QuitSignals.h"
#include "Sondrel/shell/ScreenChoice.h"
#include "Sondrel/shell/SingleInstance.h"
#include "Sondrel/shell/Theme.h"
#include "Sondrel/shell/Typography.h"
#include "Sondrel/shell/WindowChrome.h"
#include "Tarnwick/platform/AllocatorTuning.h"
#include "Tarnwick/support/SampleTrees.h"

namespace {

std::string workingFolder() {
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    return error ? std::string() : current.string();
}

std::vector<std::string> argumentsOf(int argc, char** argv) { return {argv, argv + argc}; }

// The running application's model. The clipboard is the model's before the item actions are made,
// since they copy through it.
std::unique_ptr<Sondrel::AppModel> makeLiveModel() {
    using namespace Sondrel;
    ModelParts parts = ModelParts::system();
    auto pasteboard = std::make_shared<SystemPasteboard>();
    parts.itemActions = [pasteboard, makeActions = parts.itemActions](AppModel* model) {
        model->pasteboard = pasteboard;
        return makeActions(model);
    };
    auto model = AppModel::makeLive(parts);
    model->pasteboard = pasteboard;
    return model;
}

// The sample window's model: the fixed sample scan, every list filled, opened on the screen asked for.
std::unique_ptr<Sondrel::AppModel> sampleModel(const Sondrel::LaunchOptions& options) {
    using namespace Sondrel;
    auto model = AppModel::makeSample(options.sampleIncomplete, options.sampleTwoScans);
    model->pasteboard = std::make_shared<SystemPasteboard>();
    if (const std::optional<ScreenID> screen = options.initialScreen) {
        model->navigate(screenDestination(*screen, Tarnwick::SampleTrees::cloudLocations()));
        if (*screen == ScreenID::palette) model->setIsPaletteOpen(true);
        // A sample launch on the Review Tray shows it filled.
        if (*screen == ScreenID::reviewTray) model->prefillTrayForLaunchScreen();
    }
    return model;
}

} // namespace

int main(int argc, char** argv) {
    using namespace Sondrel;
    // The window scans: its scan workers' heaps grow as the command-line tool's do.
    Tarnwick::tuneAllocatorForScanning();
    LaunchOptions::keepProcessArguments(argc, argv);
    const std::vector<std::string> rawArguments = argumentsOf(argc, argv);
    beginLaunchInterval();

    QApplication application(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setApplicationName(QStringLiteral("Velorin"));
    QApplication::setApplicationDisplayName(QStringLiteral("Velorin"));
    QApplication::setDesktopFileName(QStringLiteral("velorin"));
    // Controls without a font of their own (buttons, fields, menus) take the body text's size.
    QApplication::setFont(Typography::body());

    const LaunchOptions& options = LaunchOptions::current();
    const std::vector<std::string> paths = launchPaths(argumentsOf(argc, argv), workingFolder());
    // The sample window is a tool for screenshots: any number of them may run beside the real one.
    const bool singleWindow = !options.useSampleData;
    if (singleWindow && SingleInstance::forward(SingleInstance::defaultName(), paths)) return 0;
    if (options.appearance) QApplication::setPalette(Theme::appearancePalette(*options.appearance == LaunchOptions::Appearance::dark));

    std::unique_ptr<AppModel> live;
    if (options.useSampleData) {
        live = sampleModel(options);
    } else {
        live = makeLiveModel();
        if (ScanCoordinator* scanner = live->scanner()) scanner->installMaterializationGuard();
    }
    AppModelShell shell(*live, options.useSampleData ? options.initialScreen : std::nullopt);
    ShellModel& model = shell;

    // One access model for the life of the process; the sample window keeps the window's inert one.
    std::unique_ptr<AccessStepModel> access;
    if (!options.useSampleData) access = AccessStepModel::makeSystem(live->userInitiatedExecutor(), live->guiExecutor());

    // The menu bar reads the command registry; it must outlive the window that shows it.
    RegistryMenuCommands menuCommands(CommandRegistry::shared(), *live);
    ApplicationWindow window(model, endLaunchInterval, {});
    window.setCommands(&menuCommands);
    window.setAccessStep(access.get());
    QSettingsDefaultsStore defaults;
    WindowChrome::applyWhenShown(&window, options.useSampleData, WindowChrome::readSampleWidths(rawArguments, &defaults));
    window.refreshNow();
    window.show();

    // Launching has finished: mounts are followed and the saved scans load in the background.
    if (!options.useSampleData && live->scanner() != nullptr) {
        live->observeVolumes(MountChangeSource::system());
        live->loadSavedScansAtLaunch();
    }
    if (!paths.empty()) model.openPaths(paths);
    SingleInstance instance(SingleInstance::defaultName(), [&model, &window](std::vector<std::string> forwarded) {
        std::erase_if(forwarded, [](const std::string& path) { return !path.starts_with('/'); });
        window.raise();
        window.activateWindow();
        if (!forwarded.empty()) model.openPaths(forwarded);
    });
    if (singleWindow) instance.listen();

    QuitSignals quitSignals;
    QObject::connect(&quitSignals, &QuitSignals::quitRequested, &application, &QApplication::quit);
    QObject::connect(&application, &QApplication::aboutToQuit, [&model] { model.prepareToQuit(); });
    return QApplication::exec();
}
