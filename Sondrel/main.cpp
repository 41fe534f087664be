// The velorin executable: one window per user, its model, and a quit path that stops scans first.
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <QApplication>
#include <QStyleFactory>

#include "Sondrel/model/LaunchOptions.h"
#include "Sondrel/model/QSettingsDefaultsStore.h"
#include "Sondrel/model/SystemPasteboard.h"
#include "Sondrel/shell/ApplicationWindow.h"
#include "Sondrel/shell/LaunchInterval.h"
#include "Sondrel/shell/LaunchPaths.h"
#include "Sondrel/shell/MountWatcher.h"
#include "Sondrel/shell/PlainShellModel.h"
#include "Sondrel/shell/QuitSignals.h"
#include "Sondrel/shell/SingleInstance.h"
#include "Sondrel/shell/Theme.h"
#include "Sondrel/shell/WindowChrome.h"
#include "Tarnwick/scan/VolumeCatalog.h"

namespace {

std::string workingFolder() {
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    return error ? std::string() : current.string();
}

std::vector<std::string> argumentsOf(int argc, char** argv) { return {argv, argv + argc}; }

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

    SystemPasteboard pasteboard;
    PlainShellModel::State state = options.useSampleData ? PlainShellModel::sample(options.initialScreen) : PlainShellModel::State{};
    PlainShellModel model(std::move(state), &pasteboard);
    const auto refreshVolumes = [&model] {
        model.update([](PlainShellModel::State& current) {
            current.sidebar.volumes = Tarnwick::VolumeCatalog::merged(Tarnwick::VolumeCatalog::mountedVolumes());
        });
    };
    std::optional<MountWatcher> mounts;
    if (!options.useSampleData) {
        refreshVolumes();
        mounts.emplace(refreshVolumes);
    }

    ApplicationWindow window(model, endLaunchInterval, [] {});
    QSettingsDefaultsStore defaults;
    WindowChrome::applyWhenShown(&window, options.useSampleData, WindowChrome::readSampleWidths(rawArguments, &defaults));
    window.refreshNow();
    window.show();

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
