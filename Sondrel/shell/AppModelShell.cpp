/*
 * Translates between the window and the application model: reads gather model state into plain
 * input structs, and requests are passed on to the model or its scanner. The structs are built
 * anew on each call and the shell caches none of them, so a later change shows up only when the
 * window asks again. Scanner, photos and insights may be absent, and the code checks for null
 * before using them. Callbacks placed in the structs run later, so they hold a pointer to the
 * model or the shell, both of which must outlive them.
 */
#include "Sondrel/shell/AppModelShell.h"

#include <algorithm>

#include <QUrl>

#include "Sondrel/commands/view/ContextMenuBuilder.h"
#include "Sondrel/commands/view/MoveToBinKey.h"
#include "Sondrel/explore/ExploreViewModel.h"
#include "Sondrel/model/InsightsCoordinator.h"
#include "Sondrel/model/base/DefaultsStore.h"
#include "Sondrel/model/base/LastOpenedCache.h"
#include "Sondrel/model/AppModel.h"
#include "Sondrel/model/PhotosCoordinator.h"
#include "Sondrel/model/ScanCoordinator.h"
#include "Sondrel/tray/ReviewTray.h"

namespace Sondrel {

namespace {

// A file URL that carries a path's exact bytes, so that the model reads back the same bytes.
QUrl fileUrl(const std::string& path) {
    const QByteArray bytes(path.data(), static_cast<qsizetype>(path.size()));
    return QUrl::fromEncoded("file://" + bytes.toPercentEncoding("/"), QUrl::StrictMode);
}

// Previews the item acted on now, as the menu's Quick Look does; a failure is reported as a reveal's.
void quickLookActingItem(AppModel& model) {
    const auto item = model.actingNode();
    if (!model.itemActions || !item) return;
    // The outcome may arrive after the model is gone or the selection has moved on, hence the
    // guarded pointer and the copy of the item: a failure is reported for the item that was
    // previewed.
    model.quickLook(*item, [held = QPointer<AppModel>(&model), item = *item](ActionOutcome outcome) {
        if (held) held->reportRevealOutcome(outcome, item);
    });
}

// The total is either bytes or a count. Another alternative added to the variant would make the
// std::get below throw.
SidebarInputs::Total sidebarTotal(const InsightTotal& total) {
    if (const auto* bytes = std::get_if<InsightTotal::Bytes>(&total.value)) return SidebarInputs::Total::ofBytes(bytes->value);
    return SidebarInputs::Total::ofCount(std::get<InsightTotal::Count>(total.value).value);
}

} // namespace

AppModelShell::AppModelShell(AppModel& model, std::optional<ScreenID> forced) : model_(model), forced_(forced) {}

// Without an active scan, or with one that has no tree, there is nothing to explore and the result
// is empty.
std::optional<ExploreInputs> AppModelShell::exploreInputs() {
    const std::optional<Tarnwick::ScanResult> scan = model_.activeScan();
    if (!scan || !scan->tree) return std::nullopt;
    // Stays empty unless the launch forced the map or the list; any other forced screen leaves the
    // layout unset.
    std::optional<ExploreLayout> layout;
    if (forced_ == ScreenID::exploreMap) layout = ExploreLayout::map;
    if (forced_ == ScreenID::exploreList) layout = ExploreLayout::list;
    ExploreInputs inputs;
    inputs.model = &model_.exploreModel(*scan, layout);
    inputs.scan = *scan;
    inputs.useBinaryUnits = model_.settings().useBinaryUnits;
    // The store, cache, executors and explore model are handed over as plain pointers. The model
    // keeps them, so these inputs must not be used after it is destroyed.
    inputs.lastOpened = model_.lastOpenedCache.get();
    inputs.defaults = model_.store().get();
    inputs.columnsAutosaveName = QStringLiteral("FolderTableColumns");
    inputs.background = &model_.userInitiatedExecutor();
    inputs.gui = &model_.guiExecutor();
    inputs.offlineNote = offlineNote();
    inputs.onMoveToBin = [model = &model_] { runMoveToBinCommand(*model); };
    // Withheld while a scan runs or the root is gone, so the toolbar's Rescan greys out with it.
    inputs.onRescan = model_.rescanFolderAction();
    // Space and the path bar's eye preview what the menu's Quick Look would: the item acted on now.
    inputs.onQuickLook = [model = &model_] { quickLookActingItem(*model); };
    // The unreadable folder's button lists what the scan could not read, each with why.
    if (model_.scanner() != nullptr) inputs.onUnreadableAction = [this] { showUnreadableItems(); };
    // The menu is of the tree shown now: a right-click that lands after a rescan gets an empty menu.
    inputs.contextMenu = [model = &model_, generation = scan->tree->generation()](int32_t node) {
        return ContextMenuBuilder().exploreContextMenu(node, generation, *model);
    };
    return inputs;
}

// Asks running(), not the isScanning() that windowValues() and startScreen() use; the two are
// separate questions to the scanner, so don't swap one for the other.
bool AppModelShell::fullScanRunning() const {
    const ScanCoordinator* scanner = model_.scanner();
    return scanner != nullptr && scanner->running().has_value();
}

std::optional<EmptyStateKind> AppModelShell::emptyState(const AppModel& model) { return model.emptyState(); }

// The values are matched by position, so their order must follow the fields of ContentInputs. Two
// neighbours of the same type put the wrong way round would still compile.
ContentInputs AppModelShell::contentInputs() const {
    return {forced_, model_.settings().onboardingCompleted, model_.welcomeRequested(), model_.accessStepRequested()};
}

// Collects facts without choosing a screen: the forced screen and the model's destination are both
// passed along.
ScreenInputs AppModelShell::screenInputs() const {
    ScreenInputs inputs;
    inputs.forced = forced_;
    inputs.destination = model_.destination();
    const ScanCoordinator* scanner = model_.scanner();
    inputs.scanningOnScreen = model_.isScanningOnScreen();
    // A scanner alone is not enough, as its screen() can be null.
    inputs.hasScanningModel = scanner != nullptr && scanner->screen() != nullptr;
    inputs.hasActiveScan = model_.activeScan().has_value();
    inputs.scanProblem = model_.scanProblem();
    // The overview model is asked for only when there is an active scan; the && stops before the
    // call otherwise.
    inputs.hasOverviewModel = inputs.hasActiveScan && model_.overviewModel() != nullptr;
    inputs.hasLaunchOverview = model_.launchOverview().has_value();
    inputs.hasPhotosCoordinator = model_.photos() != nullptr;
    inputs.loadingSavedScans = model_.isLoadingSavedScans();
    inputs.emptyState = emptyState(model_);
    return inputs;
}

// Parts the model lacks are left at the defaults of SidebarInputs, so a missing coordinator or
// estimate needs no special value here.
SidebarInputs AppModelShell::sidebarInputs() const {
    SidebarInputs inputs;
    inputs.useBinaryUnits = model_.settings().useBinaryUnits;
    inputs.scanRunning = fullScanRunning();
    inputs.trayItemCount = model_.reviewTray().items().size();
    inputs.trayEstimate = model_.reviewTray().estimate();
    for (const auto& [kind, total] : model_.insightTotals()) inputs.insightTotals[kind] = sidebarTotal(total);
    if (const InsightsCoordinator* insights = model_.insights())
        inputs.insights = SidebarInputs::Insights{insights->isComputing(), insights->duplicatesPhase().kind == DuplicatesPhase::Case::checking};
    inputs.cloud = model_.cloud();
    if (const PhotosCoordinator* photos = model_.photos()) {
        using Phase = SidebarInputs::PhotosPhase;
        using Case = PhotosCoordinator::Phase::Case;
        // The two enums are matched by name, never by number, so either can be reordered. There is
        // no default case, which lets the compiler warn about a phase added later; until it is
        // mapped, photosPhase keeps its default.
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

TopStrip::Lines AppModelShell::stripLines() const {
    TopStrip::Lines lines;
    lines.scanning = model_.isScanningInBackground();
    lines.scanStatus = model_.backgroundScanStatus().value_or(QString());
    lines.opening = model_.openingScanText();
    return lines;
}

// Derived from stripLines() so that the strip's visibility and its text follow the same facts: a
// background scan or a saved scan being opened is enough.
bool AppModelShell::stripShown() const {
    const TopStrip::Lines lines = stripLines();
    return lines.scanning || lines.opening;
}

Destination AppModelShell::destination() const { return model_.destination(); }

QString AppModelShell::destinationTitle() const { return model_.destinationTitle(); }

std::optional<QString> AppModelShell::offlineNote() const {
    const auto& root = model_.activeRoot();
    // The && keeps an empty root from being read, so without a root both arguments are false. The
    // namespace is spelled out because this method's own name hides the free function.
    return Sondrel::offlineNote(root.has_value(), root && model_.isRootGone(*root));
}

// The callbacks capture the model pointer, not the shell. rescanTarget is filled in only when
// there is an active root.
WindowValues AppModelShell::windowValues() const {
    WindowValues values;
    AppModel* model = &model_;
    values.openPalette = [model] {
        // Asking again while the palette is open leaves the model untouched.
        if (!model->isPaletteOpen()) model->setIsPaletteOpen(true);
    };
    values.askFilterExtension = [model] { model->askForExtensionFilter(); };
    values.rescanActive = model_.rescanAction();
    values.scanBusy = model_.scanner() != nullptr && model_.scanner()->isScanning();
    if (const auto& root = model_.activeRoot()) values.rescanTarget = QString::fromStdString(model_.displayName(*root));
    return values;
}

bool AppModelShell::settingsRequested() const { return model_.settingsRequested(); }

void AppModelShell::setSettingsRequested(bool requested) { model_.setSettingsRequested(requested); }

// Tests the same acting names that copySelectedNames() copies, so the Copy item's state matches
// what the command would do.
bool AppModelShell::canCopy() const { return !model_.actingNames().empty(); }

void AppModelShell::navigate(const Destination& destination) { model_.navigate(destination); }

void AppModelShell::showRunningScan() { model_.showRunningScan(); }

// All paths go to the model in one call, in the given order, and its answer is returned unchanged.
bool AppModelShell::openPaths(const std::vector<std::string>& paths) {
    std::vector<QUrl> urls;
    urls.reserve(paths.size());
    for (const std::string& path : paths) urls.push_back(fileUrl(path));
    return model_.open(urls);
}

// An empty list does nothing, and a volume list that is already there opens the paths at once.
// Otherwise they are copied into a one-time handler that waits for the list.
void AppModelShell::openLaunchPaths(const std::vector<std::string>& paths) {
    if (paths.empty()) return;
    if (!model_.volumes().empty()) {
        openPaths(paths);
        return;
    }
    // The first list always holds the startup disk, so it is the first change of the volumes.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(&model_.observation, &ObservationRegistrar::changed, &model_,
                                   [this, paths, connection](int property) {
                                       if (property != static_cast<int>(AppModelProperty::volumes)) return;
                                       // Disconnecting comes before opening, so a further change
                                       // of the volumes, even one the opening causes, cannot open
                                       // the paths twice.
                                       QObject::disconnect(*connection);
                                       openPaths(paths);
                                   });
}

bool AppModelShell::copySelectedNames() { return model_.copyActingNames(); }

// Reading gives a copy of the settings and writing replaces them whole, so a caller changes a
// field by reading, editing and writing back. The binding captures this shell and must not outlive
// it.
SettingsBinding AppModelShell::settingsBinding() {
    return {[this] { return model_.settings(); }, [this](const AppSettings& settings) { model_.setSettings(settings); }};
}

QString AppModelShell::startupDiskName() const { return QString::fromStdString(model_.startupDiskName()); }

// Onboarding is completed even when there is no scanner; only the scan of the startup disk is then
// left out.
void AppModelShell::finishOnboarding() {
    model_.completeOnboarding();
    if (ScanCoordinator* scanner = model_.scanner()) scanner->requestScan(Tarnwick::ScanRoot::startupDisk());
}

void AppModelShell::chooseFolderToScan() { model_.chooseFolderToScan(); }

void AppModelShell::prepareToQuit() { model_.prepareToQuit(); }

// The state exists only while the model has a launch overview. The last two values are matched by
// position: whether a scan is in progress, then whether there is a scanner at all.
std::optional<StartScreenState> AppModelShell::startScreen() const {
    auto content = model_.launchOverview();
    if (!content) return std::nullopt;
    const ScanCoordinator* scanner = model_.scanner();
    return StartScreenState{std::move(*content), model_.openingScan(), scanner != nullptr && scanner->isScanning(),
                            scanner != nullptr};
}

// The model opens a summary, not a root, so the root is looked up among the saved scans first. A
// root that is no longer listed is ignored.
void AppModelShell::openSavedScan(const Tarnwick::ScanRoot& root) {
    const auto& saved = model_.savedScans();
    const auto found = std::ranges::find(saved, root, &Tarnwick::SavedScanSummary::root);
    if (found != saved.end()) model_.openSavedScan(*found, false);
}

// Uses requestScan(), as finishOnboarding() does; startScan() is kept for a root whose network
// question has been answered.
void AppModelShell::scanRoot(const Tarnwick::ScanRoot& root) {
    if (ScanCoordinator* scanner = model_.scanner()) scanner->requestScan(root);
}

} // namespace Sondrel
