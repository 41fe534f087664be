// What the window asks the model before it draws: scanning in view or behind, status lines, titles,
// insight content, the empty state and what its button does. Nothing here is stored: every answer
// reads observed properties, so the window is redrawn when any input changes.
#include "Sondrel/model/AppModel.h"

#include <QPointer>
#include <QStringList>

#include "Sondrel/model/base/DisplayText.h"
#include "Sondrel/model/InsightsCoordinator.h"
#include "Sondrel/model/base/AgoText.h"
#include "Sondrel/model/ScanCoordinator.h"
#include "Sondrel/scanning/ScanningViewModel.h"
#include "Sondrel/model/ScreenChoice.h"

namespace Sondrel {

namespace {

using Case = EmptyStateKind::Case;

// The screens that have nothing to list without a scan. emptyState() offers availableAfterScan and
// noScanYet only on these; elsewhere it answers nullopt.
bool showsScanLists(Destination::Case kind) {
    return kind == Destination::Case::explore || kind == Destination::Case::insight || kind == Destination::Case::overview;
}

// A missing coordinator counts as not running, so a caller that got true may dereference scanner()
// without testing it again, as backgroundScanStatus() does.
bool fullScanRunning(const ScanCoordinator* scanner) { return scanner != nullptr && scanner->running().has_value(); }

} // namespace

bool AppModel::isScanningOnScreen() const {
    return fullScanRunning(scanner()) && destination().kind() == Destination::Case::scanning;
}

// At most one of this and isScanningOnScreen() is true: both need a running scan and they split on
// the destination. With no scan running both are false.
bool AppModel::isScanningInBackground() const {
    return fullScanRunning(scanner()) && destination().kind() != Destination::Case::scanning;
}

std::optional<QString> AppModel::backgroundScanStatus() const {
    if (!isScanningInBackground()) return std::nullopt;
    const ScanningViewModel* screen = scanner()->screen();
    if (screen == nullptr) return std::nullopt;
    // The title is always present and the other two parts are optional. Joining a list keeps the
    // separators right: with no percentage the text is the title, one dot and the remaining time.
    QStringList parts{screen->title()};
    if (auto percent = screen->percentText()) parts << *percent;
    if (auto remaining = screen->remainingText()) parts << *remaining;
    QString status = parts.join(QStringLiteral(" \u00b7 "));
    // A scan on display while another runs is the older result, so its age is added. One scanned
    // 90 seconds ago hands 90.0 to agoText().
    if (const auto shown = activeScan()) {
        const double seconds = std::chrono::duration<double>(clock() - shown->scannedAt).count();
        status += QStringLiteral(" \u2014 ") + tr("showing the scan from %1").arg(agoText(seconds));
    }
    return status;
}

std::optional<QString> AppModel::openingScanText() const {
    const auto& opening = openingScan();
    // Without an active scan there is nothing on show to keep, and emptyStateBusyText() covers the
    // wait instead. Opening the root that is already shown gives no text either.
    if (!opening || !activeScan() || activeRoot() == opening) return std::nullopt;
    return tr("Opening %1\u2026").arg(displayText(displayName(*opening)));
}

void AppModel::showRunningScan() {
    if (fullScanRunning(scanner())) setDestination(Destination::scanning());
}

std::optional<QString> AppModel::emptyStateBusyText(EmptyStateKind kind) const {
    if (kind.kind() != Case::scanNotOpen || !openingScan()) return std::nullopt;
    return tr("Opening your last scan\u2026");
}

std::function<void()> AppModel::emptyStateAction(EmptyStateKind kind) {
    // Without a coordinator no kind gets an action, not even those that would only change the
    // destination.
    if (!scanner()) return {};
    // The returned function can outlive the model. The QPointer turns null when the model is
    // destroyed, and each action that uses it tests it when pressed.
    QPointer<AppModel> model(this);
    switch (kind.kind()) {
    case Case::noScanYet:
        return [model] {
            if (model) model->chooseFolderToScan();
        };
    case Case::volumeEjected:
    case Case::scanFailed:
        // Holds the coordinator, which holds the model weakly.
        return [scanner = scanner_, link = std::weak_ptr<ScanCoordinatorModel>(scanAdapter_)] {
            std::optional<Tarnwick::ScanRoot> root = scanner->lastRoot();
            if (!root) return;
            // While the model lives, the stored root goes through resolvedRoot() first; once it is
            // gone, the root is requested as it was stored.
            if (auto live = link.lock(); live && live->isAlive()) root = live->resolvedRoot(*root);
            scanner->requestScan(*root);
        };
    case Case::duplicatesNotChecked:
    case Case::duplicatesFailed:
        return [model] {
            if (!model) return;
            if (InsightsCoordinator* insights = model->insights()) insights->checkDuplicates(insights->duplicateScope());
        };
    case Case::scanNotOpen:
        return [model] {
            // Tested at the press, not when the action is made: the list may have emptied since,
            // and a scan that is already opening must not be opened twice.
            if (!model || model->savedScans().empty() || model->openingScan()) return;
            QMetaObject::invokeMethod(
                model.data(),
                [model] {
                    // The list is tested again because this runs on a later turn of the event
                    // loop, and front() on an empty list is undefined.
                    if (model && !model->savedScans().empty()) model->openSavedScan(model->savedScans().front(), true);
                },
                Qt::QueuedConnection);
        };
    case Case::availableAfterScan:
        return [model] {
            if (model) model->setDestination(Destination::scanning());
        };
    default:
        return {};
    }
}

std::function<void()> AppModel::rescanAction() {
    ScanCoordinator* running = scanner();
    const auto& root = activeRoot();
    // An empty function means no rescan can be offered: no coordinator, no root, a root that is
    // gone, or a scan already under way.
    if (!running || !root || isRootGone(*root) || running->isScanning()) return {};
    // The root of the moment the button is pressed, not of the moment the button was made.
    return [model = QPointer<AppModel>(this), scanner = scanner_] {
        if (!model || !model->activeRoot()) return;
        scanner->requestScan(model->resolvedRoot(*model->activeRoot()));
    };
}

std::function<void(const std::string& path)> AppModel::rescanFolderAction() {
    ScanCoordinator* running = scanner();
    const auto& root = activeRoot();
    if (!running || !root || isRootGone(*root) || running->isScanning()) return {};
    // Needs only the coordinator, which the capture keeps, so it works without asking the model
    // again.
    return [scanner = scanner_](const std::string& path) { scanner->rescanFolder(path, false); };
}

QString AppModel::destinationTitle() const { return Sondrel::destinationTitle(destination()); }

InsightContent AppModel::insightContent(InsightKind kind) const {
    // For duplicates the phase decides before the rows do. Only done, or a missing coordinator,
    // goes on to the rows below.
    if (kind == InsightKind::duplicates)
        if (const InsightsCoordinator* coordinator = insights()) {
            const DuplicatesPhase& phase = coordinator->duplicatesPhase();
            switch (phase.kind) {
            case DuplicatesPhase::Case::checking: return InsightContent::checking(phase.progress);
            case DuplicatesPhase::Case::notChecked: return InsightContent::empty(Case::duplicatesNotChecked);
            case DuplicatesPhase::Case::waitingForScan: return InsightContent::empty(Case::duplicatesAfterScan);
            case DuplicatesPhase::Case::failed: return InsightContent::empty(Case::duplicatesFailed);
            case DuplicatesPhase::Case::done: break;
            }
        }
    const auto& rows = insightRows();
    const auto found = rows.find(kind);
    // A kind with no entry has not been computed yet, while an entry with an empty list has been
    // computed and found nothing. Mixing the two would show "nothing found" too early.
    if (found == rows.end()) return InsightContent::computing();
    if (!found->second->empty()) return InsightContent::ofRows(found->second);
    // Those screens show a second list below the empty first one.
    if (kind == InsightKind::emptyFolders && !emptyFiles()->empty()) return InsightContent::ofRows(found->second);
    if (kind == InsightKind::duplicates && !possibleDuplicates().empty()) return InsightContent::ofRows(found->second);
    return InsightContent::empty(EmptyStateKind::nothingFound(kind));
}

std::optional<EmptyStateKind> AppModel::emptyState() const {
    if (isLoadingSavedScans()) return std::nullopt;
    const Destination::Case kind = destination().kind();
    // Tested before the active scan, so on the Overview a problem shows even when a scan is open.
    // Other destinations leave it out.
    if (kind == Destination::Case::overview && scanProblem()) return scanProblem();
    if (activeScan()) return std::nullopt;
    const bool noSavedScans = savedScans().empty();
    // Must come before the plain noSavedScans test, which would otherwise answer noScanYet while
    // the first scan is running.
    if (fullScanRunning(scanner()) && noSavedScans)
        return showsScanLists(kind) ? std::optional<EmptyStateKind>(Case::availableAfterScan) : std::nullopt;
    if (noSavedScans) return showsScanLists(kind) ? std::optional<EmptyStateKind>(Case::noScanYet) : std::nullopt;
    // With saved scans the Overview shows the start screen.
    if (kind == Destination::Case::explore || kind == Destination::Case::insight) return EmptyStateKind(Case::scanNotOpen);
    return std::nullopt;
}

} // namespace Sondrel
