#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QObject>

#include "Sondrel/model/base/Observation.h"
#include "Sondrel/shell/ShellModel.h"

namespace Sondrel {

class ExploreViewModel;
class GuiExecutor;
class Pasteboard;

// The window's model as plain values, for tests of the window that record what it asks for or force
// states the application model reaches only through real scans (a network volume waiting for its
// question, a gone root, a failed action). Every read is observed as one property, so the window
// redraws after each update().
class PlainShellModel : public QObject, public ShellModel {
    Q_OBJECT

public:
    struct State {
        ContentInputs content{std::nullopt, true, false, false};
        ScreenInputs screen;
        SidebarInputs sidebar;
        TopStrip::Lines strip;
        bool hasScanner = false;
        bool scanBusy = false;
        std::optional<QString> rescanTarget;
        std::optional<ScanMenuState> scanMenu;
        bool paletteOpen = false;
        bool exporting = false;
        std::optional<InfoPanelModel> infoPanel;
        std::optional<ActionProblem> actionProblem;
        std::optional<Tarnwick::ScanRoot> awaitingNetwork;
        bool rootGone = false;
        bool settingsRequested = false;
        std::vector<QString> actingNames;
        // What the first-run flow edits; its onboardingCompleted is the content's.
        AppSettings settings;
        // The start screen offered; set screen.hasLaunchOverview with it.
        std::optional<StartScreenState> startScreen;
    };
    // What the model was asked to do.
    struct Calls {
        std::vector<std::vector<std::string>> opened;
        int scansStarted = 0;
        int finishes = 0;
        int folderChoices = 0;
        int quitPreparations = 0;
        int runningScanShown = 0;
        std::vector<std::string> foldersRescanned;
        std::vector<Tarnwick::ScanRoot> networkScans;
        std::vector<Tarnwick::ScanRoot> savedScansOpened;
    };

    PlainShellModel(State state, Pasteboard* pasteboard = nullptr, QObject* parent = nullptr);
    ~PlainShellModel() override;

    // The sample window: the sample volumes and cloud folder, every insight total, an open scan.
    static State sample(std::optional<ScreenID> forced);

    const State& state() const { return state_; }
    void update(const std::function<void(State&)>& change);
    const Calls& calls() const { return calls_; }

    ContentInputs contentInputs() const override;
    ScreenInputs screenInputs() const override;
    SidebarInputs sidebarInputs() const override;
    TopStrip::Lines stripLines() const override;
    bool stripShown() const override;
    Destination destination() const override;
    QString destinationTitle() const override;
    std::optional<QString> offlineNote() const override;
    WindowValues windowValues() const override;
    bool settingsRequested() const override;
    void setSettingsRequested(bool requested) override;
    bool canCopy() const override;
    // The sample scan's Explore screen, laid out and sorted on the GUI thread.
    std::optional<ExploreInputs> exploreInputs() override;

    void navigate(const Destination& destination) override;
    void showRunningScan() override;
    // Starts one scan of the first path that is a folder, unless a scan runs or there is no scanner.
    bool openPaths(const std::vector<std::string>& paths) override;
    bool copySelectedNames() override;
    // Writes keep the content's onboardingCompleted in step with the settings.
    SettingsBinding settingsBinding() override;
    // The sample volume marked as the startup disk.
    QString startupDiskName() const override;
    void finishOnboarding() override;
    void chooseFolderToScan() override;
    void prepareToQuit() override;
    std::optional<ScanMenuState> scanMenu() const override;
    bool isPaletteOpen() const override;
    void closePalette() override;
    // The sample model the palette runs over, made when first asked for; from then on it holds
    // whether the palette is open. The forced palette screen shows it with the query "dup".
    AppModel* paletteModel() override;
    bool isExporting() const override;
    std::optional<InfoPanelModel> infoPanel() const override;
    void clearInfoPanel() override;
    std::optional<ActionProblem> actionProblem() const override;
    void clearActionProblem() override;
    void rescanFolder(const std::string& path) override;
    std::optional<Tarnwick::ScanRoot> awaitingNetworkConfirmation() const override;
    void answerNetworkConfirmation(bool scan) override;
    std::optional<StartScreenState> startScreen() const override;
    void openSavedScan(const Tarnwick::ScanRoot& root) override;

private:
    enum class Property : int { state };
    void startScan();

    State state_;
    Pasteboard* pasteboard_;
    std::unique_ptr<GuiExecutor> exploreExecutor_;
    std::unique_ptr<ExploreViewModel> explore_;
    std::optional<Tarnwick::ScanResult> exploreScan_;
    std::unique_ptr<AppModel> paletteModel_;
    Calls calls_;
    ObservationRegistrar observation_{this};
};

} // namespace Sondrel
