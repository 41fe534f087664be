/*
 * Runs background passes over the active scan tree for insights, duplicates, the could-free figure
 * and cloud summaries, and hands their results to the model through the GUI executor. Starting a
 * pass issues a new generation for its kind and asks the kind's previous pass to stop. A result is
 * applied only while its generation and the tree's generation are both current, so late results
 * are dropped. Applied insights and duplicates each refresh the cards and start the could-free
 * pass, which reads both reports. A changed scan result resets everything before new passes start.
 */
#include "Sondrel/model/InsightsCoordinator.h"

#include <unordered_set>
#include <utility>

#include <QCoreApplication>

#include "Sondrel/insights/InsightMapper.h"
#include "Sondrel/insights/ProgressRelay.h"
#include "Sondrel/insights/RunDetached.h"
#include "Sondrel/model/base/TimingLog.h"
#include "Sondrel/model/AppModel.h"
#include "Sondrel/model/base/PlatformWording.h"
#include "Sondrel/model/ScanCoordinator.h"
#include "Tarnwick/cloud/CloudLocationFinder.h"
#include "Tarnwick/cloud/CloudSummary.h"
#include "Tarnwick/duplicates/CouldFree.h"
#include "Tarnwick/duplicates/DuplicateFinder.h"

namespace Sondrel {

namespace {

using Kind = InsightsCoordinator::Kind;
using Phase = DuplicatesPhase::Case;

// A mapped duplicate search, or why there is none.
using DuplicateResult = std::expected<DuplicateDisplay, DuplicateFailure>;

// Compares the four limits whose change calls for a full insights pass. Settings that differ while
// these are equal need only a remap of the lists already found.
bool limitsEqual(const Tarnwick::InsightSettings& one, const Tarnwick::InsightSettings& other) {
    return one.bigFileMinBytes == other.bigFileMinBytes && one.notOpenedDays == other.notOpenedDays &&
           one.installerMinAgeDays == other.installerMinAgeDays && one.duplicateMinBytes == other.duplicateMinBytes;
}

// Names the area a duplicate search covers by default. With library set, the words about library,
// system and hidden folders go; with clutter set, those about developer clutter go. For
// wholeScanExceptHidden with only clutter set, the text is "Whole scan, except hidden folders". An
// area the switch doesn't name gives an empty string.
QString scopeText(Tarnwick::DuplicateFinder::DefaultArea area, bool library, bool clutter) {
    using Area = Tarnwick::DuplicateFinder::DefaultArea;
    const PlatformWording wording = PlatformWording::linux();
    const QString& system = wording.system;
    const auto tr = [](const char* text) { return QCoreApplication::translate("InsightsCoordinator", text); };
    switch (area) {
    case Area::homeExceptLibraryAndHidden:
        if (library) return clutter ? tr("Home folder") : tr("Home folder, except developer clutter");
        return clutter ? wording.homeExceptLibrary : wording.homeExceptLibraryAndClutter;
    case Area::wholeScanExceptHidden:
        if (library) return clutter ? tr("Whole scan") : tr("Whole scan, except developer clutter");
        return clutter ? tr("Whole scan, except hidden folders")
                       : tr("Whole scan, except hidden folders and developer clutter");
    case Area::wholeDiskExceptSystemAndHidden:
        if (library) return clutter ? tr("Whole disk") : tr("Whole disk, except developer clutter");
        return clutter ? tr("Whole disk, except %1's own folders and hidden folders").arg(system)
                       : tr("Whole disk, except %1's own folders, hidden folders and developer clutter").arg(system);
    }
    return {};
}

} // namespace

// A display made off the GUI thread, or none when its pass was stopped. The model is handed the display's
// own lists: nothing is copied on the way.
struct InsightsCoordinator::PreparedInsights {
    // Stays false for a stopped pass, which sets it apart from a pass that ended with an empty
    // display.
    bool made = false;
    InsightDisplay display;

    static PreparedInsights of(InsightDisplay display) { return {true, std::move(display)}; }
};

// Adds a step to a display's future that runs where the display was finished. The display now
// shown is passed along so that keepEqualListsOf does its work there and not on the GUI thread.
QFuture<InsightsCoordinator::PreparedInsights> InsightsCoordinator::prepared(QFuture<InsightDisplay> display,
                                                                         std::shared_ptr<const InsightDisplay> shown) {
    return display.then(QtFuture::Launch::Sync, [shown = std::move(shown)](QFuture<InsightDisplay> made) mutable {
        // Let go here, on the pool: the last reference to a whole disk's lists may be this one.
        const std::shared_ptr<const InsightDisplay> held = std::exchange(shown, nullptr);
        // Reading a result needs one to be there, so a future that ended without any becomes a
        // PreparedInsights with made false.
        if (made.isCanceled() || made.resultCount() < 1) return PreparedInsights{};
        InsightDisplay result = made.result();
        if (held) result.keepEqualListsOf(*held);
        return PreparedInsights::of(std::move(result));
    });
}

InsightsCoordinator::InsightsCoordinator(AppModel* model, InsightsEnvironment environment)
    : model_(model), environment_(std::move(environment)) {}

// Asks the passes to stop but doesn't wait for them. A result that still arrives finds its
// QPointer null and is dropped; shutDown is the call that waits.
InsightsCoordinator::~InsightsCoordinator() {
    for (auto& [kind, pass] : passes_) pass.stop.request_stop();
}

std::shared_ptr<InsightsCoordinator> InsightsCoordinator::makeSystem(AppModel* model, InsightsEnvironment environment) {
    return std::make_shared<InsightsCoordinator>(model, std::move(environment));
}

// --- observed state ---

bool InsightsCoordinator::isComputing() const {
    observation.access(Property::isComputing);
    return isComputing_;
}

void InsightsCoordinator::setIsComputing(bool computing) {
    observation.storeOnChange(isComputing_, computing, Property::isComputing);
}

const DuplicatesPhase& InsightsCoordinator::duplicatesPhase() const {
    observation.access(Property::duplicatesPhase);
    return duplicatesPhase_;
}

void InsightsCoordinator::setDuplicatesPhase(DuplicatesPhase phase) {
    observation.storeOnChange(duplicatesPhase_, phase, Property::duplicatesPhase);
}

const std::optional<std::string>& InsightsCoordinator::duplicateScope() const {
    observation.access(Property::duplicateScope);
    return duplicateScope_;
}

void InsightsCoordinator::setDuplicateScope(std::optional<std::string> scope) {
    observation.storeOnChange(duplicateScope_, std::move(scope), Property::duplicateScope);
}

bool InsightsCoordinator::includeCloudFolders() const {
    observation.access(Property::includeCloudFolders);
    return includeCloudFolders_;
}

// A changed value repeats the duplicate check over the same scope, because the shown result was
// found under the old choice. In the notChecked phase the value is only stored, and the next check
// reads it.
void InsightsCoordinator::setIncludeCloudFolders(bool include) {
    if (!observation.storeOnChange(includeCloudFolders_, include, Property::includeCloudFolders)) return;
    if (duplicatesPhase_.kind != Phase::notChecked) checkDuplicates(duplicateScope_);
}

// Gives 0 for a kind that never had a generation. The first one issued is 1, so 0 can't be taken
// for a started pass.
uint64_t InsightsCoordinator::issued(Kind kind) const {
    const auto found = issued_.find(kind);
    return found == issued_.end() ? 0 : found->second;
}

std::optional<Tarnwick::ScanDuration> InsightsCoordinator::passTime(Kind kind) const {
    const auto found = passTimes_.find(kind);
    if (found == passTimes_.end()) return std::nullopt;
    return found->second;
}

// --- generations and passes ---

uint64_t InsightsCoordinator::nextGeneration(Kind kind) { return ++issued_[kind]; }

// Null without a model, an active root or a scan for that root. Callers treat null as nothing to
// work on.
std::shared_ptr<const Tarnwick::ScanTree> InsightsCoordinator::activeTree() const {
    if (!model_) return nullptr;
    const auto& root = model_->activeRoot();
    if (!root) return nullptr;
    const auto& scans = model_->scans();
    const auto found = scans.find(*root);
    return found == scans.end() ? nullptr : found->second.tree;
}

// Both numbers are needed. If insights pass 3 ends after pass 4 was issued, 3 no longer matches
// and the result is dropped. If another tree became active without a new pass, the tree's
// generation gives it away.
bool InsightsCoordinator::isCurrent(Kind kind, uint64_t generation, uint64_t treeGeneration) const {
    if (issued(kind) != generation) return false;
    const auto tree = activeTree();
    return tree && tree->generation() == treeGeneration;
}

// The gate for starting passes. A non-null answer means there is an active tree as well, which is
// why callers use activeTree() right afterwards without a check.
AppModel* InsightsCoordinator::modelForPass() const {
    if (shutDown_ || !activeTree()) return nullptr;
    return model_;
}

// The entry is replaced as a whole because a stop request can't be taken back: the new pass needs
// a stop source of its own, or it would start out stopped.
std::stop_token InsightsCoordinator::replacePass(Kind kind) {
    Pass& pass = passes_[kind];
    pass.stop.request_stop();
    pass = Pass{};
    return pass.stop.get_token();
}

// Passes the result of finished work to apply on the GUI executor. Call it after replacePass for
// the same kind, which would otherwise wipe the future stored here. That future is the one of the
// continuation, so waiting for it also covers handing the result to the executor.
template <typename T, typename Apply>
void InsightsCoordinator::whenDone(Kind kind, QFuture<T> work, Apply apply) {
    Executor* gui = &model_->guiExecutor();
    QPointer<InsightsCoordinator> self(this);
    passes_[kind].work = work.then(QtFuture::Launch::Sync, [gui, self, apply](QFuture<T> finished) {
        if (finished.isCanceled() || finished.resultCount() < 1) return;
        // A copy: taking the result would reset the future's state, and its promise would then run
        // this continuation a second time when it is destroyed.
        gui->run([self, apply, value = finished.result()]() mutable {
            // Tested only when the call runs, since the coordinator may have been destroyed after
            // it was queued.
            if (self) apply(*self, std::move(value));
        });
    });
}

// Starts a full insights pass over the active tree, and does nothing without a tree, after
// shutDown, or when the environment has no computeInsights.
void InsightsCoordinator::startInsights() {
    AppModel* model = modelForPass();
    if (!model || !environment_.computeInsights) return;
    const auto tree = activeTree();
    const uint64_t generation = nextGeneration(Kind::insights);
    InsightsInput input{tree, model->settings().insights, environment_.homePath, environment_.lastUsed, model->clock(), {}};
    setIsComputing(true);
    const std::stop_token stop = replacePass(Kind::insights);
    const auto started = Tarnwick::SystemScanClock::now();
    if (environment_.syncedFolders) input.syncedFolders = environment_.syncedFolders(environment_.homePath);
    const uint64_t treeGeneration = tree->generation();
    const int64_t items = tree->nodeCount();
    whenDone(Kind::insights,
             prepared(environment_.computeInsights(model->userInitiatedExecutor(), stop, std::move(input)), display_),
             [generation, treeGeneration, items, started](InsightsCoordinator& self, PreparedInsights made) {
                 // An outdated result leaves isComputing_ alone, because a newer pass may be
                 // running under it.
                 if (!made.made || !self.isCurrent(Kind::insights, generation, treeGeneration)) return;
                 self.applyPrepared(std::move(made));
                 self.passTimes_[Kind::insights] = logPassTime("insights", started, items);
             });
}

// Works out the display again from the lists already found, without the full pass. isComputing_
// stays false meanwhile, and the present lists remain until the new ones are applied.
void InsightsCoordinator::remapInsights() {
    AppModel* model = modelForPass();
    const auto tree = activeTree();
    // A remap needs found lists that belong to this very tree. While a full pass runs, a remap
    // would outdate its result and build on the older lists, so a full pass with the present
    // settings is started instead. The test for model comes before tree is used, as tree may be
    // null without it.
    if (isComputing_ || !model || !display_ || !display_->all || display_->all->generation != tree->generation()) {
        startInsights();
        return;
    }
    const uint64_t generation = nextGeneration(Kind::insights);
    // Settings and time are copied before the job starts, so the job doesn't read the model from
    // another thread.
    const Tarnwick::InsightSettings settings = model->settings().insights;
    const auto now = model->clock();
    const std::stop_token stop = replacePass(Kind::insights);
    const uint64_t treeGeneration = tree->generation();
    auto work = runDetached(model->userInitiatedExecutor(), stop,
                            [shown = display_, settings, tree, now](std::stop_token) {
                                return InsightMapper::display(shown->all, settings, *tree, now);
                            });
    whenDone(Kind::insights, prepared(std::move(work), display_),
             [generation, treeGeneration](InsightsCoordinator& self, PreparedInsights made) {
                 if (made.made && self.isCurrent(Kind::insights, generation, treeGeneration))
                     self.applyPrepared(std::move(made));
             });
}

// Takes the same way as a finished pass but checks no generation, so the caller must know that the
// display belongs to the active tree.
void InsightsCoordinator::applyInsights(InsightDisplay display) { applyPrepared(PreparedInsights::of(std::move(display))); }

void InsightsCoordinator::applyPrepared(PreparedInsights prepared) {
    AppModel* model = model_;
    if (!model) return;
    // The display let go still holds the lists the model lets go below; retired after them, the last
    // reference to each is dropped on the background pool.
    std::shared_ptr<const InsightDisplay> previous =
        std::exchange(display_, std::make_shared<const InsightDisplay>(std::move(prepared.display)));
    // Reached for full passes and remaps alike, and only once display_ holds the new lists.
    setIsComputing(false);

    std::map<InsightKind, SharedRows> rows = display_->rows;
    // Kinds this display doesn't have keep the rows the model holds. A display without duplicate
    // rows thus leaves those of the duplicates pass in place. The totals below are merged to the
    // same effect, starting from the model's and overwriting.
    for (const auto& [kind, list] : model->insightRows())
        if (!rows.contains(kind)) rows.emplace(kind, list);
    model->setInsightRows(std::move(rows));
    std::map<InsightKind, InsightTotal> totals = model->insightTotals();
    for (const auto& [kind, total] : display_->totals) totals.insert_or_assign(kind, total);
    model->setInsightTotals(std::move(totals));
    model->setEmptyFiles(display_->emptyFiles);
    model->setClutterGroups(display_->clutterGroups);
    model->setLargestLeftOut(LeftOut{display_->largestLeftOut.count, display_->largestLeftOut.bytes});
    retire(std::move(previous));

    // Both calls read display_, so they have to follow the exchange above.
    refreshCards();
    startCouldFree();
}

// A display let go is freed on the background pool: a whole disk's lists take as long to free as to copy.
void InsightsCoordinator::retire(std::shared_ptr<const InsightDisplay> display) {
    if (!display || !model_) return;
    // The job has nothing to do: it exists to carry the reference, which is let go along with the
    // job.
    model_->userInitiatedExecutor().run([display = std::move(display)] {});
}

// Works out how much could be freed from the insights report and, if there is one, the duplicates
// report. It runs again whenever either changes: first from insights alone, then with duplicates
// once their search is applied, and without them again when a new search drops the old result.
void InsightsCoordinator::startCouldFree() {
    AppModel* model = modelForPass();
    if (!model || !display_) return;
    const auto tree = activeTree();
    const uint64_t generation = nextGeneration(Kind::couldFree);
    std::optional<Tarnwick::DuplicateReport> duplicates;
    if (duplicateDisplay_) duplicates = duplicateDisplay_->report;
    const std::stop_token stop = replacePass(Kind::couldFree);
    const auto started = Tarnwick::SystemScanClock::now();
    const uint64_t treeGeneration = tree->generation();
    const int64_t items = tree->nodeCount();
    auto work = runDetached(model->userInitiatedExecutor(), stop,
                            [tree, shown = display_, duplicates = std::move(duplicates)](std::stop_token) {
                                return Tarnwick::CouldFree::breakdown(*tree, shown->report, duplicates);
                            });
    whenDone(Kind::couldFree, std::move(work),
             [generation, treeGeneration, items, started](InsightsCoordinator& self, Tarnwick::CouldFree::Breakdown breakdown) {
                 if (!self.isCurrent(Kind::couldFree, generation, treeGeneration)) return;
                 // isCurrent found an active tree, and that takes a model, so the pointer isn't
                 // null here.
                 AppModel* model = self.model_;
                 model->setCouldFree(breakdown.counted);
                 model->setCouldFreeLeftOut(breakdown.sharedStorage);
                 // Sets a figure of 0 that was worked out apart from the 0 that reset stores along
                 // with false.
                 model->setCouldFreeKnown(true);
                 self.passTimes_[Kind::couldFree] = logPassTime("headline", started, items);
             });
}

void InsightsCoordinator::startCloud() {
    AppModel* model = modelForPass();
    if (!model) return;
    const auto tree = activeTree();
    const uint64_t generation = nextGeneration(Kind::cloud);
    const std::stop_token stop = replacePass(Kind::cloud);
    const uint64_t treeGeneration = tree->generation();
    // The job shares ownership of the tree, so the tree outlives a scan that is replaced while the
    // job runs.
    auto work = runDetached(model->userInitiatedExecutor(), stop, [tree, home = environment_.homePath](std::stop_token) {
        const auto locations = Tarnwick::CloudLocationFinder::locations(*tree, home);
        return Tarnwick::CloudSummary::summaries(locations, *tree);
    });
    whenDone(Kind::cloud, std::move(work),
             [generation, treeGeneration](InsightsCoordinator& self, std::vector<Tarnwick::CloudSummary> summaries) {
                 if (self.isCurrent(Kind::cloud, generation, treeGeneration)) self.model_->setCloud(std::move(summaries));
             });
}

// Builds the cards anew from both displays, the duplicates phase and the settings, so it has to be
// called after a change to any of these. A display that isn't there is passed as null.
void InsightsCoordinator::refreshCards() {
    AppModel* model = model_;
    if (!model) return;
    model->setOverviewCards(InsightMapper::cards(display_ ? &*display_ : nullptr,
                                                 duplicateDisplay_ ? &*duplicateDisplay_ : nullptr, duplicatesPhase_,
                                                 model->settings()));
}

// --- what the model calls ---

void InsightsCoordinator::reset() {
    // Stopping alone isn't enough, since a result may already be queued on the GUI executor. New
    // generations make such a result outdated when its turn comes.
    for (const Kind kind : {Kind::insights, Kind::duplicates, Kind::couldFree, Kind::cloud}) nextGeneration(kind);
    for (auto& [kind, pass] : passes_) pass.stop.request_stop();
    passes_.clear();
    // Retired once the model let go of its lists, so that they are freed on the background pool.
    std::shared_ptr<const InsightDisplay> previous = std::exchange(display_, nullptr);
    duplicateDisplay_.reset();
    setDuplicateScope(std::nullopt);
    setIsComputing(false);
    AppModel* model = model_;
    // Without a model there is neither a list to clear nor a pool to free the old display on.
    if (!model) return;
    model->setInsightRows({});
    model->setInsightTotals({});
    model->setEmptyFiles({});
    model->setLargestLeftOut({});
    model->setClutterGroups({});
    retire(std::move(previous));
    model->setDuplicateGroups({});
    model->setPossibleDuplicates({});
    model->setCouldFree(0);
    model->setCouldFreeLeftOut(0);
    model->setCouldFreeKnown(false);
    model->setCloud({});
    model->setOverviewCards({});
    model->setDuplicateMarks(std::nullopt);
}

// The reset has to come first: it issues new generations and would outdate passes started before
// it. It leaves the duplicates phase alone, which is set further down.
void InsightsCoordinator::scanResultDidChange(bool scanJustEnded) {
    reset();
    startInsights();
    startCloud();
    // Only a scan that has just ended starts a duplicate search by itself, over the default area.
    // Otherwise the phase merely tells whether a scan is still running.
    if (scanJustEnded) {
        checkDuplicates(std::nullopt);
    } else {
        const ScanCoordinator* scanner = model_ ? model_->scanner() : nullptr;
        setDuplicatesPhase(DuplicatesPhase::of(scanner && scanner->running() ? Phase::waitingForScan : Phase::notChecked));
    }
    // Needed where only the phase was set, or where checkDuplicates returned early without
    // refreshing.
    refreshCards();
}

// Does the least work a settings change calls for. A new duplicateMinBytes in the done phase, for
// example, differs in limitsEqual and so starts a full insights pass, and it also repeats the
// duplicate check over the same scope. A change of units alone only rebuilds the cards.
void InsightsCoordinator::settingsDidChange(const AppSettings& previous) {
    if (!model_) return;
    const AppSettings& current = model_->settings();
    const bool insightsChanged = !(current.insights == previous.insights);
    if (insightsChanged) {
        if (limitsEqual(current.insights, previous.insights))
            remapInsights();
        else
            startInsights();
    }
    const bool duplicateLimitsChanged = current.insights.duplicateMinBytes != previous.insights.duplicateMinBytes ||
                                        !(current.duplicatesInclude == previous.duplicatesInclude);
    const Phase phase = duplicatesPhase_.kind;
    // In the notChecked and waitingForScan phases there is no search whose result the new limits
    // could change.
    if (duplicateLimitsChanged && (phase == Phase::checking || phase == Phase::done || phase == Phase::failed))
        checkDuplicates(duplicateScope_);
    if (insightsChanged || current.useBinaryUnits != previous.useBinaryUnits) refreshCards();
}

// Starts a duplicate search under the given folder, or over the default area without one. The
// scope is taken by value, so callers can pass duplicateScope_ although it is stored anew below.
void InsightsCoordinator::checkDuplicates(std::optional<std::string> scope) {
    AppModel* model = modelForPass();
    if (!model || !environment_.findDuplicates) return;
    const auto tree = activeTree();
    const uint64_t generation = nextGeneration(Kind::duplicates);

    std::optional<int32_t> scopeNode;
    // A path that the tree doesn't hold leaves scopeNode empty. The search then covers the default
    // area, and the stored scope is cleared to match.
    if (scope) scopeNode = tree->nodeAtPath(*scope);
    setDuplicateScope(scopeNode ? std::move(scope) : std::nullopt);
    const AppSettings& settings = model->settings();
    DuplicateRequest request{
        .tree = tree,
        .scope = scopeNode,
        .settings = settings.insights,
        .includeCloudFolders = includeCloudFolders_,
        .including = settings.duplicatesInclude,
        .homePath = environment_.homePath,
        .syncedFolders = environment_.syncedFolders ? environment_.syncedFolders(environment_.homePath)
                                                    : std::vector<std::string>{},
    };

    // The old result goes before anything new starts. The cards and the could-free pass below read
    // duplicateDisplay_ and would otherwise still count it.
    duplicateDisplay_.reset();
    model->setDuplicateMarks(std::nullopt);
    model->setDuplicateGroups({});
    model->setPossibleDuplicates({});
    if (model->insightRows().contains(InsightKind::duplicates)) {
        auto rows = model->insightRows();
        rows.erase(InsightKind::duplicates);
        model->setInsightRows(std::move(rows));
    }
    if (model->insightTotals().contains(InsightKind::duplicates)) {
        auto totals = model->insightTotals();
        totals.erase(InsightKind::duplicates);
        model->setInsightTotals(std::move(totals));
    }
    // Has to be set before the search begins, because applyProgress ignores reports in any phase
    // but checking.
    setDuplicatesPhase(DuplicatesPhase::checking({}));
    refreshCards();
    startCouldFree();

    const uint64_t treeGeneration = tree->generation();
    const int64_t items = tree->nodeCount();
    Executor* gui = &model->guiExecutor();
    QPointer<InsightsCoordinator> self(this);
    // Carries progress from the search to the GUI executor. Both generations travel with each
    // report, so one from a replaced search is recognised on arrival.
    auto relay = std::make_shared<ProgressRelay>([gui, self, generation, treeGeneration](const Tarnwick::DuplicateProgress& progress) {
        gui->run([self, generation, treeGeneration, progress] {
            if (self) self->applyProgress(generation, treeGeneration, progress);
        });
    });
    const std::stop_token stop = replacePass(Kind::duplicates);
    const auto started = Tarnwick::SystemScanClock::now();
    QFuture<DuplicateOutcome> search = environment_.findDuplicates(
        model->userInitiatedExecutor(), stop, std::move(request),
        [relay](const Tarnwick::DuplicateProgress& progress) { relay->report(progress); });
    // The rows are made where the search ended, off the GUI thread; an outdated result is dropped later.
    QFuture<DuplicateResult> mapped = search.then(QtFuture::Launch::Sync, [tree](QFuture<DuplicateOutcome> ended) -> DuplicateResult {
        // A search that ended without a result counts as cancelled, which the last step passes
        // over silently.
        if (ended.isCanceled() || ended.resultCount() < 1) return std::unexpected(DuplicateFailure::cancelled);
        const DuplicateOutcome outcome = ended.result();
        if (!outcome) return std::unexpected(outcome.error());
        return InsightMapper::duplicateDisplay(*outcome, *tree);
    });
    whenDone(Kind::duplicates, std::move(mapped),
             [generation, treeGeneration, items, started](InsightsCoordinator& self, DuplicateResult result) {
                 if (!self.isCurrent(Kind::duplicates, generation, treeGeneration)) return;
                 if (!result) {
                     // Only a real failure is shown. A cancelled search leaves the phase as it is.
                     if (result.error() == DuplicateFailure::failed) self.setDuplicatesPhase(DuplicatesPhase::of(Phase::failed));
                     return;
                 }
                 // Read now, because the result is moved away in the next step.
                 const uint64_t bytesHashed = result->report.bytesHashed;
                 self.applyDuplicates(std::move(*result));
                 const auto elapsed = logPassTime("duplicates", started, items);
                 self.passTimes_[Kind::duplicates] = elapsed;
                 logDuplicateThroughput(bytesHashed, elapsed);
             });
}

void InsightsCoordinator::applyDuplicates(DuplicateDisplay display) {
    AppModel* model = model_;
    if (!model) return;
    // Lists of tens of thousands of groups are handed on, never copied or walked here.
    SharedRows copies = std::exchange(display.copies, {});
    // The exchange leaves the stored display without its identical items, as it is already without
    // its copies; from here on the model has them. The report's generation goes along to tie the
    // marks to their tree.
    DuplicateMarks marks{display.report.generation, std::exchange(display.identicalItems, {})};
    duplicateDisplay_ = std::move(display);
    const DuplicateDisplay& shown = *duplicateDisplay_;
    model->setSharedDuplicateGroups(shown.groups);
    model->setPossibleDuplicates(shown.possible);
    auto rows = model->insightRows();
    rows[InsightKind::duplicates] = std::move(copies);
    model->setInsightRows(std::move(rows));
    auto totals = model->insightTotals();
    totals.insert_or_assign(InsightKind::duplicates, InsightTotal::bytes(shown.total));
    model->setInsightTotals(std::move(totals));
    model->setDuplicateMarks(std::move(marks));
    // Set after the rows, totals and marks, so that whoever reacts to the done phase finds them in
    // the model.
    setDuplicatesPhase(DuplicatesPhase::of(Phase::done));
    refreshCards();
    startCouldFree();
}

void InsightsCoordinator::applyProgress(uint64_t generation, uint64_t treeGeneration,
                                        const Tarnwick::DuplicateProgress& progress) {
    // Reports are queued and may run late. The phase test keeps a report that arrives after the
    // search ended from turning done or failed back into checking.
    if (!isCurrent(Kind::duplicates, generation, treeGeneration) || duplicatesPhase_.kind != Phase::checking) return;
    setDuplicatesPhase(DuplicatesPhase::checking(progress));
}

// Describes the default area under the present settings, even while duplicateScope_ names a
// folder. Empty without an active tree.
QString InsightsCoordinator::duplicateScopeText() const {
    const auto tree = activeTree();
    if (!tree) return {};
    const auto area = Tarnwick::DuplicateFinder::defaultArea(*tree, environment_.homePath);
    const Tarnwick::SearchArea included = model_ ? model_->settings().duplicatesInclude : Tarnwick::SearchArea();
    return scopeText(area, included.contains(Tarnwick::SearchArea::library), included.contains(Tarnwick::SearchArea::clutter));
}

// The flag comes first, so modelForPass lets no new pass start. Every pass is asked to stop before
// the first wait, which lets them wind down side by side instead of one after another.
void InsightsCoordinator::shutDown() {
    shutDown_ = true;
    for (auto& [kind, pass] : passes_) pass.stop.request_stop();
    for (auto& [kind, pass] : passes_)
        if (pass.work.isValid()) pass.work.waitForFinished();
}

} // namespace Sondrel
