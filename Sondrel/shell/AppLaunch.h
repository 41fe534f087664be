#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Sondrel/model/LaunchOptions.h"
#include "Sondrel/model/ModelParts.h"

namespace Sondrel {

class AccessStepModel;
class AppModel;
class AppModelShell;
class ApplicationWindow;
class Pasteboard;
class RegistryMenuCommands;
class ShellModel;

// The application as one launch composes it: the live model (or the sample model when the launch asks
// for sample data), the window over it with the menu bar's commands, and the access step. The
// executable and every test that drives the whole window build it here, so they see the same window.
class AppLaunch {
public:
    // What the composition is made from; system() in the application, test parts in tests.
    struct Parts {
        // The live model's makers; unused in the sample-data mode.
        std::function<ModelParts()> live;
        std::shared_ptr<Pasteboard> pasteboard;
        // Whether the access step probes and relaunches for real; the sample window's is always inert.
        bool systemAccess = true;

        static Parts system();
    };

    // Names the running application and gives it its style; once, after the QApplication is made.
    static void prepareApplication();

    // `arguments` are the process's raw arguments (they size the sample window).
    AppLaunch(const LaunchOptions& options, std::vector<std::string> arguments, Parts parts);
    ~AppLaunch();
    AppLaunch(const AppLaunch&) = delete;
    AppLaunch& operator=(const AppLaunch&) = delete;

    // Shows the window; then, as a finished launch does, follows mounts, loads the saved scans and
    // opens the folders given at launch.
    void start(const std::vector<std::string>& paths);
    // Folders another launch handed over: the window comes to the front and the absolute ones open.
    void openForwarded(std::vector<std::string> paths);
    // Stops every scan and waits for it, before the event loop ends.
    void prepareToQuit();

    AppModel& model() const { return *model_; }
    ShellModel& shell() const;
    ApplicationWindow& window() const { return *window_; }

private:
    LaunchOptions options_;
    std::vector<std::string> arguments_;
    std::unique_ptr<AppModel> model_;
    std::unique_ptr<AppModelShell> shell_;
    std::unique_ptr<AccessStepModel> access_;
    // The menu bar reads the command registry through it: it outlives the window.
    std::unique_ptr<RegistryMenuCommands> menuCommands_;
    std::unique_ptr<ApplicationWindow> window_;
};

} // namespace Sondrel
