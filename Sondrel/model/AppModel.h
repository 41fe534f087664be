#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include "Sondrel/model/AppCommand.h"
#include "Sondrel/model/PaletteSearch.h"
#include "Sondrel/explore/ExploreLayout.h"
#include "Sondrel/explore/InfoPanelModel.h"
#include "Sondrel/insights/ClutterGroup.h"
#include "Sondrel/insights/DuplicateGroupRow.h"
#include "Sondrel/insights/DuplicateSort.h"
#include "Sondrel/insights/InsightRow.h"
#include "Sondrel/model/ActionProblem.h"
#include "Sondrel/model/base/AppModelProperty.h"
#include "Sondrel/model/base/AppSettings.h"
#include "Sondrel/model/base/Destination.h"
#include "Sondrel/model/base/Executor.h"
#include "Sondrel/explore/ExploreLayout.h"
#include "Sondrel/model/InsightContent.h"
#include "Sondrel/model/base/InsightKind.h"
#include "Sondrel/model/base/InsightTotal.h"
#include "Sondrel/model/base/Observation.h"
#include "Sondrel/onboarding/SettingsTab.h"
#include "Sondrel/insights/InsightCardModel.h"
#include "Sondrel/overview/PhotosEstimate.h"
#include "Sondrel/reports/ExportList.h"
#include "Sondrel/reports/ReportWriter.h"
#include "Sondrel/tray/ActionOutcome.h"
#include "Sondrel/tray/ItemActions.h"
#include "Sondrel/scanning/EmptyStateKind.h"
#include "Sondrel/model/LaunchOverviewModel.h"
#include "Sondrel/tray/BinPrompts.h"
#include "Sondrel/tray/CleanupResult.h"
#include "Sondrel/tray/ReviewTray.h"
#include "Tarnwick/cloud/CloudSummary.h"
#include "Tarnwick/scan/ScanResult.h"
#include "Tarnwick/scan/ScanRoot.h"
#include "Tarnwick/scan/VolumeInfo.h"
#include "Tarnwick/search/NameIndex.h"
#include "Tarnwick/search/NameSearchResults.h"
#include "Tarnwick/store/SavedScanSummary.h"
#include "Tarnwick/store/ScanStore.h"

namespace Sondrel {

class DefaultsStore;
class DiagnosticsLog;
class ExploreViewModel;
class InsightsCoordinator;
class ItemActions;
class LastOpenedCache;
class MountChangeSource;
class ScanCoordinatorModel;
class OverviewViewModel;
class Pasteboard;
class PhotosCoordinator;
class ReviewTray;
class ScanCoordinator;
class UpdaterController;
class CommandRegistry;
class ProblemReportPrompts;
class WorkspaceOpening;
struct ModelParts;

// How many files, and how many bytes, the largest-files list leaves out.
struct LeftOut {
    int64_t count = 0;
    uint64_t bytes = 0;
    bool operator==(const LeftOut&) const = default;
};

// The nodes of one tree that are duplicate copies, for the Explore marks.
struct DuplicateMarks {
    uint64_t generation = 0;
    std::unordered_set<int32_t> ids;
    bool operator==(const DuplicateMarks&) const = default;
};

// The item an action works on: a node of a tree the caller keeps alive while it acts.
struct ActingNode {
    int32_t node = 0;
    std::shared_ptr<const Tarnwick::ScanTree> tree;
    bool operator==(const ActingNode&) const = default;
};

// The threads the model hands work to. Missing ones are made by the model: the GUI thread, a
// user-initiated pool and a utility pool. Given ones must outlive the model.
struct ModelExecutors {
    Executor* gui = nullptr;
    Executor* userInitiated = nullptr;
    Executor* utility = nullptr;
};

// The facts an Overview model is built from; a new model is built whenever one of them changes.
struct OverviewKey {
    uint64_t generation = 0;
    Tarnwick::ScanRoot root;
    std::optional<Tarnwick::VolumeInfo> volume;
    bool binary = false;
    std::vector<InsightCardModel> cards;
    uint64_t couldFree = 0;
    uint64_t couldFreeLeftOut = 0;
    bool couldFreeKnown = false;
    std::vector<Tarnwick::CloudSummary> cloud;
    std::optional<PhotosEstimate> photos;
    bool keepsSnapshots = false;
    bool operator==(const OverviewKey&) const = default;
};

// The one object that holds what every screen shows and every command acts on. GUI thread only.
//
// Observed properties are read through their getters (which record the access for observation) and
// changed through their setters, each following its row of appModelPropertyRules: stored silently when
// equal or told on every store, then the row's after-store action. Plain fields are public members.
// The coordinators hold the model weakly; the model owns them, the store, the tray and the caches.
class AppModel : public QObject {
    Q_OBJECT

public:
    using Property = AppModelProperty;
    using Date = std::chrono::system_clock::time_point;
    using ScanMap = std::unordered_map<Tarnwick::ScanRoot, Tarnwick::ScanResult>;

    using Executors = ModelExecutors;

    // Settings from `store` ("settings.v1"; the defaults when there is none or it does not read), no
    // coordinators, a new Review Tray unless one is given.
    explicit AppModel(std::shared_ptr<DefaultsStore> store, Executors executors = {},
                      std::shared_ptr<ReviewTray> tray = nullptr, QObject* parent = nullptr);
    ~AppModel() override;

    // The running application's model, composed from `parts` (the system's by default).
    static std::unique_ptr<AppModel> makeLive();
    static std::unique_ptr<AppModel> makeLive(const ModelParts& parts);
    // A model that reads and writes no user settings, scanning with `store` when given.
    static std::unique_ptr<AppModel> makeStandalone(std::shared_ptr<const Tarnwick::ScanStore> store);
    static std::unique_ptr<AppModel> makeStandalone(std::shared_ptr<const Tarnwick::ScanStore> store,
                                                    const ModelParts& parts);
    // The fixed model of a sample scan of the startup disk: it reads and writes nothing on this
    // computer and has no coordinators. `incomplete`: the scan stopped short of two folders;
    // `twoScans`: two saved scans are listed.
    static std::unique_ptr<AppModel> makeSample(bool incomplete, bool twoScans, Executors executors = {});

    // For quitting, before the event loop ends: cancels and waits for, in this order, the scan or
    // folder rescan, the insights and duplicate passes, the Photos estimate, the name-index worker,
    // the last-opened lookups and the saved-scan loads and listings. Later background results are
    // dropped. Safe to call twice.
    void prepareToQuit();
    bool isQuitting() const { return quitting_; }

    // --- observed state ---
    const Destination& destination() const;
    void setDestination(Destination destination);
    const std::vector<InsightRow>& insightSelection() const;
    void setInsightSelection(std::vector<InsightRow> rows);
    const ScanMap& scans() const;
    void setScans(ScanMap scans);
    const std::optional<Tarnwick::ScanRoot>& activeRoot() const;
    void setActiveRoot(std::optional<Tarnwick::ScanRoot> root);
    const std::vector<Tarnwick::VolumeInfo>& volumes() const;
    void setVolumes(std::vector<Tarnwick::VolumeInfo> volumes);
    const std::vector<Tarnwick::CloudSummary>& cloud() const;
    void setCloud(std::vector<Tarnwick::CloudSummary> cloud);
    const std::map<InsightKind, InsightTotal>& insightTotals() const;
    void setInsightTotals(std::map<InsightKind, InsightTotal> totals);
    const LeftOut& largestLeftOut() const;
    void setLargestLeftOut(LeftOut leftOut);
    const std::vector<InsightCardModel>& overviewCards() const;
    void setOverviewCards(std::vector<InsightCardModel> cards);
    uint64_t couldFree() const;
    void setCouldFree(uint64_t bytes);
    uint64_t couldFreeLeftOut() const;
    void setCouldFreeLeftOut(uint64_t bytes);
    bool couldFreeKnown() const;
    void setCouldFreeKnown(bool known);
    const std::optional<PhotosEstimate>& photosEstimate() const;
    void setPhotosEstimate(std::optional<PhotosEstimate> estimate);
    PhotosCoordinator* photos() const;
    void setPhotos(std::shared_ptr<PhotosCoordinator> photos);
    bool welcomeRequested() const;
    void setWelcomeRequested(bool requested);
    bool accessStepRequested() const;
    void setAccessStepRequested(bool requested);
    // Every list is there (an empty one for none); a list is unchanged while its storage is the same.
    const std::map<InsightKind, SharedRows>& insightRows() const;
    void setInsightRows(std::map<InsightKind, SharedRows> rows);
    const std::vector<DuplicateGroupRow>& duplicateGroups() const;
    // The same list as shared storage, never null.
    const SharedGroups& sharedDuplicateGroups() const;
    // A list equal to the stored one keeps the stored storage.
    void setDuplicateGroups(std::vector<DuplicateGroupRow> groups);
    // Observers hear of other storage, unless both lists are empty.
    void setSharedDuplicateGroups(SharedGroups groups);
    const std::set<std::string>& traySelection() const;
    void setTraySelection(std::set<std::string> ids);
    const std::optional<CleanupResult>& cleanupResult() const;
    void setCleanupResult(std::optional<CleanupResult> result);
    bool isCheckingCleanup() const;
    void setIsCheckingCleanup(bool checking);
    bool isExporting() const;
    void setIsExporting(bool exporting);
    DuplicateSort duplicateSort() const;
    void setDuplicateSort(DuplicateSort sort);
    const std::vector<DuplicateGroupRow>& possibleDuplicates() const;
    void setPossibleDuplicates(std::vector<DuplicateGroupRow> groups);
    // Never null; unchanged while the storage is the same.
    const SharedClutterGroups& clutterGroups() const;
    void setClutterGroups(SharedClutterGroups groups);
    // Never null; unchanged while the storage is the same.
    const SharedRows& emptyFiles() const;
    void setEmptyFiles(SharedRows rows);
    const std::optional<DuplicateMarks>& duplicateMarks() const;
    void setDuplicateMarks(std::optional<DuplicateMarks> marks);
    InsightsCoordinator* insights() const;
    void setInsights(std::shared_ptr<InsightsCoordinator> insights);
    bool isPaletteOpen() const;
    void setIsPaletteOpen(bool open);
    const QString& paletteQuery() const;
    void setPaletteQuery(QString query);
    const std::optional<AppCommand>& paletteArgument() const;
    void setPaletteArgument(std::optional<AppCommand> command);
    const Tarnwick::NameSearchResults& paletteNames() const;
    void setPaletteNames(Tarnwick::NameSearchResults names);
    const std::optional<uint64_t>& paletteNamesGeneration() const;
    void setPaletteNamesGeneration(std::optional<uint64_t> generation);
    const std::optional<std::string>& duplicatesScope() const;
    void setDuplicatesScope(std::optional<std::string> scope);
    const std::shared_ptr<const Tarnwick::NameIndex>& nameIndex() const;
    void setNameIndex(std::shared_ptr<const Tarnwick::NameIndex> index);
    SettingsTab settingsTab() const;
    void setSettingsTab(SettingsTab tab);
    bool settingsRequested() const;
    void setSettingsRequested(bool requested);
    ScanCoordinator* scanner() const;
    void setScanner(std::shared_ptr<ScanCoordinator> scanner);
    const std::optional<EmptyStateKind>& scanProblem() const;
    void setScanProblem(std::optional<EmptyStateKind> problem);
    const std::optional<ActionProblem>& actionProblem() const;
    void setActionProblem(std::optional<ActionProblem> problem);
    const std::optional<InfoPanelModel>& infoPanel() const;
    void setInfoPanel(std::optional<InfoPanelModel> info);
    const std::vector<Tarnwick::SavedScanSummary>& savedScans() const;
    void setSavedScans(std::vector<Tarnwick::SavedScanSummary> summaries);
    bool isLoadingSavedScans() const;
    void setIsLoadingSavedScans(bool loading);
    const std::optional<Tarnwick::ScanRoot>& openingScan() const;
    void setOpeningScan(std::optional<Tarnwick::ScanRoot> root);
    const AppSettings& settings() const;
    void setSettings(AppSettings settings);
    // One setting changed in place: one observed change, then the settings handling with the previous
    // settings, whether or not anything changed.
    void changeSettings(const std::function<void(AppSettings&)>& change);
    int64_t exploreModelsMade() const;
    void raiseExploreModelsMade();

    // --- follow-up steps of the problem and settings properties ---
    void scanProblemDidChange(const std::optional<EmptyStateKind>& previous);
    void actionProblemDidChange(const std::optional<ActionProblem>& previous);
    void settingsDidChange(const AppSettings& previous);

    // --- screens and the first-run flow ---
    // A drive, while there is a scan coordinator, is opened rather than shown; anything else is stored.
    void navigate(Destination destination);
    // The start screen's content, or nothing while a scan is open or there is nothing to offer.
    std::optional<LaunchOverviewModel> launchOverview() const;
    void completeOnboarding();
    void requestOnboardingSteps();
    // --- the shown scan ---
    std::optional<Tarnwick::ScanResult> activeScan() const;
    // The Explore model of the shown scan's tree, when one was made; never makes one.
    ExploreViewModel* activeExploreModel() const;
    // The Explore model of `result`'s tree, made on first use (with `layout` when given).
    ExploreViewModel& exploreModel(const Tarnwick::ScanResult& result, std::optional<ExploreLayout> layout = std::nullopt);
    // The name index when it belongs to the shown scan's tree.
    std::shared_ptr<const Tarnwick::NameIndex> activeNameIndex() const;
    // The Overview of the shown scan; the same object for as long as what it shows stays the same.
    OverviewViewModel* overviewModel();
    // Makes `result` the shown scan. `scanJustEnded`: a scan or a folder rescan has just finished.
    void adoptScanResult(const Tarnwick::ScanResult& result, bool scanJustEnded);
    void closeAllScans();
    // The startup volume's name (its bytes), or the platform's name for a startup disk.
    std::string startupDiskName() const;
    // Whether the file system of the mounted volume that holds `path` keeps snapshots, by the volume
    // list's file-system types; false when no listed volume holds it.
    bool keepsSnapshots(const std::string& path) const;

    // --- what the window shows, derived on each read ---
    // A full scan runs and the scanning screen shows it, or it runs behind another screen. A folder
    // rescan alone is neither.
    bool isScanningOnScreen() const;
    bool isScanningInBackground() const;
    // "Scanning … · about 42% · about 3 min left — showing the scan from 2 min ago".
    std::optional<QString> backgroundScanStatus() const;
    // "Opening <name>…" while another saved scan opens over the one shown.
    std::optional<QString> openingScanText() const;
    void showRunningScan();
    std::optional<QString> emptyStateBusyText(EmptyStateKind kind) const;
    // What an empty state's button does; empty where the state has no button.
    std::function<void()> emptyStateAction(EmptyStateKind kind);
    // Rescans of the shown root and of one folder of it; empty while they cannot run.
    std::function<void()> rescanAction();
    std::function<void(const std::string& path)> rescanFolderAction();
    QString destinationTitle() const;
    InsightContent insightContent(InsightKind kind) const;
    // What the window shows instead of a screen, for the destination; nothing where a screen shows.
    std::optional<EmptyStateKind> emptyState() const;

    // --- the items commands act on ---
    std::vector<InsightRow> actingInsightRows() const;
    std::vector<int32_t> exploreSelectedNodes() const;
    std::optional<ActingNode> actingNode() const;
    // Names as the tree holds them (bytes).
    std::vector<std::string> actingNames() const;
    // Copies the paths of two or more selected Explore items, one a line; false when it copied nothing.
    bool copyExplorePaths();
    bool copyRowPaths();
    // Copies the acting items' names, one a line; false when there are none.
    bool copyActingNames();
    // A double-click on a row: selects it and shows it in the file manager.
    void revealRowInFinder(const InsightRow& row);
    void reportRevealOutcome(const ActionOutcome& outcome, const ActingNode& item);
    std::vector<std::string> selectedRowPathComponents() const;
    // The item actions' callbacks over this model, each holding it weakly.
    ItemActions::Callbacks itemActionCallbacks();
    void installItemActions();
    // The item actions run on the GUI thread for one node, their outcome handed back unchanged.
    void showInFinder(const ActingNode& item, std::function<void(ActionOutcome)> done);
    void quickLook(const ActingNode& item, std::function<void(ActionOutcome)> done);
    // Asks whether to exclude a folder from scans; true only for "Exclude".
    std::function<bool(const std::string& path)> confirmExclusion;

    // --- saved scans and volumes ---
    // Refreshes the volumes whenever `source` tells of a change of the mount table. One refresh runs
    // at a time; changes during it bring one more afterwards.
    void observeVolumes(std::shared_ptr<MountChangeSource> source);
    void refreshVolumes(std::function<void()> done = {});
    // The same with another source on another executor: the first list at start-up.
    void refreshVolumesFrom(std::function<std::vector<Tarnwick::VolumeInfo>()> source, Executor& executor,
                            std::function<void()> done = {});
    void loadSavedScans(std::function<void()> done = {});
    void loadSavedScansAtLaunch(std::function<void()> done = {});
    void openSavedScan(const Tarnwick::SavedScanSummary& summary, bool keepScreen, std::function<void()> done = {});
    void showSavedScanResult(const Tarnwick::ScanResult& result, bool keepScreen);
    // Shows the drive with this volume id: its saved scan, or a new scan of it.
    void openDrive(const std::string& volumeID, std::function<void()> done = {});
    // Builds the name index of `tree` in the background when it is the shown scan's; `done` runs when
    // the worker has finished.
    void requestNameIndex(std::shared_ptr<const Tarnwick::ScanTree> tree, std::function<void()> done = {});
    std::string displayName(const Tarnwick::ScanRoot& root) const;
    bool isOnNetworkVolume(std::string_view path) const;
    Tarnwick::ScanRoot resolvedRoot(const Tarnwick::ScanRoot& root) const;
    bool isRootGone(const Tarnwick::ScanRoot& root) const;
    bool isActiveRootUnavailable() const;

    // --- the Review Tray and the Bin ---
    // The items an item command acts on: the acting insight rows, or the nodes selected in Explore.
    std::vector<InsightRow> selectionRows() const;
    // The tags of the first clutter or insight row with that path.
    std::vector<ItemTag> insightTags(const std::string& path) const;
    // Adds the rows of `tree` (same generation, found in it, not held yet) to `tray` as one change.
    void addRowsToTray(ReviewTray& tray, const std::shared_ptr<const Tarnwick::ScanTree>& tree,
                       const std::vector<InsightRow>& rows);
    void addSelectionToTray();
    void showTrayInFinder();
    bool canMoveToBin() const;
    // The Move to Bin command: the tray's selection on the tray screen, else the selection on screen.
    void moveToBin();
    // The whole flow on `tray` (an empty selection: all its items); nothing when it stopped before moving.
    std::optional<ReviewTray::MoveResult> moveTrayToBin(ReviewTray& tray, const std::vector<std::string>& selection);
    void moveSelectionToBin();
    // Rescans the topmost folders the moved items were in, one after another; whether it started.
    bool rescanAfterMove(const std::vector<BinMoved>& moved);
    void prefillTrayForLaunchScreen();
    bool canCheckCleanup() const;
    // "Did It Work?": rescans the items' folders, then stores what was freed; `done` runs at its end.
    void checkCleanup(std::function<void()> done = {});

    // --- opening folders ---
    // Asks for a folder and scans it; a refusal becomes the action problem.
    void chooseFolderToScan();
    // Scans the first of `urls` that is a folder; true when a scan was asked for.
    bool open(const std::vector<QUrl>& urls);
    // The root a file URL stands for; nothing when it is no folder that can be scanned.
    std::optional<Tarnwick::ScanRoot> scanRoot(const QUrl& url) const;

    // --- the palette's services and the commands' own operations (Sondrel/commands/AppModelPalette.cpp) ---
    // The last name-search result while it belongs to the shown scan's tree; else none.
    Tarnwick::NameSearchResults currentPaletteNames() const;
    // Searches names for the trimmed query in the background; an empty query or a missing index clears
    // the results. Only the newest query's result is applied, and only for an unchanged index.
    void searchPaletteNames(const QString& query);
    // A scan is shown, the query is not blank and the scan's name index is still being made.
    bool isIndexingPaletteNames(const QString& query) const;
    void closePalette();
    // Closes the palette, then runs the waiting command's text action with the query as typed.
    void submitPaletteArgument();
    // Opens the palette asking for the text `command` takes; confirming it runs the command's text
    // action. The menu items of commands that take text do this.
    void askForText(const AppCommand& command);
    // Opens the palette asking for the extension of Filter by Extension, when `registry` has it.
    void askForExtensionFilter();
    void askForExtensionFilter(const CommandRegistry& registry);
    // Shows Explore filtered to one type over its focus folder; the future ends with the filter.
    QFuture<void> filterByExtension(const std::string& extension);
    QFuture<void> filterByKind(Tarnwick::FileKind kind);
    // Shows the typed path on Explore, or the problem that the scan does not hold it.
    void goToPath(const QString& typed);
    void findDuplicatesInChosenFolder();
    void findDuplicates(const std::string& folder);
    // Asks, makes the problem report in the background, shows it in the file manager and offers a mail draft.
    void reportProblem();

    // --- exporting (Sondrel/reports/AppModelExport.cpp) ---
    // The list on screen (an insight list or the Review Tray) with its title; nothing on other screens,
    // for an empty list and without a scan.
    std::optional<ExportList> listForExport() const;
    // The root's display name ("/" shown as "-") and the scan's date in UTC: "Projects 2025-03-03".
    QString suggestedReportName() const;
    // The four export commands: each returns at once, false when a precondition failed and it did
    // nothing. `done` (for tools and tests) hears how the save ended.
    using ExportDone = std::function<void(ReportWriter::Outcome)>;
    bool exportListAsCSV(ExportDone done = {});
    bool exportPDFReport(ExportDone done = {});
    bool exportImage(ExportDone done = {});
    bool copyImage();
    // Asks `choose` for a place, makes the bytes while isExporting is set and writes them atomically; a
    // failure becomes the action problem. `done` gets the outcome on the GUI thread.
    void saveReport(ReportWriter::Chooser choose, const QString& proposedName, const QString& contentType,
                    ReportWriter::Maker maker, std::function<void(ReportWriter::Outcome)> done = {});
    // Runs `maker` with isExporting set, cleared again before `done` is told.
    void makeWhileExporting(ReportOptions options, const ReportWriter::Maker& maker, ReportWriter::BytesDone done);
    // The PNG picture of the screen on show: the Explore map on Explore, else the Overview's page.
    void reportImage(ReportWriter::BytesDone done);
    void overviewReportImage(ReportWriter::BytesDone done);

    // --- plain state ---
    std::optional<std::vector<InsightRow>> actingRows;
    std::shared_ptr<Pasteboard> pasteboard;
    std::shared_ptr<BinPrompts> binPrompts;
    bool isMovingToBin = false;
    // Free space of the volume holding a path; nothing when it cannot be read. Any thread.
    std::function<std::optional<uint64_t>(const std::string& path)> freeSpace;
    // The names in the user's Bin and the shown scan's drive's; empty when they cannot be read. GUI thread.
    std::function<std::set<std::string>()> trashNames;
    std::shared_ptr<LastOpenedCache> lastOpenedCache;
    PaletteSearch paletteSearch;
    // The questions of Report a Problem and the file manager that shows its file; the system's when null.
    std::shared_ptr<ProblemReportPrompts> problemReportPrompts;
    std::shared_ptr<WorkspaceOpening> workspace;
    // Background callbacks: any thread, and they never touch the model.
    std::function<Tarnwick::NameSearchResults(const Tarnwick::NameIndex& index, std::string_view query)> nameSearcher;
    std::function<std::optional<Tarnwick::ScanResult>(const Tarnwick::ScanStore& store, const Tarnwick::ScanRoot& root)>
        scanLoader;
    std::function<std::vector<Tarnwick::SavedScanSummary>(const Tarnwick::ScanStore& store)> savedScanLister;
    std::function<std::shared_ptr<const Tarnwick::NameIndex>(std::shared_ptr<const Tarnwick::ScanTree> tree)>
        nameIndexBuilder;
    uint64_t openRequest = 0;
    uint64_t openingRequest = 0;
    uint64_t listRequest = 0;
    std::shared_ptr<const Tarnwick::ScanTree> indexWanted;
    bool indexWorker = false;
    DiagnosticsLog* diagnostics = nullptr;
    std::shared_ptr<ItemActions> itemActions;
    std::shared_ptr<const Tarnwick::ScanStore> scanStore;
    // Lists the mounted volumes. Any thread.
    std::function<std::vector<Tarnwick::VolumeInfo>()> volumeSource;
    // Asks the user for a folder to scan; GUI thread.
    std::function<std::optional<QUrl>()> folderPicker;
    // The save panel for a kind of report; GUI thread.
    std::function<ReportWriter::Chooser(ReportWriter::Panel panel)> chooseReportPlace;
    std::shared_ptr<UpdaterController> updater;
    std::unordered_map<std::string, std::shared_ptr<ExploreViewModel>> exploreModels;
    std::optional<std::pair<OverviewKey, std::shared_ptr<OverviewViewModel>>> overviewCache;
    std::function<Date()> clock;
    // The user's home folder, for the Overview's Photos rule.
    std::string homePath;
    std::shared_ptr<MountChangeSource> volumeObservers;

    const std::shared_ptr<DefaultsStore>& store() const { return store_; }
    ReviewTray& reviewTray() const { return *reviewTray_; }
    // What the scan coordinator reads and changes of this model; the coordinator holds it weakly.
    std::weak_ptr<ScanCoordinatorModel> scanCoordinatorModel() const { return scanAdapter_; }
    Executor& guiExecutor() const { return *executors_.gui; }
    Executor& userInitiatedExecutor() const { return *executors_.userInitiated; }
    Executor& utilityExecutor() const { return *executors_.utility; }

    ObservationRegistrar observation{this};

private:
    struct OwnedExecutors;

    template <typename T>
    void assign(Property property, T& field, T value);
    template <typename T>
    void afterStore(AfterStore action, const T& previous);
    void pushDuplicateMarks();
    void runNameIndexWorker();

    uint64_t volumeRequest_ = 0;
    bool refreshingVolumes_ = false;
    bool refreshAgain_ = false;
    std::vector<std::function<void()>> indexWaiters_;

    std::shared_ptr<DefaultsStore> store_;
    std::unique_ptr<OwnedExecutors> ownedExecutors_;
    Executors executors_;
    std::shared_ptr<ReviewTray> reviewTray_;
    std::shared_ptr<ScanCoordinatorModel> scanAdapter_;
    bool quitting_ = false;

    Destination destination_ = Destination::overview();
    std::vector<InsightRow> insightSelection_;
    ScanMap scans_;
    std::optional<Tarnwick::ScanRoot> activeRoot_;
    std::vector<Tarnwick::VolumeInfo> volumes_;
    std::vector<Tarnwick::CloudSummary> cloud_;
    std::map<InsightKind, InsightTotal> insightTotals_;
    LeftOut largestLeftOut_;
    std::vector<InsightCardModel> overviewCards_;
    uint64_t couldFree_ = 0;
    uint64_t couldFreeLeftOut_ = 0;
    bool couldFreeKnown_ = false;
    std::optional<PhotosEstimate> photosEstimate_;
    std::shared_ptr<PhotosCoordinator> photos_;
    bool welcomeRequested_ = false;
    bool accessStepRequested_ = false;
    std::map<InsightKind, SharedRows> insightRows_;
    SharedGroups duplicateGroups_ = std::make_shared<const std::vector<DuplicateGroupRow>>();
    std::set<std::string> traySelection_;
    std::optional<CleanupResult> cleanupResult_;
    bool isCheckingCleanup_ = false;
    bool isExporting_ = false;
    DuplicateSort duplicateSort_ = DuplicateSort::spaceFreed;
    std::vector<DuplicateGroupRow> possibleDuplicates_;
    SharedClutterGroups clutterGroups_ = sharedGroups({});
    SharedRows emptyFiles_ = sharedRows({});
    std::optional<DuplicateMarks> duplicateMarks_;
    std::shared_ptr<InsightsCoordinator> insights_;
    bool isPaletteOpen_ = false;
    QString paletteQuery_;
    std::optional<AppCommand> paletteArgument_;
    Tarnwick::NameSearchResults paletteNames_;
    std::optional<uint64_t> paletteNamesGeneration_;
    std::optional<std::string> duplicatesScope_;
    std::shared_ptr<const Tarnwick::NameIndex> nameIndex_;
    SettingsTab settingsTab_ = SettingsTab::general;
    bool settingsRequested_ = false;
    std::shared_ptr<ScanCoordinator> scanner_;
    std::optional<EmptyStateKind> scanProblem_;
    std::optional<ActionProblem> actionProblem_;
    std::optional<InfoPanelModel> infoPanel_;
    std::vector<Tarnwick::SavedScanSummary> savedScans_;
    bool isLoadingSavedScans_ = false;
    std::optional<Tarnwick::ScanRoot> openingScan_;
    AppSettings settings_;
    int64_t exploreModelsMade_ = 0;
};

} // namespace Sondrel
