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
#include "Sondrel/model/ScreenID.h"
#include "Sondrel/model/SystemPasteboard.h"
#include "Sondrel/scanning/ScanCoordinator.h"
#include "Sondrel/shell/AppModelShell.h"
#include "Sondrel/shell/ApplicationWindow.h"
#include "Sondrel/shell/LaunchInterval.h"
#include "Sondrel/shell/LaunchPaths.h"
#include "Sondrel/shell/PlainShellModel.h"
#include "Sondrel/shell/QuitSignals.h"
#include "Sondrel/shell/SingleInstance.h"
#include "Sondrel/shell/Theme.h"
#include "Sondrel/shell/WindowChrome.h"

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

} // namespace

int main(int argc, char** argv) {
    using namespace Sondrel;
    LaunchOptions::keepProcessArguments(argc, argv);
    const std::vector<std::string> rawArguments = argumentsOf(argc, argv);
    beginLaunchInterval();

    QApplication application(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setApplicationName(QStringLiteral("Velorin"));
    QApplication::setApplicationDisplayName(QStringLiteral("Velorin"));
    QApplication::setDesktopFileName(QStringLiteral("velorin"));

    const LaunchOptions& options = LaunchOptions::current();
    const std::vector<std::string> paths = launchPaths(argumentsOf(argc, argv), workingFolder());
    // The sample window is a tool for screenshots: any number of them may run beside the real one.
    const bool singleWindow = !options.useSampleData;
    if (singleWindow && SingleInstance::forward(SingleInstance::defaultName(), paths)) return 0;
    if (options.appearance) QApplication::setPalette(Theme::appearancePalette(*options.appearance == LaunchOptions::Appearance::dark));

    SystemPasteboard samplePasteboard;
    std::unique_ptr<PlainShellModel> sample;
    std::unique_ptr<AppModel> live;
    std::unique_ptr<AppModelShell> liveShell;
    if (options.useSampleData) {
        sample = std::make_unique<PlainShellModel>(PlainShellModel::sample(options.initialScreen), &samplePasteboard);
    } else {
        live = makeLiveModel();
        liveShell = std::make_unique<AppModelShell>(*live, std::nullopt);
    }
    ShellModel& model = sample ? static_cast<ShellModel&>(*sample) : *liveShell;
    // A sample launch on the Review Tray shows it filled.
    if (AppModel* app = model.appModel(); app && options.useSampleData && options.initialScreen == ScreenID::reviewTray)
        app->prefillTrayForLaunchScreen();
    if (live) {
        if (ScanCoordinator* scanner = live->scanner()) scanner->installMaterializationGuard();
    }

    // The menu bar reads the command registry; it must outlive the window that shows it.
    std::unique_ptr<RegistryMenuCommands> menuCommands;
    if (live) menuCommands = std::make_unique<RegistryMenuCommands>(CommandRegistry::shared(), *live);
    ApplicationWindow window(model, endLaunchInterval, [] {});
    if (menuCommands) window.setCommands(menuCommands.get());
    QSettingsDefaultsStore defaults;
    WindowChrome::applyWhenShown(&window, options.useSampleData, WindowChrome::readSampleWidths(rawArguments, &defaults));
    window.refreshNow();
    window.show();

    // Launching has finished: mounts are followed and the saved scans load in the background.
    if (live && live->scanner() != nullptr) {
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
