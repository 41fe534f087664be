#pragma once

#include <optional>

#include <QObject>

#include "Sondrel/shell/ShellModel.h"

namespace Sondrel {

class AppModel;

// The window's reads and requests over the application model. Every read goes through the model's
// observed getters, so the window's tracked refresh follows every property it used.
class AppModelShell : public ShellModel {
public:
    AppModelShell(AppModel& model, std::optional<ScreenID> forced);

    // The model's empty state for its destination; nothing where a screen shows.
    static std::optional<EmptyStateKind> emptyState(const AppModel& model);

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
    std::optional<ExploreInputs> exploreInputs() override;

    void navigate(const Destination& destination) override;
    void showRunningScan() override;
    bool openPaths(const std::vector<std::string>& paths) override;
    // After the first volume list: before it a mounted drive would be taken for a plain folder, and a
    // network share would be scanned without its question.
    void openLaunchPaths(const std::vector<std::string>& paths) override;
    bool copySelectedNames() override;
    SettingsBinding settingsBinding() override;
    QString startupDiskName() const override;
    void finishOnboarding() override;
    void chooseFolderToScan() override;
    void prepareToQuit() override;
    ScanningViewModel* scanningModel() const override;
    void exploreWhileScanning(const std::string& path) override;
    std::function<void()> emptyStateAction(const EmptyStateKind& kind) override;
    std::optional<QString> emptyStateBusyText(const EmptyStateKind& kind) const override;
    std::optional<ScanMenuState> scanMenu() const override;
    std::function<void()> rescanAction() override;
    bool isPaletteOpen() const override;
    void closePalette() override;
    bool isExporting() const override;
    std::optional<InfoPanelModel> infoPanel() const override;
    void clearInfoPanel() override;
    void showUnreadableItems() override;
    void setUnreadableItemsPresenter(std::function<void(const UnreadableItemsSheet::Content&)> present) override;
    void revealInFileManager(const std::string& path, std::function<void(bool shown)> shown) override;
    bool useBinaryUnits() const override;
    std::optional<ActionProblem> actionProblem() const override;
    void clearActionProblem() override;
    void rescanFolder(const std::string& path) override;
    std::optional<Tarnwick::ScanRoot> awaitingNetworkConfirmation() const override;
    void answerNetworkConfirmation(bool scan) override;
    std::optional<StartScreenState> startScreen() const override;
    void openSavedScan(const Tarnwick::ScanRoot& root) override;
    void scanRoot(const Tarnwick::ScanRoot& root) override;
    AppModel* appModel() const override { return &model_; }

private:
    bool fullScanRunning() const;

    AppModel& model_;
    std::optional<ScreenID> forced_;
    std::function<void(const UnreadableItemsSheet::Content&)> presentUnreadable_;
};

} // namespace Sondrel
