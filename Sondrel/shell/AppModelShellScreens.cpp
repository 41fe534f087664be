// What the window's pages ask of the model while a scan runs or a screen is empty.
#include <QPointer>
#include <QTimer>

#include <algorithm>

#include "Sondrel/model/base/DisplayText.h"
#include "Sondrel/model/AppModel.h"
#include "Sondrel/scanning/UnreadableBannerModel.h"
#include "Sondrel/shell/system/WorkspaceOpening.h"
#include "Sondrel/tray/FileUrl.h"
#include "Sondrel/tray/ItemActions.h"
#include "Sondrel/model/ScanCoordinator.h"
#include "Sondrel/shell/AppModelShell.h"

namespace Sondrel {

// Null has two causes: no scanner, or a scanner that has no screen at the moment.
ScanningViewModel* AppModelShell::scanningModel() const {
    const ScanCoordinator* scanner = model_.scanner();
    return scanner != nullptr ? scanner->screen() : nullptr;
}

void AppModelShell::exploreWhileScanning(const std::string& path) {
    if (ScanCoordinator* scanner = model_.scanner()) scanner->exploreWhileScanning(path);
}

std::function<void()> AppModelShell::emptyStateAction(const EmptyStateKind& kind) { return model_.emptyStateAction(kind); }

// Builds the menu's state from the model's current values, then attaches handlers that look at the
// model again when they run. The menu bar's Switch Scan and its pick handlers are made from this
// result.
std::optional<ScanMenuState> AppModelShell::scanMenu() const {
    const ScanCoordinator* scanner = model_.scanner();
    const AppModel* reader = &model_;
    std::optional<ScanMenuState> state = ScanMenuState::make({
        .activeRoot = model_.activeRoot(),
        .savedScans = model_.savedScans(),
        .volumes = model_.volumes(),
        .hasScanner = scanner != nullptr,
        .scanning = scanner != nullptr && scanner->isScanning(),
        .displayName = [reader](const Tarnwick::ScanRoot& root) { return displayText(reader->displayName(root)); },
    });
    if (!state) return state;
    // The handlers are copied into menu actions and may be called after the model is gone. The
    // guarded pointer turns null then, and they do nothing.
    QPointer<AppModel> model(&model_);
    state->onPick.run = [model](const Tarnwick::ScanRoot& root) {
        // The menu may be older than the click, so the choice is checked again here. With no
        // active root the comparison is false and the pick goes on.
        if (!model || model->activeRoot() == root) return;
        // A scan may have started since the menu was filled; the pick is then dropped, not queued.
        if (model->scanner() != nullptr && model->scanner()->isScanning()) return;
        const auto& saved = model->savedScans();
        const auto summary = std::ranges::find(saved, root, &Tarnwick::SavedScanSummary::root);
        if (summary == saved.end()) return;
        // Opened on the next turn, after the menu that asked for it has closed.
        QTimer::singleShot(0, model.data(), [model, picked = *summary] {
            if (model) model->openSavedScan(picked, true);
        });
    };
    state->onScanFolder.run = [model] {
        if (model) model->chooseFolderToScan();
    };
    state->onDrive.run = [model](const QString& id) {
        if (model) model->navigate(Destination::drive(id.toStdString()));
    };
    return state;
}

std::function<void()> AppModelShell::rescanAction() { return model_.rescanAction(); }

std::optional<QString> AppModelShell::emptyStateBusyText(const EmptyStateKind& kind) const {
    return model_.emptyStateBusyText(kind);
}

bool AppModelShell::isPaletteOpen() const { return model_.isPaletteOpen(); }

void AppModelShell::closePalette() { model_.setIsPaletteOpen(false); }

bool AppModelShell::isExporting() const { return model_.isExporting(); }

std::optional<InfoPanelModel> AppModelShell::infoPanel() const { return model_.infoPanel(); }

void AppModelShell::clearInfoPanel() { model_.setInfoPanel(std::nullopt); }

// Nothing is shown without an active scan, without a presenter, or when the banner model finds
// nothing to report. The title comes from the banner, while the list is the scan's full set of
// issues.
void AppModelShell::showUnreadableItems() {
    const std::optional<Tarnwick::ScanResult> scan = model_.activeScan();
    if (!scan || !presentUnreadable_) return;
    const auto banner = UnreadableBannerModel::make(*scan, model_.homePath, UnreadablePlatform::linux(model_.homePath));
    if (banner) presentUnreadable_(UnreadableItemsSheet::Content{banner->title, scan->issues});
}

// A new presenter replaces the former one, and an empty function turns the sheet off. Until one is
// set, showUnreadableItems() does nothing.
void AppModelShell::setUnreadableItemsPresenter(std::function<void(const UnreadableItemsSheet::Content&)> present) {
    presentUnreadable_ = std::move(present);
}

// Without item actions or a workspace the callback hears false before this method returns.
// Otherwise it is handed to the workspace together with the file's URL. Callers may pass an empty
// callback.
void AppModelShell::revealInFileManager(const std::string& path, std::function<void(bool shown)> shown) {
    const auto& actions = model_.itemActions;
    if (!actions || !actions->callbacks().workspace) {
        if (shown) shown(false);
        return;
    }
    actions->callbacks().workspace->revealInFinder({fileUrlOfBytes(path)}, std::move(shown));
}

bool AppModelShell::useBinaryUnits() const { return model_.settings().useBinaryUnits; }

std::optional<ActionProblem> AppModelShell::actionProblem() const { return model_.actionProblem(); }

void AppModelShell::clearActionProblem() { model_.setActionProblem(std::nullopt); }

void AppModelShell::rescanFolder(const std::string& path) {
    if (ScanCoordinator* scanner = model_.scanner()) scanner->rescanFolder(path, false);
}

// No scanner reads the same as no question waiting.
std::optional<Tarnwick::ScanRoot> AppModelShell::awaitingNetworkConfirmation() const {
    const ScanCoordinator* scanner = model_.scanner();
    return scanner != nullptr ? scanner->awaitingNetworkConfirmation() : std::nullopt;
}

// Settles the question held by the scanner. Yes with a parked root starts its scan, no just drops
// the root, and yes with nothing parked starts nothing.
void AppModelShell::answerNetworkConfirmation(bool scan) {
    ScanCoordinator* scanner = model_.scanner();
    if (scanner == nullptr) return;
    // Taken as a copy before the next line clears the scanner's value; read afterwards, it would
    // be empty and a yes would never scan.
    const std::optional<Tarnwick::ScanRoot> parked = scanner->awaitingNetworkConfirmation();
    scanner->setAwaitingNetworkConfirmation(std::nullopt);
    // startScan() is used here, not requestScan(), because the user has already answered for this
    // root.
    if (scan && parked) scanner->startScan(*parked);
}

} // namespace Sondrel
