#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QString>

#include "Sondrel/explore/InfoPanelModel.h"
#include "Sondrel/model/ActionProblem.h"
#include "Sondrel/explore/ExploreInputs.h"
#include "Sondrel/model/base/Destination.h"
#include "Sondrel/model/base/SettingsBinding.h"
#include "Sondrel/scanning/view/UnreadableItemsSheet.h"
#include "Sondrel/shell/ContentRule.h"
#include "Sondrel/model/ScreenChoice.h"
#include "Sondrel/shell/SidebarSection.h"
#include "Sondrel/shell/TopStrip.h"
#include "Sondrel/shell/state/WindowContext.h"
#include "Sondrel/start/StartScreenState.h"

namespace Sondrel {

class ScanningViewModel;
class AppModel;

// What the window reads of the application model and asks of it. Reads are plain values, made on
// the GUI thread; the window makes them inside observation tracking, so an implementation over an
// observable model redraws the window when anything it read changes.
class ShellModel {
public:
    virtual ~ShellModel() = default;

    virtual ContentInputs contentInputs() const = 0;
    virtual ScreenInputs screenInputs() const = 0;
    virtual SidebarInputs sidebarInputs() const = 0;
    virtual TopStrip::Lines stripLines() const = 0;
    // Whether the strip is shown: a scan runs behind another screen or a saved scan opens.
    virtual bool stripShown() const = 0;
    virtual Destination destination() const = 0;
    virtual QString destinationTitle() const = 0;
    virtual std::optional<QString> offlineNote() const = 0;
    virtual WindowValues windowValues() const = 0;
    virtual bool settingsRequested() const = 0;
    virtual void setSettingsRequested(bool requested) = 0;
    virtual bool canCopy() const = 0;
    // What the Explore screen of the scan on show is built from; nothing without one. It may make the
    // scan's Explore model.
    virtual std::optional<ExploreInputs> exploreInputs() { return std::nullopt; }

    virtual void navigate(const Destination& destination) = 0;
    virtual void showRunningScan() = 0;
    // Folders opened from the command line, a drop or another launch, as bytes; whether one scan began.
    virtual bool openPaths(const std::vector<std::string>& paths) = 0;
    // Folders given at launch: opened as openPaths does, once the model knows what they are.
    virtual void openLaunchPaths(const std::vector<std::string>& paths) { openPaths(paths); }
    virtual bool copySelectedNames() = 0;
    // What the first-run flow edits and shows: the settings, and the startup disk's name.
    virtual SettingsBinding settingsBinding() {
        return {[] { return AppSettings{}; }, [](const AppSettings&) {}};
    }
    virtual QString startupDiskName() const { return {}; }
    // The first-run flow's finish (and scan of the startup disk) and choose-folder actions.
    virtual void finishOnboarding() = 0;
    virtual void chooseFolderToScan() = 0;
    // Stops every scan and waits for it, before the event loop ends.
    virtual void prepareToQuit() = 0;

    // The running scan's screen model; none without a scan coordinator or while nothing runs.
    virtual ScanningViewModel* scanningModel() const { return nullptr; }
    // Opens Explore on what the running scan has found so far under `path`.
    virtual void exploreWhileScanning(const std::string& path) { (void)path; }
    // What an empty state's button does; none when the state has no button or nothing can act on it.
    virtual std::function<void()> emptyStateAction(const EmptyStateKind& kind) {
        (void)kind;
        return {};
    }
    // The scan menu of the open scan; none without one.
    virtual std::optional<ScanMenuState> scanMenu() const { return std::nullopt; }
    // The rescan of the open scan's whole root; none when it cannot be rescanned now.
    virtual std::function<void()> rescanAction() { return {}; }
    // --- what the window shows over its screens ---
    virtual bool isPaletteOpen() const { return false; }
    virtual void closePalette() {}
    // The model the command palette runs over; without one the palette is not shown.
    virtual AppModel* paletteModel() { return appModel(); }
    virtual bool isExporting() const { return false; }
    virtual std::optional<InfoPanelModel> infoPanel() const { return std::nullopt; }
    virtual void clearInfoPanel() {}
    // Shows the shown scan's unreadable items, each with why, through the presenter the window gives;
    // nothing without a scan that has any.
    virtual void showUnreadableItems() {}
    virtual void setUnreadableItemsPresenter(std::function<void(const UnreadableItemsSheet::Content&)> present) {
        (void)present;
    }
    // Shows one path (bytes) in the file manager; `shown` learns later whether it did.
    virtual void revealInFileManager(const std::string& path, std::function<void(bool shown)> shown) {
        (void)path;
        if (shown) shown(false);
    }
    virtual bool useBinaryUnits() const { return false; }
    virtual std::optional<ActionProblem> actionProblem() const { return std::nullopt; }
    virtual void clearActionProblem() {}
    // Rescans one folder of the open scan; nothing without a scan coordinator.
    virtual void rescanFolder(const std::string& path) { (void)path; }
    // The network volume whose scan waits for the user's yes.
    virtual std::optional<Tarnwick::ScanRoot> awaitingNetworkConfirmation() const { return std::nullopt; }
    // Clears the parked root, then scans it when `scan` is set.
    virtual void answerNetworkConfirmation(bool scan) { (void)scan; }

    // The line shown with a spinner in place of an empty state's button.
    virtual std::optional<QString> emptyStateBusyText(const EmptyStateKind& kind) const {
        (void)kind;
        return std::nullopt;
    }
    // The start screen's state; nothing where the model offers no start screen.
    virtual std::optional<StartScreenState> startScreen() const { return std::nullopt; }
    // The start screen's actions: open a saved scan on the Overview, scan a root (again).
    virtual void openSavedScan(const Tarnwick::ScanRoot&) {}
    virtual void scanRoot(const Tarnwick::ScanRoot&) {}
    // The application model behind the window, for screens that read it directly; nothing otherwise.
    virtual AppModel* appModel() const { return nullptr; }
};

} // namespace Sondrel
