#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QUrl>

#include "Sondrel/shell/ContentRule.h"

class QAction;
class QLabel;
class QStackedWidget;
class QToolBar;

namespace Sondrel {

class AccessStepModel;
class AppMenuBar;
class AppModel;
class HelpWindow;
class SettingsWindow;
class MainWindow;
class MenuCommandSource;
class OnboardingFlow;
struct ScreenHeader;
class ObservedRefresh;
class ShellModel;
class WindowContext;
class WindowOverlays;

// The one window: its content is the first-run flow, the main window or the settings a sample launch
// forces, as the model says; one fixed toolbar shows what the page on show gives; the menu bar carries
// the registered commands; folders dropped on it are handed to the model.
class ApplicationWindow : public QMainWindow {
    Q_OBJECT

public:
    // `onDrawn` ends the launch interval; `openSettings` opens the settings window, the window's own
    // Settings window when none is given.
    ApplicationWindow(ShellModel& model, std::function<void()> onDrawn, std::function<void()> openSettings,
                      QWidget* parent = nullptr);
    ~ApplicationWindow() override;

    // The application's one access model, handed to every first-run flow; it must outlive the window.
    // Until one is set the window uses an inert one of its own.
    void setAccessStep(AccessStepModel* access);
    // The first-run flow on show; none while the window shows anything else.
    OnboardingFlow* onboardingFlow() const;

    void refreshNow();
    const ContentChoice& content() const { return content_; }
    MainWindow* mainContent() const { return main_; }
    WindowContext& context() const { return *context_; }
    QToolBar* toolbar() const { return toolbar_; }
    QAction* copyAction() const;
    AppMenuBar& menus() const { return *menus_; }
    // Makes the menu bar again from the registered commands.
    void setCommands(const MenuCommandSource* commands);
    WindowOverlays& overlays() const { return *overlays_; }
    // Opens the Settings window, or brings it to the front.
    void openSettings();
    // Opens the help window, or brings the open one to the front.
    void openHelp();
    // The open help and Settings windows of this window; none while closed.
    HelpWindow* helpWindow() const;
    SettingsWindow* settingsWindow() const;
    // The model the settings are shown from: the application model, or, without one (the sample
    // window), a model of default settings that reads and writes nothing.
    AppModel& settingsModel();

    // The paths of dropped file URLs, as the bytes of their percent-encoded paths; other URLs are left out.
    static std::vector<std::string> droppedPaths(const QList<QUrl>& urls);
    // Hands dropped URLs to the model; whether a scan began.
    bool drop(const QList<QUrl>& urls);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void showContent(const ContentChoice& choice);
    void followPage(QWidget* page);
    void openSettingsWhenAsked();
    void showHeader(const ScreenHeader& header);
    void followContext();

    QWidget* makeFlow(const ContentChoice& choice);

    ShellModel& model_;
    std::unique_ptr<AccessStepModel> ownAccess_;
    AccessStepModel* access_ = nullptr;
    std::function<void()> onDrawn_;
    std::function<void()> openSettings_;
    WindowContext* context_;
    ObservedRefresh* refresher_;
    QStackedWidget* stack_;
    MainWindow* main_;
    QWidget* other_ = nullptr;
    QToolBar* toolbar_;
    QLabel* toolbarTitle_;
    QAction* titleAction_ = nullptr;
    WindowOverlays* overlays_ = nullptr;
    QPointer<QWidget> shownPage_;
    bool hadRescanActive_ = false;
    QList<QAction*> pageActions_;
    AppMenuBar* menus_ = nullptr;
    ContentChoice content_;
    bool hasContent_ = false;
    bool lastSettingsRequested_ = false;
    std::unique_ptr<AppModel> ownSettings_;
    QPointer<HelpWindow> help_;
    QPointer<SettingsWindow> settings_;
};

} // namespace Sondrel
