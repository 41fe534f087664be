#include "Sondrel/shell/AppLaunch.h"

#include <algorithm>
#include <optional>

#include <QApplication>

#include "Sondrel/commands/RegistryMenuCommands.h"
#include "Sondrel/model/AppModel.h"
#include "Sondrel/model/MountChangeSource.h"
#include "Sondrel/model/base/QSettingsDefaultsStore.h"
#include "Sondrel/model/base/SystemPasteboard.h"
#include "Sondrel/onboarding/AccessStepModel.h"
#include "Sondrel/model/ScanCoordinator.h"
#include "Sondrel/shell/AppModelShell.h"
#include "Sondrel/shell/ApplicationWindow.h"
#include "Sondrel/shell/DesktopMotion.h"
#include "Sondrel/shell/LaunchInterval.h"
#include "Sondrel/shell/LaunchScreen.h"
#include "Sondrel/shell/style/AppStyle.h"
#include "Sondrel/shell/style/Typography.h"
#include "Sondrel/shell/WindowChrome.h"

namespace Sondrel {

namespace {

// The running application's model. The clipboard is the model's before the item actions are made,
// since they copy through it.
std::unique_ptr<AppModel> liveModel(ModelParts parts, const std::shared_ptr<Pasteboard>& pasteboard) {
    parts.itemActions = [pasteboard, makeActions = parts.itemActions](AppModel* model) {
        model->pasteboard = pasteboard;
        return makeActions(model);
    };
    auto model = AppModel::makeLive(parts);
    model->pasteboard = pasteboard;
    if (ScanCoordinator* scanner = model->scanner()) scanner->installMaterializationGuard();
    return model;
}

// The sample window's model: the fixed sample scan, every list filled, opened on the screen asked for.
std::unique_ptr<AppModel> sampleModel(const LaunchOptions& options, std::shared_ptr<Pasteboard> pasteboard) {
    auto model = AppModel::makeSample(options.sampleIncomplete, options.sampleTwoScans);
    model->pasteboard = std::move(pasteboard);
    if (const std::optional<ScreenID> screen = options.initialScreen) openOnLaunchScreen(*model, *screen);
    return model;
}

} // namespace

void AppLaunch::prepareApplication() {
    QApplication::setStyle(new AppStyle);
    QApplication::setApplicationName(QStringLiteral("Velorin"));
    QApplication::setApplicationDisplayName(QStringLiteral("Velorin"));
    QApplication::setDesktopFileName(QStringLiteral("velorin"));
    // Controls without a font of their own (buttons, fields, menus) take the body text's size.
    QApplication::setFont(Typography::body());
}

AppLaunch::Parts AppLaunch::Parts::system() {
    return {.live = &ModelParts::system, .pasteboard = std::make_shared<SystemPasteboard>(), .systemAccess = true};
}

AppLaunch::AppLaunch(const LaunchOptions& options, std::vector<std::string> arguments, Parts parts)
    : options_(options), arguments_(std::move(arguments)) {
    model_ = options_.useSampleData ? sampleModel(options_, parts.pasteboard) : liveModel(parts.live(), parts.pasteboard);
    shell_ = std::make_unique<AppModelShell>(*model_, options_.useSampleData ? options_.initialScreen : std::nullopt);
    // One access model for the life of the process; the sample window keeps the window's inert one.
    if (!options_.useSampleData && parts.systemAccess)
        access_ = AccessStepModel::makeSystem(model_->userInitiatedExecutor(), model_->guiExecutor());
    menuCommands_ = std::make_unique<RegistryMenuCommands>(CommandRegistry::shared(), *model_);
    window_ = std::make_unique<ApplicationWindow>(*shell_, endLaunchInterval, std::function<void()>());
    window_->setCommands(menuCommands_.get());
    window_->setAccessStep(access_.get());
}

AppLaunch::~AppLaunch() {
    // The window reads the model and the commands to its end.
    window_.reset();
    menuCommands_.reset();
    access_.reset();
    shell_.reset();
}

ShellModel& AppLaunch::shell() const { return *shell_; }

void AppLaunch::start(const std::vector<std::string>& paths) {
    QSettingsDefaultsStore defaults;
    WindowChrome::applyWhenShown(window_.get(), options_.useSampleData, WindowChrome::readSampleWidths(arguments_, &defaults));
    window_->refreshNow();
    window_->show();
    // The desktop's reduce-motion wish arrives once gsettings has answered; until then motion is on.
    DesktopMotion::follow(window_->context(), model_->userInitiatedExecutor(), model_->guiExecutor());

    // Launching has finished: mounts are followed and the saved scans load in the background.
    if (!options_.useSampleData && model_->scanner() != nullptr) {
        model_->observeVolumes(MountChangeSource::system());
        model_->loadSavedScansAtLaunch();
    }
    shell_->openLaunchPaths(paths);
}

void AppLaunch::openForwarded(std::vector<std::string> paths) {
    std::erase_if(paths, [](const std::string& path) { return !path.starts_with('/'); });
    window_->raise();
    window_->activateWindow();
    shell_->openLaunchPaths(paths);
}

void AppLaunch::prepareToQuit() { shell_->prepareToQuit(); }

} // namespace Sondrel
