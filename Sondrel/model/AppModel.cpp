/*
 * Holds the window's observed state and carries out what follows when a part of it changes.
 * Getters note the read with `observation`; setters go through `assign`, which stores the value,
 * tells observers as the property's rule says, and then runs that rule's after-store action. Those
 * actions log problems, hand duplicate groups to the tray, push marks to Explore and save
 * settings. The constructor fills in executors, tray and default callbacks in an order that
 * matters, since later steps use earlier ones. On quitting, the coordinators are shut down before
 * the model's own pools are waited for.
 */
#include "Sondrel/model/AppModel.h"

#include <algorithm>
#include <array>
#include <concepts>
#include <type_traits>

#include "Sondrel/explore/ExploreViewModel.h"
#include "Sondrel/model/InsightsCoordinator.h"
#include "Sondrel/model/base/DefaultsStore.h"
#include "Sondrel/model/ExclusionQuestion.h"
#include "Sondrel/model/base/GuiExecutor.h"
#include "Sondrel/model/base/LastOpenedCache.h"
#include "Sondrel/model/base/ModelCallbacks.h"
#include "Sondrel/model/base/SharedLists.h"
#include "Sondrel/model/base/SystemPasteboard.h"
#include "Sondrel/model/base/ThreadPoolExecutor.h"
#include "Sondrel/onboarding/UpdaterController.h"
#include "Sondrel/overview/OverviewViewModel.h"
#include "Sondrel/model/PhotosCoordinator.h"
#include "Sondrel/reports/DiagnosticsLog.h"
#include "Sondrel/model/AppModelScanLink.h"
#include "Sondrel/model/ScanCoordinator.h"
#include "Sondrel/tray/FolderWindowsAlert.h"
#include "Sondrel/tray/ItemActions.h"
#include "Sondrel/tray/TrashNames.h"
#include "Sondrel/tray/ReviewTray.h"
#include "Tarnwick/support/UserHome.h"

namespace Sondrel {

namespace {

// Compares the number of each rule's property with the rule's position: rule 0 must belong to
// property 0, rule 1 to property 1, and so on. A swapped or repeated entry makes the answer false.
constexpr bool rulesFollowDeclaredOrder() {
    for (size_t index = 0; index < appModelPropertyRules.size(); ++index)
        if (static_cast<size_t>(appModelPropertyRules[index].property) != index) return false;
    return true;
}
// Checked while compiling, so moving a property in the enum without moving its rule stops the
// build instead of giving the property another one's notify rule and after-store action.
static_assert(rulesFollowDeclaredOrder(), "one rule per observed property, in declared order");

// Gives the name the diagnostics log writes for a state. The names are literals, so the returned
// view stays valid for the life of the program.
std::string_view emptyStateCaseName(EmptyStateKind kind) {
    // The position in this table is the numeric value of the case, so itemChanged, the seventh
    // name, answers for value 6. A case added or moved in the enum needs the same change here.
    static constexpr std::array<std::string_view, 15> names{
        "nothingFound",  "noScanYet",        "folderUnreadable",     "photosDenied",        "volumeEjected",
        "offlineScan",   "itemChanged",      "scanningDisabled",     "cloudGuardFailed",    "scanFailed",
        "duplicatesNotChecked", "duplicatesAfterScan", "duplicatesFailed", "scanNotOpen", "availableAfterScan"};
    return names[static_cast<size_t>(kind.kind())];
}

// Whether stores of a type can be compared at all; results have no equality, so the map of them
// tells observers on every store.
template <typename T>
constexpr bool hasObservedEquality = std::equality_comparable<T>;
// The concept asks only whether == is declared, and a standard map declares it whatever its values
// are. Without this line the concept could hold, and the comparison would then fail to compile.
template <>
constexpr bool hasObservedEquality<AppModel::ScanMap> = false;

// Whether a store leaves the value as it was. Shared lists are the same while their storage is, or
// while both are empty; an equal list in new storage has been swapped for the old one before this.
template <typename T>
bool unchanged(const T& previous, const T& now) {
    // For properties held by a plain shared pointer, such as the coordinators, this compares
    // addresses: another object counts as a change even if its contents are alike.
    return previous == now;
}

// More specialised than the template above, so it is the one chosen for a shared list of any row
// type. It never walks the rows.
template <typename Row>
bool unchanged(const std::shared_ptr<const std::vector<Row>>& previous, const std::shared_ptr<const std::vector<Row>>& now) {
    return sameStorage(previous, now);
}

bool unchanged(const std::map<InsightKind, SharedRows>& previous, const std::map<InsightKind, SharedRows>& now) {
    // Both maps iterate in key order, so entries pair up by kind. A kind present on one side alone
    // is a change, and so is one list in other storage while the rest are the same.
    return std::ranges::equal(previous, now, [](const auto& one, const auto& other) {
        return one.first == other.first && unchanged(one.second, other.second);
    });
}

// An equal list recomputed in storage of its own keeps the storage held: nothing is told, and readers
// that compare storage see no change either.
template <typename T>
void keepEqualStorage(const T&, T&) {}

template <typename Row>
void keepEqualStorage(const std::shared_ptr<const std::vector<Row>>& previous, std::shared_ptr<const std::vector<Row>>& now) {
    // The pointer test comes first, so rows are compared only when the storage differs. When they
    // are equal, `now` takes the old pointer and lets go of its own list.
    if (previous != now && sameRows(previous, now)) now = previous;
}

void keepEqualStorage(const std::map<InsightKind, SharedRows>& previous, std::map<InsightKind, SharedRows>& now) {
    // Works kind by kind: if one of three lists has new rows, the other two keep their old
    // storage. A kind not held before keeps its new list, and a kind missing from `now` is not put
    // back.
    for (auto& [kind, rows] : now)
        if (const auto held = previous.find(kind); held != previous.end()) keepEqualStorage(held->second, rows);
}

} // namespace

// The pools and the GUI-thread executor a model makes for itself. The pools go first, waiting for
// their jobs, while the GUI executor those jobs hand results to still exists.
struct AppModel::OwnedExecutors {
    // Members are destroyed in reverse order of declaration, so this one must stay first in order
    // to go last.
    GuiExecutor gui;
    ThreadPoolExecutor userInitiated{ThreadPoolExecutor::Priority::userInitiated};
    ThreadPoolExecutor utility{ThreadPoolExecutor::Priority::utility};
};

// Any executor and the tray may be null and are then made here. The store may be null too:
// settingsDidChange then skips saving.
AppModel::AppModel(std::shared_ptr<DefaultsStore> store, Executors executors, std::shared_ptr<ReviewTray> tray,
                   QObject* parent)
    : QObject(parent), store_(std::move(store)), executors_(executors), reviewTray_(std::move(tray)) {
    // One gap is enough to create the whole set, but only the gaps are filled. With just the GUI
    // executor passed in, both pools come from the owned set and its own GUI executor is left
    // idle.
    if (!executors_.gui || !executors_.userInitiated || !executors_.utility) {
        ownedExecutors_ = std::make_unique<OwnedExecutors>();
        if (!executors_.gui) executors_.gui = &ownedExecutors_->gui;
        if (!executors_.userInitiated) executors_.userInitiated = &ownedExecutors_->userInitiated;
        if (!executors_.utility) executors_.utility = &ownedExecutors_->utility;
    }
    // Has to follow the block above, because the tray takes the userInitiated executor by
    // reference and the pointer may have been null until then.
    if (!reviewTray_) reviewTray_ = std::make_shared<ReviewTray>(*executors_.userInitiated);
    scanAdapter_ = std::make_shared<AppModelScanLink>(this);
    pasteboard = std::make_shared<SystemPasteboard>();
    binPrompts = std::make_shared<BinPrompts>(BinPrompts::standard(nullptr));
    freeSpace = ModelCallbacks::volumeFreeSpace;
    // The scan is looked up at each call, so the answer follows the active root. Without a scan,
    // or with one that has no tree, the home folder stands in; homePath is set further down but
    // read only when the function runs.
    trashNames = [this] {
        const std::optional<Tarnwick::ScanResult> scan = activeScan();
        return Sondrel::trashNames(trashFoldersFor(scan && scan->tree ? scan->tree->rootPath() : homePath));
    };
    nameSearcher = ModelCallbacks::searchNames;
    scanLoader = ModelCallbacks::loadSavedScan;
    savedScanLister = ModelCallbacks::listSavedScans;
    nameIndexBuilder = ModelCallbacks::buildNameIndex;
    // Points at a log that is switched off rather than at nothing, since the problem handlers
    // below call it without a null test.
    diagnostics = &DiagnosticsLog::disabled();
    // Network mounts are listed without their capacity, which is read afterwards within a time limit
    // (NetworkCapacityReader): a server that does not answer must hold nothing.
    volumeSource = [] { return ModelCallbacks::mountedVolumesSkippingNetworkCapacity(); };
    // Answers as if the user had picked no folder, for as long as no other picker is put in its
    // place.
    folderPicker = [] { return std::optional<QUrl>(); };
    chooseReportPlace = ReportWriter::savePanelChooser;
    confirmExclusion = ExclusionQuestion::ask;
    clock = [] { return std::chrono::system_clock::now(); };
    homePath = Tarnwick::UserHome::path();
    // Written straight to the field: going through the setter could notify and run the settings
    // action, which would save back what has just been read.
    settings_ = AppSettings::load(store_.get());
    // Needs the tray to exist, so it comes after the tray is made. A tray passed in by the caller
    // gets this question as well, in place of the one it had.
    reviewTray_->confirmManyFolders = confirmOpeningFinderWindows;
}

// Defined here, where OwnedExecutors is a complete type; the unique_ptr that holds it cannot
// delete an incomplete one.
AppModel::~AppModel() = default;

// The one path for a setter's store. The after-store action runs even when observers are not told,
// so storing an equal value can still hand it on; actions that should ignore equal values compare
// with `previous` themselves.
template <typename T>
void AppModel::assign(Property property, T& field, T value) {
    const PropertyRule& rule = propertyRule(property);
    // The field holds the new value before anyone is told, so an observer that reads it back gets
    // the new one. The old value lives until this function ends, which also keeps a replaced
    // coordinator alive through the notification and the action.
    T previous = std::exchange(field, std::move(value));
    // Must come before the comparison below: an equal list in fresh storage would otherwise count
    // as a change. Properties that tell on every store keep the new storage.
    if (rule.notify == NotifyRule::onChange) keepEqualStorage(previous, field);
    bool tell = true;
    // A type without equality skips this test, so `tell` stays true. Under onChange, storing 5
    // over 5 tells nobody; under everyStore it does.
    if constexpr (hasObservedEquality<T>) tell = rule.notify == NotifyRule::everyStore || !unchanged(previous, field);
    // Notified before the action, so a change the action makes, such as clearing the insight
    // selection, is announced after the change that caused it.
    if (tell) observation.notify(property);
    afterStore(rule.afterStore, previous);
}

// This body is compiled for each property type, so the branches that need a particular type of
// `previous` sit behind `if constexpr`. An action paired in the rules with a property of another
// type would compile and do nothing there.
template <typename T>
void AppModel::afterStore(AfterStore action, const T& previous) {
    switch (action) {
    case AfterStore::nothing:
        return;
    // Going to the destination already shown keeps the selection. A real change empties it through
    // its own setter, so observers of the selection hear of it separately.
    case AfterStore::clearInsightSelectionOnChange:
        if constexpr (std::is_same_v<T, Destination>)
            if (!(previous == destination_)) setInsightSelection({});
        return;
    // Compares shared pointers, not rows: the test asks whether the tray already holds this very
    // list, and that decides which of its two calls receives it.
    case AfterStore::handGroupsToTray:
        if (reviewTray_->sharedDuplicateGroups() == duplicateGroups_)
            reviewTray_->storeSharedDuplicateGroups(duplicateGroups_);
        else
            reviewTray_->setSharedDuplicateGroups(duplicateGroups_);
        return;
    case AfterStore::pushMarksToExplore:
        pushDuplicateMarks();
        return;
    // The old value is passed along so that the handler can tell a new problem from one stored
    // again.
    case AfterStore::logScanProblem:
        if constexpr (std::is_same_v<T, std::optional<EmptyStateKind>>) scanProblemDidChange(previous);
        return;
    case AfterStore::logActionProblem:
        if constexpr (std::is_same_v<T, std::optional<ActionProblem>>) actionProblemDidChange(previous);
        return;
    case AfterStore::settingsChanged:
        if constexpr (std::is_same_v<T, AppSettings>) settingsDidChange(previous);
        return;
    }
}

// The read is noted under the same property that the setter notifies, which ties a reader to later
// changes. The reference is to the live field, so copy the value if it must outlast the next
// store.
const Destination& AppModel::destination() const {
    observation.access(Property::destination);
    return destination_;
}

void AppModel::setDestination(Destination value) { assign(Property::destination, destination_, std::move(value)); }

const std::vector<InsightRow>& AppModel::insightSelection() const {
    observation.access(Property::insightSelection);
    return insightSelection_;
}

void AppModel::setInsightSelection(std::vector<InsightRow> value) { assign(Property::insightSelection, insightSelection_, std::move(value)); }

const AppModel::ScanMap& AppModel::scans() const {
    observation.access(Property::scans);
    return scans_;
}

// Replaces the whole map, so a caller that changes one scan has to pass the others back with it.
void AppModel::setScans(ScanMap value) { assign(Property::scans, scans_, std::move(value)); }

const std::optional<Tarnwick::ScanRoot>& AppModel::activeRoot() const {
    observation.access(Property::activeRoot);
    return activeRoot_;
}

// activeScan looks the root up in the held scans, so a root with no scan in the map leaves the
// model without an active scan.
void AppModel::setActiveRoot(std::optional<Tarnwick::ScanRoot> value) { assign(Property::activeRoot, activeRoot_, std::move(value)); }

const std::vector<Tarnwick::VolumeInfo>& AppModel::volumes() const {
    observation.access(Property::volumes);
    return volumes_;
}

void AppModel::setVolumes(std::vector<Tarnwick::VolumeInfo> value) { assign(Property::volumes, volumes_, std::move(value)); }

const std::vector<Tarnwick::CloudSummary>& AppModel::cloud() const {
    observation.access(Property::cloud);
    return cloud_;
}

void AppModel::setCloud(std::vector<Tarnwick::CloudSummary> value) { assign(Property::cloud, cloud_, std::move(value)); }

const std::map<InsightKind, InsightTotal>& AppModel::insightTotals() const {
    observation.access(Property::insightTotals);
    return insightTotals_;
}

void AppModel::setInsightTotals(std::map<InsightKind, InsightTotal> value) { assign(Property::insightTotals, insightTotals_, std::move(value)); }

const LeftOut& AppModel::largestLeftOut() const {
    observation.access(Property::largestLeftOut);
    return largestLeftOut_;
}

void AppModel::setLargestLeftOut(LeftOut value) { assign(Property::largestLeftOut, largestLeftOut_, std::move(value)); }

const std::vector<InsightCardModel>& AppModel::overviewCards() const {
    observation.access(Property::overviewCards);
    return overviewCards_;
}

void AppModel::setOverviewCards(std::vector<InsightCardModel> value) { assign(Property::overviewCards, overviewCards_, std::move(value)); }

uint64_t AppModel::couldFree() const {
    observation.access(Property::couldFree);
    return couldFree_;
}

void AppModel::setCouldFree(uint64_t value) { assign(Property::couldFree, couldFree_, std::move(value)); }

uint64_t AppModel::couldFreeLeftOut() const {
    observation.access(Property::couldFreeLeftOut);
    return couldFreeLeftOut_;
}

void AppModel::setCouldFreeLeftOut(uint64_t value) { assign(Property::couldFreeLeftOut, couldFreeLeftOut_, std::move(value)); }

bool AppModel::couldFreeKnown() const {
    observation.access(Property::couldFreeKnown);
    return couldFreeKnown_;
}

void AppModel::setCouldFreeKnown(bool value) { assign(Property::couldFreeKnown, couldFreeKnown_, std::move(value)); }

const std::optional<PhotosEstimate>& AppModel::photosEstimate() const {
    observation.access(Property::photosEstimate);
    return photosEstimate_;
}

void AppModel::setPhotosEstimate(std::optional<PhotosEstimate> value) { assign(Property::photosEstimate, photosEstimate_, std::move(value)); }

// The model keeps ownership and the pointer may be null. Don't hold on to it: a later setPhotos
// can release the object. The same goes for insights and scanner.
PhotosCoordinator* AppModel::photos() const {
    observation.access(Property::photos);
    return photos_.get();
}

void AppModel::setPhotos(std::shared_ptr<PhotosCoordinator> value) { assign(Property::photos, photos_, std::move(value)); }

bool AppModel::welcomeRequested() const {
    observation.access(Property::welcomeRequested);
    return welcomeRequested_;
}

void AppModel::setWelcomeRequested(bool value) { assign(Property::welcomeRequested, welcomeRequested_, std::move(value)); }

bool AppModel::accessStepRequested() const {
    observation.access(Property::accessStepRequested);
    return accessStepRequested_;
}

void AppModel::setAccessStepRequested(bool value) { assign(Property::accessStepRequested, accessStepRequested_, std::move(value)); }


const std::map<InsightKind, SharedRows>& AppModel::insightRows() const {
    observation.access(Property::insightRows);
    return insightRows_;
}

// Each list in the map goes through orEmpty before the store, as the single lists do in their own
// setters.
void AppModel::setInsightRows(std::map<InsightKind, SharedRows> value) {
    for (auto& [kind, rows] : value) rows = orEmpty(std::move(rows));
    assign(Property::insightRows, insightRows_, std::move(value));
}

// Dereferenced without a test, so the pointer must never be null; both setters below lead through
// orEmpty for that reason.
const std::vector<DuplicateGroupRow>& AppModel::duplicateGroups() const {
    observation.access(Property::duplicateGroups);
    return *duplicateGroups_;
}

// Notes the same property as the getter above, so readers of the rows and readers of the shared
// list are told by the same store.
const SharedGroups& AppModel::sharedDuplicateGroups() const {
    observation.access(Property::duplicateGroups);
    return duplicateGroups_;
}

// Equal rows reuse the storage already held, which saves an allocation and makes the store count
// as unchanged. The comparison is complete before the rows are moved. Even then the call goes on
// to the shared setter, so the after-store action still runs.
void AppModel::setDuplicateGroups(std::vector<DuplicateGroupRow> value) {
    setSharedDuplicateGroups(value == *duplicateGroups_ ? duplicateGroups_
                                                        : std::make_shared<const std::vector<DuplicateGroupRow>>(std::move(value)));
}

void AppModel::setSharedDuplicateGroups(SharedGroups value) {
    assign(Property::duplicateGroups, duplicateGroups_, orEmpty(std::move(value)));
}

const std::set<std::string>& AppModel::traySelection() const {
    observation.access(Property::traySelection);
    return traySelection_;
}

void AppModel::setTraySelection(std::set<std::string> value) { assign(Property::traySelection, traySelection_, std::move(value)); }

const std::optional<CleanupResult>& AppModel::cleanupResult() const {
    observation.access(Property::cleanupResult);
    return cleanupResult_;
}

void AppModel::setCleanupResult(std::optional<CleanupResult> value) { assign(Property::cleanupResult, cleanupResult_, std::move(value)); }

bool AppModel::isCheckingCleanup() const {
    observation.access(Property::isCheckingCleanup);
    return isCheckingCleanup_;
}

void AppModel::setIsCheckingCleanup(bool value) { assign(Property::isCheckingCleanup, isCheckingCleanup_, std::move(value)); }

bool AppModel::isExporting() const {
    observation.access(Property::isExporting);
    return isExporting_;
}

void AppModel::setIsExporting(bool value) { assign(Property::isExporting, isExporting_, std::move(value)); }

DuplicateSort AppModel::duplicateSort() const {
    observation.access(Property::duplicateSort);
    return duplicateSort_;
}

void AppModel::setDuplicateSort(DuplicateSort value) { assign(Property::duplicateSort, duplicateSort_, std::move(value)); }

const std::vector<DuplicateGroupRow>& AppModel::possibleDuplicates() const {
    observation.access(Property::possibleDuplicates);
    return possibleDuplicates_;
}

void AppModel::setPossibleDuplicates(std::vector<DuplicateGroupRow> value) { assign(Property::possibleDuplicates, possibleDuplicates_, std::move(value)); }

const SharedClutterGroups& AppModel::clutterGroups() const {
    observation.access(Property::clutterGroups);
    return clutterGroups_;
}

void AppModel::setClutterGroups(SharedClutterGroups value) {
    assign(Property::clutterGroups, clutterGroups_, orEmpty(std::move(value)));
}

const SharedRows& AppModel::emptyFiles() const {
    observation.access(Property::emptyFiles);
    return emptyFiles_;
}

void AppModel::setEmptyFiles(SharedRows value) { assign(Property::emptyFiles, emptyFiles_, orEmpty(std::move(value))); }

const std::optional<DuplicateMarks>& AppModel::duplicateMarks() const {
    observation.access(Property::duplicateMarks);
    return duplicateMarks_;
}

void AppModel::setDuplicateMarks(std::optional<DuplicateMarks> value) { assign(Property::duplicateMarks, duplicateMarks_, std::move(value)); }

InsightsCoordinator* AppModel::insights() const {
    observation.access(Property::insights);
    return insights_.get();
}

void AppModel::setInsights(std::shared_ptr<InsightsCoordinator> value) { assign(Property::insights, insights_, std::move(value)); }

bool AppModel::isPaletteOpen() const {
    observation.access(Property::isPaletteOpen);
    return isPaletteOpen_;
}

void AppModel::setIsPaletteOpen(bool value) { assign(Property::isPaletteOpen, isPaletteOpen_, std::move(value)); }

const QString& AppModel::paletteQuery() const {
    observation.access(Property::paletteQuery);
    return paletteQuery_;
}

void AppModel::setPaletteQuery(QString value) { assign(Property::paletteQuery, paletteQuery_, std::move(value)); }

const std::optional<AppCommand>& AppModel::paletteArgument() const {
    observation.access(Property::paletteArgument);
    return paletteArgument_;
}

void AppModel::setPaletteArgument(std::optional<AppCommand> value) { assign(Property::paletteArgument, paletteArgument_, std::move(value)); }

const Tarnwick::NameSearchResults& AppModel::paletteNames() const {
    observation.access(Property::paletteNames);
    return paletteNames_;
}

void AppModel::setPaletteNames(Tarnwick::NameSearchResults value) { assign(Property::paletteNames, paletteNames_, std::move(value)); }

const std::optional<uint64_t>& AppModel::paletteNamesGeneration() const {
    observation.access(Property::paletteNamesGeneration);
    return paletteNamesGeneration_;
}

void AppModel::setPaletteNamesGeneration(std::optional<uint64_t> value) { assign(Property::paletteNamesGeneration, paletteNamesGeneration_, std::move(value)); }

const std::optional<std::string>& AppModel::duplicatesScope() const {
    observation.access(Property::duplicatesScope);
    return duplicatesScope_;
}

void AppModel::setDuplicatesScope(std::optional<std::string> value) { assign(Property::duplicatesScope, duplicatesScope_, std::move(value)); }

const std::shared_ptr<const Tarnwick::NameIndex>& AppModel::nameIndex() const {
    observation.access(Property::nameIndex);
    return nameIndex_;
}

void AppModel::setNameIndex(std::shared_ptr<const Tarnwick::NameIndex> value) { assign(Property::nameIndex, nameIndex_, std::move(value)); }

SettingsTab AppModel::settingsTab() const {
    observation.access(Property::settingsTab);
    return settingsTab_;
}

void AppModel::setSettingsTab(SettingsTab value) { assign(Property::settingsTab, settingsTab_, std::move(value)); }

bool AppModel::settingsRequested() const {
    observation.access(Property::settingsRequested);
    return settingsRequested_;
}

void AppModel::setSettingsRequested(bool value) { assign(Property::settingsRequested, settingsRequested_, std::move(value)); }

ScanCoordinator* AppModel::scanner() const {
    observation.access(Property::scanner);
    return scanner_.get();
}

void AppModel::setScanner(std::shared_ptr<ScanCoordinator> value) { assign(Property::scanner, scanner_, std::move(value)); }

const std::optional<EmptyStateKind>& AppModel::scanProblem() const {
    observation.access(Property::scanProblem);
    return scanProblem_;
}

void AppModel::setScanProblem(std::optional<EmptyStateKind> value) { assign(Property::scanProblem, scanProblem_, std::move(value)); }

const std::optional<ActionProblem>& AppModel::actionProblem() const {
    observation.access(Property::actionProblem);
    return actionProblem_;
}

void AppModel::setActionProblem(std::optional<ActionProblem> value) { assign(Property::actionProblem, actionProblem_, std::move(value)); }

const std::optional<InfoPanelModel>& AppModel::infoPanel() const {
    observation.access(Property::infoPanel);
    return infoPanel_;
}

void AppModel::setInfoPanel(std::optional<InfoPanelModel> value) { assign(Property::infoPanel, infoPanel_, std::move(value)); }

const std::vector<Tarnwick::SavedScanSummary>& AppModel::savedScans() const {
    observation.access(Property::savedScans);
    return savedScans_;
}

void AppModel::setSavedScans(std::vector<Tarnwick::SavedScanSummary> value) { assign(Property::savedScans, savedScans_, std::move(value)); }

bool AppModel::isLoadingSavedScans() const {
    observation.access(Property::isLoadingSavedScans);
    return isLoadingSavedScans_;
}

void AppModel::setIsLoadingSavedScans(bool value) { assign(Property::isLoadingSavedScans, isLoadingSavedScans_, std::move(value)); }

const std::optional<Tarnwick::ScanRoot>& AppModel::openingScan() const {
    observation.access(Property::openingScan);
    return openingScan_;
}

void AppModel::setOpeningScan(std::optional<Tarnwick::ScanRoot> value) { assign(Property::openingScan, openingScan_, std::move(value)); }

const AppSettings& AppModel::settings() const {
    observation.access(Property::settings);
    return settings_;
}

void AppModel::setSettings(AppSettings value) { assign(Property::settings, settings_, std::move(value)); }

// Edits the settings in place, so the old ones are copied first for the comparison in
// settingsDidChange. Observers are told even if `change` altered nothing, but saving and the other
// consequences are then skipped.
void AppModel::changeSettings(const std::function<void(AppSettings&)>& change) {
    const AppSettings previous = settings_;
    change(settings_);
    observation.notify(Property::settings);
    settingsDidChange(previous);
}

int64_t AppModel::exploreModelsMade() const {
    observation.access(Property::exploreModelsMade);
    return exploreModelsMade_;
}

// Reads the field directly, since the getter would register whoever raises the count as its
// reader. The value differs at each call, 4 becoming 5, so observers are told under either notify
// rule.
void AppModel::raiseExploreModelsMade() { assign(Property::exploreModelsMade, exploreModelsMade_, exploreModelsMade_ + 1); }

// Logs a problem when it appears or turns into another one. Clearing it writes nothing, and
// neither does storing the same one twice in a row; the same problem set again after being cleared
// is logged again.
void AppModel::scanProblemDidChange(const std::optional<EmptyStateKind>& previous) {
    if (!scanProblem_) return;
    if (previous && *previous == *scanProblem_) return;
    const std::string message = "Scan problem: " + std::string(emptyStateCaseName(*scanProblem_));
    std::vector<std::string> paths;
    // Uses the field and not the getter, so writing to the log does not count as a read of the
    // active root.
    if (activeRoot_) paths.push_back(activeRoot_->path());
    diagnostics->log(message, paths, std::chrono::system_clock::now());
}

// Follows the same rule as scan problems, but equality here covers every field: the same state
// with other paths or another message is logged as a new problem.
void AppModel::actionProblemDidChange(const std::optional<ActionProblem>& previous) {
    if (!actionProblem_) return;
    if (previous && *previous == *actionProblem_) return;
    // If the problem carries neither text, the line ends after the colon, as in "Action problem
    // (itemChanged): ".
    std::string message = "Action problem (" + std::string(emptyStateCaseName(actionProblem_->state)) + "): ";
    if (actionProblem_->logMessage) message += *actionProblem_->logMessage;
    else if (actionProblem_->message) message += actionProblem_->message->toStdString();
    std::vector<std::string> paths;
    // The folder to rescan goes first, then the items. Paths travel beside the message rather than
    // in it.
    if (actionProblem_->rescanPath) paths.push_back(*actionProblem_->rescanPath);
    paths.insert(paths.end(), actionProblem_->paths.begin(), actionProblem_->paths.end());
    diagnostics->log(message, paths, std::chrono::system_clock::now());
}

// Saves first, then passes the change on. Each receiver may be missing and is skipped when it is,
// so this also works before the coordinators are set.
void AppModel::settingsDidChange(const AppSettings& previous) {
    if (settings_ == previous) return;
    if (store_) settings_.save(*store_);
    if (insights_) insights_->settingsDidChange(previous);
    // Acts only when the flag flips: off to on starts the Photos work, on to off stops it, and
    // changes to other settings leave it as it is.
    if (previous.includePhotos != settings_.includePhotos && photos_) {
        if (settings_.includePhotos)
            photos_->start();
        else
            photos_->stop();
    }
    if (previous.checkForUpdates != settings_.checkForUpdates && updater) updater->setEnabled(settings_.checkForUpdates);
}

// With a scanner present, a drive is opened rather than stored as the destination. Without one it
// is stored like any other destination.
void AppModel::navigate(Destination destination) {
    if (const auto* drive = destination.as<Destination::Drive>(); drive && scanner_) {
        // Queued, so the drive opens from the event loop after the current handler has returned.
        // With `this` as the context object, Qt drops the call if the model is destroyed first.
        // The id is copied because `destination` is gone by then.
        QMetaObject::invokeMethod(
            this, [this, id = drive->volumeID] { openDrive(id); }, Qt::QueuedConnection);
        return;
    }
    setDestination(std::move(destination));
}

// Gives a model only while no scan is active and there is something to show: a saved scan, or one
// being opened. It reads through the getters, so an observer that calls it is tied to the
// properties behind the answer.
std::optional<LaunchOverviewModel> AppModel::launchOverview() const {
    if (activeScan()) return std::nullopt;
    if (savedScans().empty() && !openingScan()) return std::nullopt;
    return LaunchOverviewModel::make(savedScans(), volumes(), clock(), settings().useBinaryUnits, this);
}

// The completed flag goes through changeSettings, which saves it if there is a store, before the
// two requests are withdrawn.
void AppModel::completeOnboarding() {
    changeSettings([](AppSettings& settings) { settings.onboardingCompleted = true; });
    setWelcomeRequested(false);
    setAccessStepRequested(false);
}

// Leaves the onboardingCompleted setting alone, so asking for the steps again does not undo an
// earlier completion.
void AppModel::requestOnboardingSteps() {
    setWelcomeRequested(true);
    setAccessStepRequested(true);
}

// Empty when there is no root or when no scan is held for it. The result is returned by value, so
// it stays usable after the map is replaced.
std::optional<Tarnwick::ScanResult> AppModel::activeScan() const {
    const auto& root = activeRoot();
    // Read before the first return on purpose: an observer that finds no root is still registered
    // for the scans as well.
    const auto& held = scans();
    if (!root) return std::nullopt;
    const auto found = held.find(*root);
    if (found == held.end()) return std::nullopt;
    return found->second;
}

// Brings the Explore model of the active scan in line with the current marks. Does nothing when
// there is no scan, no tree, or no Explore model kept under that root path.
void AppModel::pushDuplicateMarks() {
    const auto scan = activeScan();
    if (!scan || !scan->tree) return;
    const auto found = exploreModels.find(scan->tree->rootPath());
    if (found == exploreModels.end() || !found->second) return;
    ExploreViewModel& explore = *found->second;
    const auto& tree = explore.tree();
    // Marks are applied only to the tree generation they were made for, and it is Explore's own
    // tree that counts. Marks of generation 7 with a tree of generation 8 clear what Explore shows
    // instead of marking the wrong items.
    if (duplicateMarks_ && tree && duplicateMarks_->generation == tree->generation())
        explore.setDuplicates(duplicateMarks_->ids);
    else
        explore.setDuplicates({});
}

// Runs from aboutToQuit, as main connects it. The flag makes a second call return at once, so
// nothing is shut down or waited for twice.
void AppModel::prepareToQuit() {
    if (quitting_) return;
    quitting_ = true;
    // The coordinators are told to stop before any waiting starts; otherwise the waits below could
    // last as long as the work still running.
    if (scanner_) scanner_->shutDown();
    if (insights_) insights_->shutDown();
    if (photos_) photos_->shutDown();
    // Moves the three request counters on, so a number taken by an earlier request no longer
    // equals the current one.
    ++openRequest;
    ++openingRequest;
    ++listRequest;
    indexWanted.reset();
    if (lastOpenedCache) lastOpenedCache->reset();
    // Only pools the model made are waited for; executors passed in belong to the caller. Both
    // waits block this thread until the jobs are done. With utility first, work that one of its
    // jobs hands to userInitiated is covered by the second wait.
    if (ownedExecutors_) {
        ownedExecutors_->utility.waitForDone();
        ownedExecutors_->userInitiated.waitForDone();
    }
}

} // namespace Sondrel
