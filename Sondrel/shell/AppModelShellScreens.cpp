// What the window's pages ask of the model while a scan runs or a screen is empty.
#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <algorithm>

#include "Sondrel/insights/DisplayText.h"
#include "Sondrel/insights/InsightsCoordinator.h"
#include "Sondrel/model/AppModel.h"
#include "Sondrel/scanning/ScanCoordinator.h"
#include "Sondrel/shell/AppModelShell.h"

namespace Sondrel {

ScanningViewModel* AppModelShell::scanningModel() const {
    const ScanCoordinator* scanner = model_.scanner();
    return scanner != nullptr ? scanner->screen() : nullptr;
}

void AppModelShell::exploreWhileScanning(const std::string& path) {
    if (ScanCoordinator* scanner = model_.scanner()) scanner->exploreWhileScanning(path);
}

std::function<void()> AppModelShell::emptyStateAction(const EmptyStateKind& kind) {
    if (model_.scanner() == nullptr) return {};
    // Each action holds the model weakly: a page may outlive it by one turn while the window closes.
    QPointer<AppModel> model(&model_);
    using Case = EmptyStateKind::Case;
    switch (kind.kind()) {
    case Case::noScanYet:
        return [model] {
            if (model) model->chooseFolderToScan();
        };
    case Case::volumeEjected:
    case Case::scanFailed:
        return [model] {
            if (!model || model->scanner() == nullptr) return;
            if (const auto& root = model->scanner()->lastRoot()) model->scanner()->requestScan(model->resolvedRoot(*root));
        };
    case Case::duplicatesNotChecked:
    case Case::duplicatesFailed:
        return [model] {
            if (model && model->insights() != nullptr) model->insights()->checkDuplicates(model->duplicatesScope());
        };
    case Case::scanNotOpen:
        return [model] {
            if (model && !model->savedScans().empty()) model->openSavedScan(model->savedScans().front(), false);
        };
    case Case::availableAfterScan:
        return [model] {
            if (model) model->setDestination(Destination::scanning());
        };
    default: return {};
    }
}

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
    QPointer<AppModel> model(&model_);
    state->onPick.run = [model](const Tarnwick::ScanRoot& root) {
        if (!model || model->activeRoot() == root) return;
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

std::function<void()> AppModelShell::rescanAction() {
    ScanCoordinator* scanner = model_.scanner();
    const std::optional<Tarnwick::ScanRoot>& root = model_.activeRoot();
    if (scanner == nullptr || !root || model_.isRootGone(*root) || scanner->isScanning()) return {};
    QPointer<AppModel> model(&model_);
    return [model, root = *root] {
        if (model && model->scanner() != nullptr) model->scanner()->requestScan(model->resolvedRoot(root));
    };
}

std::optional<QString> AppModelShell::emptyStateBusyText(const EmptyStateKind& kind) const {
    if (kind.kind() != EmptyStateKind::Case::scanNotOpen || !model_.openingScan()) return std::nullopt;
    return QCoreApplication::translate("AppModel", "Opening your last scan…");
}

bool AppModelShell::isPaletteOpen() const { return model_.isPaletteOpen(); }

void AppModelShell::closePalette() { model_.setIsPaletteOpen(false); }

bool AppModelShell::isExporting() const { return model_.isExporting(); }

std::optional<InfoPanelModel> AppModelShell::infoPanel() const { return model_.infoPanel(); }

void AppModelShell::clearInfoPanel() { model_.setInfoPanel(std::nullopt); }

bool AppModelShell::useBinaryUnits() const { return model_.settings().useBinaryUnits; }

std::optional<ActionProblem> AppModelShell::actionProblem() const { return model_.actionProblem(); }

void AppModelShell::clearActionProblem() { model_.setActionProblem(std::nullopt); }

void AppModelShell::rescanFolder(const std::string& path) {
    if (ScanCoordinator* scanner = model_.scanner()) scanner->rescanFolder(path, false);
}

std::optional<Tarnwick::ScanRoot> AppModelShell::awaitingNetworkConfirmation() const {
    const ScanCoordinator* scanner = model_.scanner();
    return scanner != nullptr ? scanner->awaitingNetworkConfirmation() : std::nullopt;
}

void AppModelShell::answerNetworkConfirmation(bool scan) {
    ScanCoordinator* scanner = model_.scanner();
    if (scanner == nullptr) return;
    const std::optional<Tarnwick::ScanRoot> parked = scanner->awaitingNetworkConfirmation();
    scanner->setAwaitingNetworkConfirmation(std::nullopt);
    if (scan && parked) scanner->startScan(*parked);
}

} // namespace Sondrel
