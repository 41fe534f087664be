/*
 * Answers the window's questions from one State value and records its requests in Calls, with no
 * real scan behind them. The const getters register an access on observation_, then return part of
 * state_ or a value worked out from it. Requests that change the state go through update(), which
 * notifies once the new values are in place. The Explore model and the palette's AppModel are
 * built from sample data on first request and then kept. Once the palette model exists, the open
 * flag lives both there and in state_, and update() and the model's changed signal keep the two in
 * step.
 */
#include "Sondrel/fakes/PlainShellModel.h"

#include <sys/stat.h>

#include "Sondrel/explore/ExploreViewModel.h"
#include "Sondrel/model/AppModel.h"
#include "Sondrel/model/base/GuiExecutor.h"
#include "Sondrel/model/LaunchOptions.h"
#include "Sondrel/model/base/Pasteboard.h"
#include "Tarnwick/support/samples/SampleTrees.h"

namespace Sondrel {

PlainShellModel::PlainShellModel(State state, Pasteboard* pasteboard, QObject* parent)
    : QObject(parent), state_(std::move(state)), pasteboard_(pasteboard) {}

// Defined here because the header only forward-declares the classes its unique_ptr members own,
// and deleting them needs the complete types.
PlainShellModel::~PlainShellModel() = default;

// The first call with an active scan builds the scan, executor and view model; later calls hand
// out the same ones. The inputs carry raw pointers to objects this model owns, so they must not be
// used after it is gone.
std::optional<ExploreInputs> PlainShellModel::exploreInputs() {
    // Registered before the early return, so that a caller who got nothing is still told when a
    // scan becomes active.
    observation_.access(Property::state);
    if (!state_.screen.hasActiveScan) return std::nullopt;
    if (!explore_) {
        exploreScan_ = Tarnwick::SampleTrees::sampleResult();
        exploreExecutor_ = std::make_unique<GuiExecutor>();
        explore_ = std::make_unique<ExploreViewModel>(exploreScan_->tree, nullptr, pasteboard_);
        // A forced layout is applied only while the model is being built; changing screen.forced
        // afterwards does not alter the layout.
        if (state_.screen.forced == ScreenID::exploreMap) explore_->setLayout(ExploreLayout::map);
        if (state_.screen.forced == ScreenID::exploreList) explore_->setLayout(ExploreLayout::list);
    }
    ExploreInputs inputs;
    inputs.model = explore_.get();
    inputs.scan = *exploreScan_;
    inputs.background = exploreExecutor_.get();
    inputs.gui = exploreExecutor_.get();
    if (const auto& key = LaunchOptions::current().sampleColumnsKey) inputs.columnsAutosaveName = QString::fromStdString(*key);
    inputs.offlineNote = offlineNote();
    return inputs;
}

// The forced screen goes into both content and screen, and also picks the destination and whether
// the palette starts open. hasScanner and scanBusy keep their false defaults, so a test that wants
// scans to start must set hasScanner itself.
PlainShellModel::State PlainShellModel::sample(std::optional<ScreenID> forced) {
    State state;
    state.content.forced = forced;
    state.screen.forced = forced;
    state.screen.destination =
        forced ? screenDestination(*forced, Tarnwick::SampleTrees::cloudLocations()) : Destination::overview();
    state.screen.hasActiveScan = true;
    state.paletteOpen = forced == ScreenID::palette;
    state.screen.hasOverviewModel = true;
    state.rescanTarget = QStringLiteral("sample");
    const Tarnwick::ScanResult result = Tarnwick::SampleTrees::sampleResult();
    state.sidebar.cloud = Tarnwick::CloudSummary::summaries(Tarnwick::SampleTrees::cloudLocations(), *result.tree);
    // Filled before the scan menu below, which takes its volumes from the sidebar.
    state.sidebar.volumes = Tarnwick::SampleTrees::volumes();
    state.scanMenu = ScanMenuState::make({
        .activeRoot = Tarnwick::ScanRoot::folder(std::string(Tarnwick::SampleTrees::rootPath())),
        .savedScans = {},
        .volumes = state.sidebar.volumes,
        .hasScanner = false,
        .scanning = false,
        .displayName = [](const Tarnwick::ScanRoot&) { return QStringLiteral("sample"); },
    });
    using Total = SidebarInputs::Total;
    state.sidebar.insightTotals = {
        {InsightKind::developerClutter, Total::ofBytes(18'400'000'000)},
        {InsightKind::duplicates, Total::ofBytes(2'150'000'000)},
        {InsightKind::bigForgotten, Total::ofBytes(31'700'000'000)},
        {InsightKind::largestFiles, Total::ofBytes(64'200'000'000)},
        {InsightKind::oldInstallers, Total::ofBytes(4'800'000'000)},
        {InsightKind::byType, Total::ofCount(14)},
        {InsightKind::emptyFolders, Total::ofCount(1'234)},
    };
    state.sidebar.insights = SidebarInputs::Insights{};
    state.sidebar.photosPhase = SidebarInputs::PhotosPhase::done;
    state.sidebar.photosEstimateTotal = 23'600'000'000;
    state.sidebar.trayItemCount = 2;
    state.sidebar.trayEstimate = 6'300'000'000;
    return state;
}

// Notifies on every call, even if the change left the state as it was. A caller that wants to
// avoid a needless redraw has to compare first, as navigate() and setSettingsRequested() do.
void PlainShellModel::update(const std::function<void(State&)>& change) {
    change(state_);
    // Passes a changed open flag on to the palette model, since isPaletteOpen() reads that model
    // once it exists and would otherwise go on giving the old answer. This comes before the
    // notification so that observers find both in agreement.
    if (paletteModel_ && paletteModel_->isPaletteOpen() != state_.paletteOpen) {
        if (state_.paletteOpen) paletteModel_->setIsPaletteOpen(true);
        else paletteModel_->closePalette();
    }
    observation_.notify(Property::state);
}

ContentInputs PlainShellModel::contentInputs() const {
    observation_.access(Property::state);
    return state_.content;
}

ScreenInputs PlainShellModel::screenInputs() const {
    observation_.access(Property::state);
    return state_.screen;
}

// scanRunning is worked out on each read, so a value a test puts in state_.sidebar.scanRunning is
// overwritten. It needs both flags: scanBusy without hasScanner reads as not running.
SidebarInputs PlainShellModel::sidebarInputs() const {
    observation_.access(Property::state);
    SidebarInputs inputs = state_.sidebar;
    inputs.scanRunning = state_.hasScanner && state_.scanBusy;
    return inputs;
}

TopStrip::Lines PlainShellModel::stripLines() const {
    observation_.access(Property::state);
    return state_.strip;
}

bool PlainShellModel::stripShown() const {
    observation_.access(Property::state);
    return state_.strip.scanning || state_.strip.opening;
}

Destination PlainShellModel::destination() const {
    observation_.access(Property::state);
    return state_.screen.destination;
}

QString PlainShellModel::destinationTitle() const { return Sondrel::destinationTitle(destination()); }

std::optional<QString> PlainShellModel::offlineNote() const {
    observation_.access(Property::state);
    return Sondrel::offlineNote(state_.screen.hasActiveScan, state_.rootGone);
}

std::optional<ScanMenuState> PlainShellModel::scanMenu() const {
    observation_.access(Property::state);
    return state_.scanMenu;
}

WindowValues PlainShellModel::windowValues() const {
    observation_.access(Property::state);
    WindowValues values;
    values.openPalette = [] {};
    values.askFilterExtension = [] {};
    values.scanBusy = state_.hasScanner && state_.scanBusy;
    values.rescanTarget = state_.rescanTarget;
    return values;
}

bool PlainShellModel::settingsRequested() const {
    observation_.access(Property::state);
    return state_.settingsRequested;
}

void PlainShellModel::setSettingsRequested(bool requested) {
    if (state_.settingsRequested == requested) return;
    update([requested](State& state) { state.settingsRequested = requested; });
}

bool PlainShellModel::canCopy() const {
    observation_.access(Property::state);
    return !state_.actingNames.empty();
}

// A running scan is shown either on the scanning screen or in the strip. Moving from scanning to
// the overview while busy gives scanningOnScreen false and strip.scanning true; moving back swaps
// them. With no scan running, both become false.
void PlainShellModel::navigate(const Destination& destination) {
    if (destination == state_.screen.destination) return;
    update([&](State& state) {
        state.screen.destination = destination;
        state.screen.scanningOnScreen = state.scanBusy && destination.kind() == Destination::Case::scanning;
        state.strip.scanning = state.scanBusy && !state.screen.scanningOnScreen;
    });
}

// The request is counted even when no scan runs and the window stays where it is.
void PlainShellModel::showRunningScan() {
    ++calls_.runningScanShown;
    if (state_.scanBusy) navigate(Destination::scanning());
}

// The paths are recorded before the checks, so refused requests show up in calls().opened too.
bool PlainShellModel::openPaths(const std::vector<std::string>& paths) {
    calls_.opened.push_back(paths);
    if (!state_.hasScanner || state_.scanBusy) return false;
    for (const std::string& path : paths) {
        struct stat status {};
        // Paths that are missing or not folders are passed over: for a missing path, a text file
        // and two folders, the first folder starts the scan and the second is never looked at.
        // stat follows symbolic links, so a link to a folder counts as one.
        if (::stat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) continue;
        startScan();
        return true;
    }
    return false;
}

// Only marks a scan as running. The busy state then lasts until prepareToQuit() or a test's own
// update() clears it.
void PlainShellModel::startScan() {
    ++calls_.scansStarted;
    update([](State& state) {
        state.content.onboardingCompleted = true;
        state.content.welcomeRequested = false;
        state.scanBusy = true;
        state.screen.destination = Destination::scanning();
        state.screen.scanningOnScreen = true;
        state.screen.hasScanningModel = true;
    });
}

// On false the pasteboard keeps what it had, because both checks come before clear(). The names a
// and b are copied as two lines, with no line break after the last.
bool PlainShellModel::copySelectedNames() {
    if (state_.actingNames.empty() || pasteboard_ == nullptr) return false;
    QStringList names;
    for (const QString& name : state_.actingNames) names << name;
    pasteboard_->clear();
    pasteboard_->setText(names.join(u'\n'));
    return true;
}

// onboardingCompleted is stored in both settings and content, and content's value wins on reading.
// That way a change made by finishOnboarding() or startScan(), which touch only content, still
// shows in the settings. Both functions capture this, so the binding must not outlive the model.
SettingsBinding PlainShellModel::settingsBinding() {
    return {[this] {
                observation_.access(Property::state);
                AppSettings settings = state_.settings;
                settings.onboardingCompleted = state_.content.onboardingCompleted;
                return settings;
            },
            [this](const AppSettings& settings) {
                update([&settings](State& state) {
                    state.settings = settings;
                    state.content.onboardingCompleted = settings.onboardingCompleted;
                });
            }};
}

QString PlainShellModel::startupDiskName() const {
    observation_.access(Property::state);
    for (const Tarnwick::VolumeInfo& volume : state_.sidebar.volumes)
        if (volume.isStartup) return QString::fromStdString(volume.name);
    return tr("Startup disk");
}

// With a scanner this makes two updates, hence two notifications: one that ends the first-run flow
// and one that starts the scan. Without a scanner the destination stays as it was.
void PlainShellModel::finishOnboarding() {
    ++calls_.finishes;
    update([](State& state) {
        state.content.onboardingCompleted = true;
        state.content.welcomeRequested = false;
        state.content.accessStepRequested = false;
    });
    if (state_.hasScanner) startScan();
}

void PlainShellModel::chooseFolderToScan() { ++calls_.folderChoices; }

// Each call is counted, but the state changes only if a scan was running. The destination is left
// alone, so the scanning screen may still be the current one afterwards.
void PlainShellModel::prepareToQuit() {
    ++calls_.quitPreparations;
    if (!state_.scanBusy) return;
    update([](State& state) {
        state.scanBusy = false;
        state.screen.scanningOnScreen = false;
        state.strip.scanning = false;
    });
}

bool PlainShellModel::isPaletteOpen() const {
    observation_.access(Property::state);
    return paletteModel_ ? paletteModel_->isPaletteOpen() : state_.paletteOpen;
}

// Going through update() also closes the palette model, if it has been made.
void PlainShellModel::closePalette() {
    update([](State& state) { state.paletteOpen = false; });
}

// Until the first call the open flag lives in state_ alone. The new model is given that flag
// before the signal is connected, so the set-up does not run the handler.
AppModel* PlainShellModel::paletteModel() {
    if (paletteModel_) return paletteModel_.get();
    paletteModel_ = AppModel::makeSample(false, false);
    AppModel& model = *paletteModel_;
    if (state_.screen.forced == ScreenID::palette) {
        // The names are found at once, so that the first picture of the screen shows them.
        const QString query = QStringLiteral("dup");
        model.setPaletteQuery(query);
        if (const auto index = model.activeNameIndex()) {
            model.setPaletteNames(index->search(query.toStdString(), 50));
            // Stored with the names so that they are tied to the index they were searched in.
            model.setPaletteNamesGeneration(index->generation());
        }
    }
    model.setIsPaletteOpen(state_.paletteOpen);
    // The palette closes itself through the model: the plain state follows.
    connect(&model.observation, &ObservationRegistrar::changed, this, [this] {
        // Written straight into state_, without update(), so this handler sends no notification
        // through observation_.
        state_.paletteOpen = paletteModel_->isPaletteOpen();
    });
    return paletteModel_.get();
}

bool PlainShellModel::isExporting() const {
    observation_.access(Property::state);
    return state_.exporting;
}

std::optional<InfoPanelModel> PlainShellModel::infoPanel() const {
    observation_.access(Property::state);
    return state_.infoPanel;
}

void PlainShellModel::clearInfoPanel() {
    update([](State& state) { state.infoPanel.reset(); });
}

std::optional<ActionProblem> PlainShellModel::actionProblem() const {
    observation_.access(Property::state);
    return state_.actionProblem;
}

void PlainShellModel::clearActionProblem() {
    update([](State& state) { state.actionProblem.reset(); });
}

// Without a scanner the request leaves no trace in calls().
void PlainShellModel::rescanFolder(const std::string& path) {
    if (state_.hasScanner) calls_.foldersRescanned.push_back(path);
}

std::optional<Tarnwick::ScanRoot> PlainShellModel::awaitingNetworkConfirmation() const {
    observation_.access(Property::state);
    return state_.awaitingNetwork;
}

// The waiting root is copied first, because the update clears it and with it the question. A yes
// is only recorded in networkScans, and no scan starts; a no leaves no record.
void PlainShellModel::answerNetworkConfirmation(bool scan) {
    const std::optional<Tarnwick::ScanRoot> parked = state_.awaitingNetwork;
    update([](State& state) { state.awaitingNetwork.reset(); });
    if (scan && parked) calls_.networkScans.push_back(*parked);
}

std::optional<StartScreenState> PlainShellModel::startScreen() const {
    observation_.access(Property::state);
    return state_.startScreen;
}

void PlainShellModel::openSavedScan(const Tarnwick::ScanRoot& root) { calls_.savedScansOpened.push_back(root); }

} // namespace Sondrel
