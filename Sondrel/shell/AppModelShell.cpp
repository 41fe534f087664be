#include "Sondrel/shell/AppModelShell.h"

#include <QCoreApplication>
#include <QUrl>

#include "Sondrel/insights/InsightsCoordinator.h"
#include "Sondrel/model/AppModel.h"
#include "Sondrel/model/Pasteboard.h"
#include "Sondrel/overview/PhotosCoordinator.h"
#include "Sondrel/scanning/ScanCoordinator.h"
#include "Sondrel/scanning/ScanningViewModel.h"
#include "Sondrel/tray/ReviewTray.h"

namespace Sondrel {

namespace {

bool listsScans(Destination::Case kind) {
    return kind == Destination::Case::explore || kind == Destination::Case::insight || kind == Destination::Case::overview;
}

// A file URL that carries a path's exact bytes, so that the model reads back the same bytes.
QUrl fileUrl(const std::string& path) {
    const QByteArray bytes(path.data(), static_cast<qsizetype>(path.size()));
    return QUrl::fromEncoded("file://" + bytes.toPercentEncoding("/"), QUrl::StrictMode);
}

SidebarInputs::Total sidebarTotal(const InsightTotal& total) {
    if (const auto* bytes = std::get_if<InsightTotal::Bytes>(&total.value)) return SidebarInputs::Total::ofBytes(bytes->value);
    return SidebarInputs::Total::ofCount(std::get<InsightTotal::Count>(total.value).value);
}

} // namespace

AppModelShell::AppModelShell(AppModel& model, std::optional<ScreenID> forced) : model_(model), forced_(forced) {}

bool AppModelShell::fullScanRunning() const {
    const ScanCoordinator* scanner = model_.scanner();
    return scanner != nullptr && scanner->running().has_value();
}

std::optional<EmptyStateKind> AppModelShell::emptyState(const AppModel& model) {
    if (model.isLoadingSavedScans()) return std::nullopt;
    const Destination::Case kind = model.destination().kind();
    if (kind == Destination::Case::overview && model.scanProblem()) return model.scanProblem();
    if (model.activeScan()) return std::nullopt;
    if (!listsScans(kind)) return std::nullopt;
    const bool noSavedScans = model.savedScans().empty();
    const ScanCoordinator* scanner = model.scanner();
    if (scanner != nullptr && scanner->running() && noSavedScans) return EmptyStateKind(EmptyStateKind::Case::availableAfterScan);
    if (noSavedScans) return EmptyStateKind(EmptyStateKind::Case::noScanYet);
    if (kind != Destination::Case::overview) return EmptyStateKind(EmptyStateKind::Case::scanNotOpen);
    return std::nullopt;
}

ContentInputs AppModelShell::contentInputs() const {
    return {forced_, model_.settings().onboardingCompleted, model_.welcomeRequested(), model_.accessStepRequested()};
}

ScreenInputs AppModelShell::screenInputs() const {
    ScreenInputs inputs;
    inputs.forced = forced_;
    inputs.destination = model_.destination();
    const ScanCoordinator* scanner = model_.scanner();
    inputs.scanningOnScreen = fullScanRunning() && inputs.destination.kind() == Destination::Case::scanning;
    inputs.hasScanningModel = scanner != nullptr && scanner->screen() != nullptr;
    inputs.hasActiveScan = model_.activeScan().has_value();
    inputs.scanProblem = model_.scanProblem();
    inputs.hasOverviewModel = inputs.hasActiveScan && model_.overviewModel() != nullptr;
    inputs.hasLaunchOverview = model_.launchOverview().has_value();
    inputs.hasPhotosCoordinator = model_.photos() != nullptr;
    inputs.loadingSavedScans = model_.isLoadingSavedScans();
    inputs.emptyState = emptyState(model_);
    return inputs;
}

SidebarInputs AppModelShell::sidebarInputs() const {
    SidebarInputs inputs;
    inputs.useBinaryUnits = model_.settings().useBinaryUnits;
    inputs.scanRunning = fullScanRunning();
    inputs.trayItemCount = model_.reviewTray().items().size();
    inputs.trayEstimate = model_.reviewTray().estimate();
    for (const auto& [kind, total] : model_.insightTotals()) inputs.insightTotals[kind] = sidebarTotal(total);
    if (const InsightsCoordinator* insights = model_.insights())
        inputs.insights = SidebarInputs::Insights{false, insights->duplicatesPhase().kind == DuplicatesPhase::Case::checking};
    inputs.cloud = model_.cloud();
    if (const PhotosCoordinator* photos = model_.photos()) {
        using Phase = SidebarInputs::PhotosPhase;
        using Case = PhotosCoordinator::Phase::Case;
        switch (photos->phase().kind) {
        case Case::off: inputs.photosPhase = Phase::off; break;
        case Case::estimating: inputs.photosPhase = Phase::estimating; break;
        case Case::done: inputs.photosPhase = Phase::done; break;
        case Case::asking: inputs.photosPhase = Phase::asking; break;
        case Case::denied: inputs.photosPhase = Phase::denied; break;
        case Case::failed: inputs.photosPhase = Phase::failed; break;
        }
    }
    if (const auto& estimate = model_.photosEstimate()) inputs.photosEstimateTotal = estimate->total;
    inputs.volumes = model_.volumes();
    return inputs;
}

std::optional<QString> AppModelShell::openingText() const {
    const std::optional<Tarnwick::ScanRoot>& opening = model_.openingScan();
    if (!opening || model_.activeRoot() == opening) return std::nullopt;
    return QCoreApplication::translate("MainWindow", "Opening %1…").arg(QString::fromStdString(model_.displayName(*opening)));
}

TopStrip::Lines AppModelShell::stripLines() const {
    TopStrip::Lines lines;
    lines.scanning = fullScanRunning() && model_.destination().kind() != Destination::Case::scanning;
    if (lines.scanning)
        if (const ScanningViewModel* screen = model_.scanner()->screen())
            lines.scanStatus = screen->statusParts().mid(0, 3).join(QStringLiteral(" · "));
    lines.opening = openingText();
    return lines;
}

bool AppModelShell::stripShown() const {
    const TopStrip::Lines lines = stripLines();
    return lines.scanning || lines.opening;
}

Destination AppModelShell::destination() const { return model_.destination(); }

QString AppModelShell::destinationTitle() const { return Sondrel::destinationTitle(model_.destination()); }

std::optional<QString> AppModelShell::offlineNote() const {
    const auto& root = model_.activeRoot();
    return Sondrel::offlineNote(root.has_value(), root && model_.isRootGone(*root));
}

WindowValues AppModelShell::windowValues() const {
    WindowValues values;
    AppModel* model = &model_;
    values.openPalette = [model] {
        if (!model->isPaletteOpen()) model->setIsPaletteOpen(true);
    };
    values.askFilterExtension = [model] { model->setIsPaletteOpen(true); };
    values.scanBusy = model_.scanner() != nullptr && model_.scanner()->isScanning();
    if (const auto& root = model_.activeRoot()) values.rescanTarget = QString::fromStdString(model_.displayName(*root));
    return values;
}

bool AppModelShell::settingsRequested() const { return model_.settingsRequested(); }

void AppModelShell::setSettingsRequested(bool requested) { model_.setSettingsRequested(requested); }

bool AppModelShell::canCopy() const { return model_.actingRows && !model_.actingRows->empty(); }

void AppModelShell::navigate(const Destination& destination) { model_.navigate(destination); }

void AppModelShell::showRunningScan() {
    if (fullScanRunning()) model_.setDestination(Destination::scanning());
}

bool AppModelShell::openPaths(const std::vector<std::string>& paths) {
    std::vector<QUrl> urls;
    urls.reserve(paths.size());
    for (const std::string& path : paths) urls.push_back(fileUrl(path));
    return model_.open(urls);
}

bool AppModelShell::copySelectedNames() {
    if (!model_.actingRows || model_.actingRows->empty() || !model_.pasteboard) return false;
    QStringList names;
    for (const InsightRow& row : *model_.actingRows) names << QString::fromStdString(row.name);
    model_.pasteboard->clear();
    model_.pasteboard->setText(names.join(u'\n'));
    return true;
}

void AppModelShell::finishOnboarding() {
    model_.completeOnboarding();
    if (ScanCoordinator* scanner = model_.scanner()) scanner->requestScan(Tarnwick::ScanRoot::startupDisk());
}

void AppModelShell::chooseFolderToScan() { model_.chooseFolderToScan(); }

void AppModelShell::prepareToQuit() { model_.prepareToQuit(); }

} // namespace Sondrel
