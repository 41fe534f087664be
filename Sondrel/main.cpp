// The velorin executable: one window per user, its model, and a quit path that stops scans first.
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <QApplication>

#include "Sondrel/model/LaunchOptions.h"
#include "Sondrel/shell/AppLaunch.h"
#include "Sondrel/shell/LaunchInterval.h"
#include "Sondrel/shell/LaunchPaths.h"
#include "Sondrel/shell/QuitSignals.h"
#include "Sondrel/shell/SingleInstance.h"
#include "Sondrel/shell/style/Theme.h"
#include "Tarnwick/platform/AllocatorTuning.h"

namespace {

std::string workingFolder() {
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    return error ? std::string() : current.string();
}

std::vector<std::string> argumentsOf(int argc, char** argv) { return {argv, argv + argc}; }

constexpr int windowHeaps = 4;

} // namespace

int main(int argc, char** argv) {
    using namespace Sondrel;
    // The window scans: its scan workers' heaps grow as the command-line tool's do.
    Tarnwick::tuneAllocatorForScanning();
    // The scan, the duplicate search, the insight lists and the saved scan each run on threads of
    // their own. With a heap per thread, what one pass left free is still resident while the next
    // pass fills fresh heaps, and it adds to the window's peak; with a few, the next pass reuses it.
    // Four keep nearly all of that saving (two saved 4 MB more) with half as many threads to a heap.
    Tarnwick::limitAllocatorHeaps(windowHeaps);
    LaunchOptions::keepProcessArguments(argc, argv);
    const std::vector<std::string> rawArguments = argumentsOf(argc, argv);
    beginLaunchInterval();

    QApplication application(argc, argv);
    AppLaunch::prepareApplication();

    const LaunchOptions& options = LaunchOptions::current();
    const std::vector<std::string> paths = launchPaths(argumentsOf(argc, argv), workingFolder());
    // The sample window is a tool for screenshots: any number of them may run beside the real one.
    const bool singleWindow = !options.useSampleData;
    // Without a private place for the socket the window runs alone rather than in a shared one.
    const std::optional<QString> socketName = singleWindow ? SingleInstance::defaultName() : std::nullopt;
    if (socketName && SingleInstance::forward(*socketName, paths)) return 0;
    if (options.appearance) QApplication::setPalette(Theme::appearancePalette(*options.appearance == LaunchOptions::Appearance::dark));

    AppLaunch launch(options, rawArguments, AppLaunch::Parts::system());
    launch.start(paths);
    SingleInstance instance(socketName.value_or(QString()),
                            [&launch](std::vector<std::string> forwarded) { launch.openForwarded(std::move(forwarded)); });
    if (socketName) instance.listen();

    QuitSignals quitSignals;
    QObject::connect(&quitSignals, &QuitSignals::quitRequested, &application, &QApplication::quit);
    QObject::connect(&application, &QApplication::aboutToQuit, [&launch] { launch.prepareToQuit(); });
    return QApplication::exec();
}
