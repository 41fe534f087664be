/*
 * Drives an InsightsCoordinator on a real AppModel with hand-run executors and fake work, so each
 * test decides in which order passes end. A test shows a tree through Fixture, starts passes on
 * the coordinator, finishes the promises that FakeWork kept, then runs the executors and reads the
 * model. Finishing a promise only queues its result; the model sees it once the gui executor has
 * run. Passes are picked by index in the order they started, with insights passes and duplicate
 * checks counted apart. The last test stands alone and swaps Qt's message handler and default
 * locale for its duration.
 */
#include "Sondrel/insights/InsightsCoordinatorTest.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <QLocale>
#include <QPromise>
#include <QtTest>

#include "Sondrel/explore/ExploreTrees.h"
#include "Sondrel/insights/InsightMapper.h"
#include "Sondrel/insights/view/InsightTableView.h"
#include "Sondrel/model/InsightsCoordinator.h"
#include "Sondrel/model/base/TimingLog.h"
#include "Sondrel/model/AppModel.h"
#include "Sondrel/model/base/ManualExecutor.h"
#include "Sondrel/shell/InsightScreen.h"
#include "Tarnwick/duplicates/DuplicateFinder.h"

using namespace Sondrel;
using namespace ExploreTrees;
using Kind = InsightsCoordinator::Kind;
using Phase = DuplicatesPhase::Case;
using Tarnwick::DuplicateProgress;

namespace {

// One asynchronous result that the test completes by hand. Call start() once, before finish(),
// because a QPromise takes results only after it has started.
template <typename T>
struct Pending {
    // QPromise can be moved but not copied; sharing it keeps Pending copyable, and copies end the
    // same future.
    std::shared_ptr<QPromise<T>> promise = std::make_shared<QPromise<T>>();
    QFuture<T> start() {
        promise->start();
        return promise->future();
    }
    // The result has to go in before finish(), since a finished promise ignores later results.
    void finish(T value) {
        promise->addResult(std::move(value));
        promise->finish();
    }
};

// An environment whose work the test ends, in any order it likes.
struct FakeWork {
    // inputs and insights grow together, so inputs[i] is what the pass ended by insights[i] was
    // given. In the same way requests, progress, duplicateStops and duplicates share one index per
    // duplicate check.
    std::vector<InsightsInput> inputs;
    std::vector<Pending<InsightDisplay>> insights;
    std::vector<DuplicateRequest> requests;
    std::vector<InsightsEnvironment::Progress> progress;
    std::vector<std::stop_token> duplicateStops;
    std::vector<Pending<DuplicateOutcome>> duplicates;
    std::vector<std::string> synced{"/home/u/Dropbox"};

    // The callbacks capture this object's address, so FakeWork must neither move nor be destroyed
    // while a coordinator still holds the environment.
    InsightsEnvironment environment(std::string home = "/home/u") {
        return InsightsEnvironment{
            .homePath = std::move(home),
            .lastUsed = nullptr,
            .syncedFolders = [this](const std::string&) { return synced; },
            .computeInsights =
                [this](Executor&, std::stop_token, InsightsInput input) {
                    // The input is recorded when the pass starts, so tests can count passes by
                    // inputs.size() before any has ended. The stop token is not kept here;
                    // stopping can be observed for duplicate checks only.
                    inputs.push_back(std::move(input));
                    return insights.emplace_back().start();
                },
            .findDuplicates =
                [this](Executor&, std::stop_token stop, DuplicateRequest request, InsightsEnvironment::Progress report) {
                    requests.push_back(std::move(request));
                    progress.push_back(std::move(report));
                    // Copies of a stop token share one state, so this copy shows a stop requested
                    // long after the check began.
                    duplicateStops.push_back(stop);
                    return duplicates.emplace_back().start();
                },
        };
    }
};

// Member order matters: the model gets pointers to the executors, and the coordinator gets the
// model and callbacks into work. Members are destroyed in reverse, so the coordinator goes first,
// before the unfinished promises in work and before the model it uses.
struct Fixture {
    ManualExecutor gui;
    ManualExecutor userInitiated;
    ManualExecutor utility;
    FakeWork work;
    std::unique_ptr<AppModel> model =
        std::make_unique<AppModel>(nullptr, AppModel::Executors{&gui, &userInitiated, &utility});
    InsightsCoordinator coordinator{model.get(), work.environment()};

    // Work on one executor may queue more on the other, so the rounds go on until neither had
    // anything to run. The sum makes both queues run in each round, where a short-circuiting ||
    // could skip one. The utility executor is not run.
    void runAll() {
        while (userInitiated.runAll() + gui.runAll() > 0) {}
    }

    // Makes `tree` the completed scan of the active root. The scan is stored under its root before
    // that root becomes active. This starts no pass by itself: a test calls scanResultDidChange or
    // one of the start methods next. The tree is handed back so that callers can look up its
    // nodes.
    std::shared_ptr<const Tarnwick::ScanTree> show(std::shared_ptr<const Tarnwick::ScanTree> tree) {
        const Tarnwick::ScanRoot root = Tarnwick::ScanRoot::folder(tree->rootPath());
        Tarnwick::ScanResult result;
        result.root = root;
        result.tree = tree;
        result.completed = true;
        model->setScans({{root, result}});
        model->setActiveRoot(root);
        return tree;
    }

    // Two files of equal size for the identical group, two small ones for the possible group and
    // one empty folder. displayOf and duplicateReport look these paths up by name, so a renamed
    // entry must be changed there too.
    std::shared_ptr<const Tarnwick::ScanTree> showSample() {
        return show(makeTree("/home/u", {folder("p"), file("p/big.bin", 5'000'000), file("p/copy.bin", 5'000'000),
                                         file("p/small", 10), folder("empty"), file("zero", 0)}));
    }

    // settingsDidChange receives only the old settings, so the model must hold the new ones before
    // the call. Both copies are taken up front, which keeps `previous` intact whatever `change`
    // does.
    void changeSettings(const std::function<void(AppSettings&)>& change) {
        const AppSettings previous = model->settings();
        AppSettings next = previous;
        change(next);
        model->setSettings(next);
        coordinator.settingsDidChange(previous);
    }
};

// What the engine would give for `tree`, mapped: those of the largest files `largest` the tree holds, the
// empty folder "empty".
InsightDisplay displayOf(const Tarnwick::ScanTree& tree, const std::vector<std::string>& largest,
                         Tarnwick::InsightSettings settings = {}) {
    Tarnwick::InsightsReport report;
    report.generation = tree.generation();
    // A path the tree lacks gives a negative node and is skipped, so a display of a tree without
    // "p/big.bin" simply has no largest files.
    for (const std::string& below : largest)
        if (const int32_t found = node(tree, below); found >= 0) report.largestFiles.push_back(found);
    // The folder is marked as needing the library area. With default settings it therefore stays
    // out of the rows, and it appears once emptyFoldersInclude is set to library, which lets tests
    // see whether a mapping used the new settings.
    if (const int32_t empty = node(tree, "empty"); empty >= 0) {
        report.emptyFolders.push_back(empty);
        report.needs[empty] = Tarnwick::SearchArea::library;
    }
    return InsightMapper::display(std::make_shared<const Tarnwick::InsightsReport>(std::move(report)), settings, tree,
                                  std::chrono::system_clock::now());
}

std::vector<std::string> pathsOf(const std::vector<InsightRow>& rows) {
    std::vector<std::string> paths;
    for (const InsightRow& row : rows) paths.push_back(row.path());
    return paths;
}

// A list that is missing and one that is present but empty both come back empty; a test that must
// tell them apart asks the map itself.
std::vector<std::string> rowsOf(const AppModel& model, InsightKind kind) {
    const auto found = model.insightRows().find(kind);
    return found == model.insightRows().end() ? std::vector<std::string>{} : pathsOf(*found->second);
}

// Works only for the sample tree, whose four files it looks up. The identical group holds two
// copies of 5,000,000 bytes, so one spare copy makes duplicateAllocated 5,000,000, while
// bytesHashed counts both, 10,000,000. The possible group has no bytes in that total.
Tarnwick::DuplicateReport duplicateReport(const Tarnwick::ScanTree& tree) {
    Tarnwick::DuplicateReport report;
    report.generation = tree.generation();
    Tarnwick::DuplicateGroup group;
    group.id.bytes = {0xab, 0x01};
    group.members = {node(tree, "p/big.bin"), node(tree, "p/copy.bin")};
    group.sizePerCopy = 5'000'000;
    group.duplicateAllocated = 5'000'000;
    report.groups.push_back(group);
    Tarnwick::PossibleDuplicateGroup possible;
    possible.members = {node(tree, "p/small"), node(tree, "zero")};
    possible.name = "small";
    possible.size = 10;
    report.possible.push_back(possible);
    report.bytesHashed = 10'000'000;
    return report;
}

// Hands `value` to the progress callback of check `index`, as the finder's threads do.
void reportProgress(Fixture& fixture, size_t index, DuplicateProgress value) { fixture.work.progress.at(index)(value); }

} // namespace

// Qt Test runs this once before the first test, so texts formatted with the default locale do not
// depend on the machine's settings.
void InsightsCoordinatorTest::initTestCase() { QLocale::setDefault(QLocale("en_GB")); }

// With no active scan each entry point returns before it issues a pass: the counters stay at 0, no
// callback is reached and nothing is queued that could run later.
void InsightsCoordinatorTest::nothingStartsWithoutAShownScan() {
    Fixture fixture;
    fixture.coordinator.startInsights();
    fixture.coordinator.startCloud();
    fixture.coordinator.startCouldFree();
    fixture.coordinator.checkDuplicates("/x");
    fixture.changeSettings([](AppSettings& settings) { settings.insights.forgottenInclude = Tarnwick::SearchArea::clutter; });
    for (const Kind kind : {Kind::insights, Kind::duplicates, Kind::couldFree, Kind::cloud})
        QCOMPARE(fixture.coordinator.issued(kind), uint64_t(0));
    QVERIFY(fixture.work.inputs.empty());
    QVERIFY(fixture.work.requests.empty());
    QCOMPARE(fixture.userInitiated.count(), size_t(0));
    QVERIFY(!fixture.coordinator.isComputing());
    QCOMPARE(fixture.coordinator.duplicatesPhase().kind, Phase::notChecked);
}

void InsightsCoordinatorTest::onlyTheNewestInsightsPassReachesTheModel() {
    Fixture fixture;
    const auto tree = fixture.showSample();
    // This starts pass 0 and the next call starts pass 1 while pass 0 still runs, so only pass 1
    // may count from here on.
    fixture.coordinator.scanResultDidChange(false);
    fixture.coordinator.startInsights();
    QCOMPARE(fixture.work.inputs.size(), size_t(2));
    QCOMPARE(fixture.work.inputs[1].homePath, std::string("/home/u"));
    QCOMPARE(fixture.work.inputs[1].syncedFolders, fixture.work.synced);
    QVERIFY(fixture.coordinator.isComputing());

    // The results queue on the gui executor in the order they are finished: index 0 is the newer
    // pass, index 1 the older. Running index 1 alone delivers the outdated result while the newer
    // one still waits.
    fixture.work.insights[1].finish(displayOf(*tree, {"p/big.bin"}));
    fixture.work.insights[0].finish(displayOf(*tree, {"p/copy.bin"}));
    // The first pass's result arrives last; ending the newer one first is the hard order.
    QVERIFY(fixture.gui.runAt(1));
    // The outdated result must neither end the computing state, which belongs to the newer pass,
    // nor write rows.
    QVERIFY(fixture.coordinator.isComputing());
    QVERIFY(fixture.model->insightRows().empty());
    fixture.runAll();
    QVERIFY(!fixture.coordinator.isComputing());
    // Were the older result accepted, the list would hold copy.bin instead of big.bin.
    QCOMPARE(rowsOf(*fixture.model, InsightKind::largestFiles), std::vector<std::string>{"/home/u/p/big.bin"});
    QVERIFY(fixture.coordinator.passTime(Kind::insights).has_value());
    QVERIFY(fixture.model->couldFreeKnown());
    QCOMPARE(fixture.model->overviewCards().size(), size_t(4));
}

void InsightsCoordinatorTest::resetDropsRunningPassesAndKeepsThePhase() {
    Fixture fixture;
    const auto tree = fixture.showSample();
    // Passing true also starts a duplicate check, so the phase is checking at once; with false it
    // would stay as it was. The overview cards are made right away too, before any pass has ended.
    fixture.coordinator.scanResultDidChange(true);
    QCOMPARE(fixture.coordinator.duplicatesPhase().kind, Phase::checking);
    QVERIFY(!fixture.model->overviewCards().empty());
    fixture.coordinator.reset();
    QVERIFY(fixture.work.duplicateStops[0].stop_requested());
    // Both passes still deliver after the reset, since the fake work does not heed a stop. Their
    // results have to be dropped on arrival, or the cleared model would fill up again.
    fixture.work.insights[0].finish(displayOf(*tree, {"p/big.bin"}));
    fixture.work.duplicates[0].finish(duplicateReport(*tree));
    fixture.runAll();
    QVERIFY(fixture.model->insightRows().empty());
    QVERIFY(fixture.model->insightTotals().empty());
    QVERIFY(fixture.model->overviewCards().empty());
    QVERIFY(fixture.model->cloud().empty());
    QVERIFY(!fixture.model->duplicateMarks().has_value());
    QVERIFY(!fixture.model->couldFreeKnown());
    QVERIFY(!fixture.coordinator.isComputing());
    // The reset ends the check but leaves the phase at checking, so whoever resets has to set a
    // new phase or start another check.
    QCOMPARE(fixture.coordinator.duplicatesPhase().kind, Phase::checking);
}

// A changed include area can be answered by mapping the report already held again, which is
// cheaper than a full pass. That works only if a display of the shown tree has been applied and no
// pass is running; otherwise a new full pass must pick up the new settings.
void InsightsCoordinatorTest::includeAreaChangesRemapUnlessAFullPassIsDue() {
    enum class Before { applied, computing, nothingApplied, otherTree };
    struct Case {
        const char* name;
        Before before;
        bool remaps;
    };
    const std::vector<Case> cases{
        {"after the first display", Before::applied, true},
        {"while a pass runs", Before::computing, false},
        {"before the first display", Before::nothingApplied, false},
        {"with a display of another tree", Before::otherTree, false},
    };
    for (const Case& test : cases) {
        Fixture fixture;
        const auto tree = fixture.showSample();
        fixture.coordinator.scanResultDidChange(false);
        // In the nothingApplied case pass 0 is left unfinished, so there is no report to map
        // again.
        if (test.before != Before::nothingApplied) {
            const auto other = makeTree("/home/u", {folder("empty")});
            // For otherTree the pass delivers a display made from a different tree. Its node
            // numbers mean nothing in the shown tree, so it must not be the base of a remap.
            fixture.work.insights[0].finish(displayOf(test.before == Before::otherTree ? *other : *tree, {"p/big.bin"}));
            fixture.runAll();
        }
        if (test.before == Before::computing) fixture.coordinator.startInsights();
        // Counted just before the change, as the computing case has already started a second pass.
        const size_t passes = fixture.work.inputs.size();
        // The folder needs the library area, which the default settings leave out, so no row may
        // exist yet. Without this check the row found after the change would prove nothing.
        QCOMPARE(fixture.model->insightRows().count(InsightKind::emptyFolders) ? rowsOf(*fixture.model, InsightKind::emptyFolders).size() : 0,
                 size_t(0));
        fixture.changeSettings([](AppSettings& settings) { settings.insights.emptyFoldersInclude = Tarnwick::SearchArea::library; });
        // An unchanged count means no full pass was started. The comparison holds when that
        // happened exactly where a remap is expected, and when the count grew everywhere else.
        QVERIFY2((fixture.work.inputs.size() == passes) == test.remaps, test.name);
        if (test.remaps) {
            fixture.runAll();
            QCOMPARE(rowsOf(*fixture.model, InsightKind::emptyFolders), std::vector<std::string>{"/home/u/empty"});
            QVERIFY(!fixture.coordinator.isComputing());
        } else {
            // The full pass is never finished by the test, so the coordinator must still be
            // computing.
            QVERIFY2(fixture.coordinator.isComputing(), test.name);
        }
    }
}

// The duplicate check ends before the insights pass. The insights display brings its own lists,
// and applying it must merge them in without dropping the duplicates list and total that came from
// elsewhere.
void InsightsCoordinatorTest::insightsResultsKeepTheDuplicateRows() {
    Fixture fixture;
    const auto tree = fixture.showSample();
    fixture.coordinator.scanResultDidChange(true);
    fixture.work.duplicates[0].finish(duplicateReport(*tree));
    fixture.runAll();
    QCOMPARE(fixture.coordinator.duplicatesPhase().kind, Phase::done);
    fixture.work.insights[0].finish(displayOf(*tree, {"p/big.bin"}));
    fixture.runAll();
    // Two identical copies and two possible duplicates make four rows, but the total counts the
    // identical group alone: 5,000,000 bytes for one spare copy.
    QCOMPARE(rowsOf(*fixture.model, InsightKind::duplicates).size(), size_t(4));
    QVERIFY(fixture.model->insightTotals().at(InsightKind::duplicates) == InsightTotal::bytes(5'000'000));
    QCOMPARE(rowsOf(*fixture.model, InsightKind::largestFiles), std::vector<std::string>{"/home/u/p/big.bin"});
}

void InsightsCoordinatorTest::theTableShowsTheListsTheMapperMade() {
    Fixture fixture;
    const auto tree = fixture.showSample();
    fixture.coordinator.scanResultDidChange(false);
    const InsightDisplay mapped = displayOf(*tree, {"p/big.bin"});
    fixture.work.insights[0].finish(mapped);
    fixture.runAll();

    // The model holds the mapper's lists (its own storage, or the equal list it already held, which
    // it keeps so that no one redraws), and the table is handed the model's storage without a copy.
    const AppModel& model = *fixture.model;
    QVERIFY(*model.insightRows().at(InsightKind::largestFiles) == *mapped.rows.at(InsightKind::largestFiles));
    QVERIFY(*model.insightRows().at(InsightKind::emptyFolders) == *mapped.rows.at(InsightKind::emptyFolders));
    QVERIFY(*model.emptyFiles() == *mapped.emptyFiles);
    QVERIFY(*model.clutterGroups() == *mapped.clutterGroups);
    InsightScreen screen(*fixture.model, InsightKind::largestFiles);
    const auto* table = screen.findChild<InsightTableView*>();
    QVERIFY(table);
    QCOMPARE(table->data().sections.size(), size_t(1));
    // Comparing addresses, not contents, is what proves that no copy was made.
    QCOMPARE(table->data().sections[0].rows.get(), model.insightRows().at(InsightKind::largestFiles).get());
    // Read once the screen has its first content, so only reloads caused by the calls below add to
    // it.
    const int reloads = table->reloadCount();

    // The same lists again change nothing: no property tells, nothing is reloaded.
    std::vector<int> told;
    // Connected after the first display was applied, so `told` holds only what later calls
    // announce.
    QObject::connect(&model.observation, &ObservationRegistrar::changed, [&told](int id) { told.push_back(id); });
    const auto wasTold = [&told](AppModelProperty property) { return std::ranges::count(told, int(property)) > 0; };
    // Applied directly, without a pass, so the model's own comparison is tested and not the one
    // made while a pass runs.
    fixture.coordinator.applyInsights(mapped);
    for (const AppModelProperty list : {AppModelProperty::insightRows, AppModelProperty::emptyFiles, AppModelProperty::clutterGroups})
        QVERIFY(!wasTold(list));
    // Lets pending events run, so a reload that was only queued would still be counted.
    QTest::qWait(0);
    QCOMPARE(table->reloadCount(), reloads);

    // A new mapping of the same files is new storage holding equal lists: stored silently, the
    // storage already held kept.
    const auto held = model.insightRows().at(InsightKind::largestFiles);
    const InsightDisplay again = displayOf(*tree, {"p/big.bin"});
    fixture.coordinator.applyInsights(again);
    QVERIFY(!wasTold(AppModelProperty::insightRows));
    QCOMPARE(model.insightRows().at(InsightKind::largestFiles).get(), held.get());
    QTest::qWait(0);
    QCOMPARE(table->reloadCount(), reloads);
    QCOMPARE(rowsOf(model, InsightKind::largestFiles), std::vector<std::string>{"/home/u/p/big.bin"});
}

// A pass that makes a shown list again, a full one or a re-mapping, arrives with the storage already
// held: its rows were compared where the pass ran, so the GUI thread compares storage only. A list that
// changed arrives in storage of its own and is told.
void InsightsCoordinatorTest::aPassMakingAListAgainHandsOnTheStorageHeld() {
    Fixture fixture;
    const auto tree = fixture.showSample();
    fixture.coordinator.scanResultDidChange(false);
    fixture.work.insights[0].finish(displayOf(*tree, {"p/big.bin"}));
    fixture.runAll();
    const AppModel& model = *fixture.model;
    // Owned here for the whole test, so an equal address later can only mean the same storage.
    const SharedRows held = model.insightRows().at(InsightKind::largestFiles);
    std::vector<int> told;
    QObject::connect(&model.observation, &ObservationRegistrar::changed, [&told](int id) { told.push_back(id); });

    fixture.coordinator.startInsights();
    fixture.work.insights.back().finish(displayOf(*tree, {"p/big.bin"}));
    fixture.runAll();
    // The coordinator's own display already carries the held storage, although the finished
    // display had a separate equal list. The swap thus happens before the model is involved.
    QCOMPARE(fixture.coordinator.display()->rows.at(InsightKind::largestFiles).get(), held.get());
    QCOMPARE(model.insightRows().at(InsightKind::largestFiles).get(), held.get());
    QCOMPARE(std::ranges::count(told, int(AppModelProperty::insightRows)), 0);

    // A display of the shown tree is applied and no pass runs, so this maps again instead of
    // starting a full pass. The empty folders list gains a row while the largest files stay equal.
    fixture.changeSettings([](AppSettings& settings) { settings.insights.emptyFoldersInclude = Tarnwick::SearchArea::library; });
    fixture.runAll();
    QCOMPARE(rowsOf(model, InsightKind::emptyFolders), std::vector<std::string>{"/home/u/empty"});
    QCOMPARE(fixture.coordinator.display()->rows.at(InsightKind::largestFiles).get(), held.get());
    QCOMPARE(model.insightRows().at(InsightKind::largestFiles).get(), held.get());
    // One notice covers the whole map: the changed list is announced once, although the largest
    // files in the same map kept their storage.
    QCOMPARE(std::ranges::count(told, int(AppModelProperty::insightRows)), 1);
}

// Units affect only how sizes are written, so a change of units must not start a pass of any kind.
void InsightsCoordinatorTest::binaryUnitsRebuildTheCardsOnly() {
    Fixture fixture;
    const auto tree = fixture.showSample();
    fixture.coordinator.scanResultDidChange(true);
    fixture.work.duplicates[0].finish(duplicateReport(*tree));
    fixture.work.insights[0].finish(displayOf(*tree, {"p/big.bin"}));
    fixture.runAll();
    // The issued counters are compared before and after, which would reveal even a pass that had
    // already ended. The executor count below covers work queued without a counter.
    std::vector<uint64_t> issued;
    for (const Kind kind : {Kind::insights, Kind::duplicates, Kind::couldFree, Kind::cloud})
        issued.push_back(fixture.coordinator.issued(kind));
    // A copy, not a reference, since the cards in the model are about to be replaced.
    const std::vector<InsightCardModel> decimal = fixture.model->overviewCards();
    fixture.changeSettings([](AppSettings& settings) { settings.useBinaryUnits = true; });
    std::vector<uint64_t> after;
    for (const Kind kind : {Kind::insights, Kind::duplicates, Kind::couldFree, Kind::cloud})
        after.push_back(fixture.coordinator.issued(kind));
    QCOMPARE(after, issued);
    QCOMPARE(fixture.userInitiated.count(), size_t(0));
    QVERIFY(fixture.model->overviewCards() != decimal);
}

void InsightsCoordinatorTest::couldFreeAndCloudFollowTheInsights() {
    Fixture fixture;
    // The tree holds the folder that FakeWork reports as synced, so the cloud list has exactly one
    // entry to find.
    const auto tree = fixture.show(makeTree("/home/u", {folder("Dropbox"), file("Dropbox/a", 4'000)}));
    fixture.coordinator.scanResultDidChange(false);
    QCOMPARE(fixture.coordinator.duplicatesPhase().kind, Phase::notChecked);
    QVERIFY(fixture.work.requests.empty());
    // The insights pass is still open here. The cloud list arrives without it, while the amount
    // that could be freed has to wait for its result.
    fixture.runAll();
    QCOMPARE(fixture.model->cloud().size(), size_t(1));
    QVERIFY(!fixture.model->couldFreeKnown());
    // This display has no rows at all: no largest files were asked for and the tree has no folder
    // "empty". The amount still becomes known, so nothing to free is told apart from not yet
    // computed.
    fixture.work.insights[0].finish(displayOf(*tree, {}));
    fixture.runAll();
    QVERIFY(fixture.model->couldFreeKnown());
    QVERIFY(fixture.coordinator.passTime(Kind::couldFree).has_value());
}

void InsightsCoordinatorTest::onlyTheNewestDuplicateCheckCounts() {
    Fixture fixture;
    const auto tree = fixture.showSample();
    // Starting the second check asks the first to stop, but a stop is only a request: the first
    // still reports progress and a result, and both must be ignored.
    fixture.coordinator.checkDuplicates(std::nullopt);
    fixture.coordinator.checkDuplicates(std::nullopt);
    QCOMPARE(fixture.work.requests.size(), size_t(2));
    QVERIFY(fixture.work.duplicateStops[0].stop_requested());
    reportProgress(fixture, 0, {10, 3, 30});
    reportProgress(fixture, 1, {20, 5, 50});
    fixture.work.duplicates[0].finish(duplicateReport(*tree));
    fixture.runAll();
    // The phase carries the second check's numbers, and the first check's result has neither ended
    // the phase nor stored groups.
    QVERIFY(fixture.coordinator.duplicatesPhase() == DuplicatesPhase::checking({20, 5, 50}));
    QVERIFY(fixture.model->duplicateGroups().empty());

    // Without possible duplicates this report differs from the first one, so the checks below can
    // tell which of the two was applied.
    Tarnwick::DuplicateReport second = duplicateReport(*tree);
    second.possible.clear();
    fixture.work.duplicates[1].finish(second);
    fixture.runAll();
    QCOMPARE(fixture.coordinator.duplicatesPhase().kind, Phase::done);
    QCOMPARE(fixture.model->possibleDuplicates().size(), size_t(0));
    QCOMPARE(fixture.model->duplicateGroups().size(), size_t(1));
    QVERIFY(fixture.coordinator.passTime(Kind::duplicates).has_value());
    // Progress that arrives after the end changes nothing.
    reportProgress(fixture, 1, {20, 20, 90});
    fixture.runAll();
    QCOMPARE(fixture.coordinator.duplicatesPhase().kind, Phase::done);
}

void InsightsCoordinatorTest::scopesOutsideTheTreeSearchTheWholeArea() {
    Fixture fixture;
    const auto tree = fixture.showSample();
    // The phase is still not checked, so changing these settings starts no check and requests[0]
    // is the one made below.
    fixture.changeSettings([](AppSettings& settings) {
        settings.insights.duplicateMinBytes = 7;
        settings.duplicatesInclude = Tarnwick::SearchArea::clutter;
    });
    fixture.coordinator.checkDuplicates("/home/u/p");
    // The path is turned into a node of the shown tree, and the coordinator also keeps the path
    // itself.
    QCOMPARE(fixture.work.requests[0].scope, std::optional<int32_t>(node(*tree, "p")));
    QCOMPARE(fixture.coordinator.duplicateScope(), std::optional<std::string>("/home/u/p"));
    // This reference points into a vector that the next check may reallocate, so it must not be
    // used after the second checkDuplicates call.
    const DuplicateRequest& request = fixture.work.requests[0];
    QCOMPARE(request.settings.duplicateMinBytes, uint64_t(7));
    QVERIFY(request.including == Tarnwick::SearchArea::clutter);
    QVERIFY(request.includeCloudFolders);
    QCOMPARE(request.homePath, std::string("/home/u"));
    QCOMPARE(request.syncedFolders, fixture.work.synced);
    QCOMPARE(request.tree, tree);

    // A path outside the tree has no node. The check still runs, without a scope, and the
    // remembered scope is cleared too, so it matches what was searched.
    fixture.coordinator.checkDuplicates("/elsewhere/p");
    QCOMPARE(fixture.work.requests[1].scope, std::optional<int32_t>());
    QCOMPARE(fixture.coordinator.duplicateScope(), std::optional<std::string>());
}

// Tells when a changed option must check again. A finished or failed check is repeated for either
// option. While waiting for a scan, only the cloud folder toggle starts a check, and only if a
// scan is shown. If nothing was ever checked, neither option starts one.
void InsightsCoordinatorTest::cloudFolderToggleAndMinimumFollowThePhase() {
    struct Case {
        const char* name;
        Phase phase;
        bool showsScan;
        bool toggleChecks;
        bool minimumChecks;
    };
    const std::vector<Case> cases{
        {"not checked", Phase::notChecked, true, false, false},
        {"waiting for a scan", Phase::waitingForScan, true, true, false},
        {"waiting, nothing shown", Phase::waitingForScan, false, false, false},
        {"done", Phase::done, true, true, true},
        {"failed", Phase::failed, true, true, true},
    };
    for (const Case& test : cases) {
        for (const bool toggle : {true, false}) {
            // Each combination gets a fresh fixture, so requests holds nothing but what this one
            // change caused.
            Fixture fixture;
            if (test.showsScan) fixture.showSample();
            // The phase is set directly, without running a check, which keeps the request count at
            // 0 beforehand.
            fixture.coordinator.setDuplicatesPhase(DuplicatesPhase::of(test.phase));
            if (toggle)
                fixture.coordinator.setIncludeCloudFolders(false);
            else
                fixture.changeSettings([](AppSettings& settings) { settings.insights.duplicateMinBytes = 1; });
            const bool checks = toggle ? test.toggleChecks : test.minimumChecks;
            QVERIFY2(fixture.work.requests.size() == (checks ? 1u : 0u), test.name);
            if (toggle) {
                // The choice is kept even where no check starts, so a later check can use it.
                QVERIFY(!fixture.coordinator.includeCloudFolders());
                if (checks) QVERIFY(!fixture.work.requests[0].includeCloudFolders);
            }
        }
    }
}

void InsightsCoordinatorTest::duplicateResultsListIdenticalCopiesFirst() {
    Fixture fixture;
    const auto tree = fixture.showSample();
    fixture.coordinator.checkDuplicates(std::nullopt);
    fixture.work.duplicates[0].finish(duplicateReport(*tree));
    fixture.runAll();
    // The rows of the identical group come first and those of the possible group after, each in
    // the order of its members.
    QCOMPARE(rowsOf(*fixture.model, InsightKind::duplicates),
             (std::vector<std::string>{"/home/u/p/big.bin", "/home/u/p/copy.bin", "/home/u/p/small", "/home/u/zero"}));
    const auto& marks = fixture.model->duplicateMarks();
    QVERIFY(marks.has_value());
    QCOMPARE(marks->generation, tree->generation());
    // Only proven copies are marked; small and zero are listed but stay unmarked. The generation
    // ties these node numbers to the tree they came from.
    QVERIFY((marks->ids == std::unordered_set<int32_t>{node(*tree, "p/big.bin"), node(*tree, "p/copy.bin")}));
    QCOMPARE(fixture.model->possibleDuplicates().size(), size_t(1));
}

// A failure moves the phase on to failed. A cancelled check leaves it at checking, because the one
// who cancelled decides what comes next.
void InsightsCoordinatorTest::failureAndCancellationEndDifferently() {
    for (const DuplicateFailure failure : {DuplicateFailure::failed, DuplicateFailure::cancelled}) {
        Fixture fixture;
        fixture.showSample();
        fixture.coordinator.checkDuplicates(std::nullopt);
        fixture.work.duplicates[0].finish(std::unexpected(failure));
        fixture.runAll();
        QCOMPARE(fixture.coordinator.duplicatesPhase().kind,
                 failure == DuplicateFailure::failed ? Phase::failed : Phase::checking);
        QVERIFY(fixture.model->duplicateGroups().empty());
        // Asks for the key itself, since rowsOf would also give an empty list for a stored list
        // without rows.
        QVERIFY(!fixture.model->insightRows().contains(InsightKind::duplicates));
        QVERIFY(!fixture.model->insightTotals().contains(InsightKind::duplicates));
    }
}

// The text names the scanned root, then whatever the include areas leave out. The wording for a
// missing library area depends on the root: apps' data is named under the home folder, the
// system's own folders under "/", and hidden folders in all three. With both areas included there
// is no "except" part.
void InsightsCoordinatorTest::scopeTextsNameTheSearchedArea() {
    struct Case {
        const char* rootPath;
        int64_t included;
        QString text;
    };
    const int64_t library = Tarnwick::SearchArea::library.rawValue;
    const int64_t clutter = Tarnwick::SearchArea::clutter.rawValue;
    const std::vector<Case> cases{
        {"/home/u", library | clutter, "Home folder"},
        {"/home/u", library, "Home folder, except developer clutter"},
        {"/home/u", clutter, "Home folder, except hidden folders and apps' data"},
        {"/home/u", 0, "Home folder, except hidden folders, apps' data and developer clutter"},
        {"/srv", library | clutter, "Whole scan"},
        {"/srv", library, "Whole scan, except developer clutter"},
        {"/srv", clutter, "Whole scan, except hidden folders"},
        {"/srv", 0, "Whole scan, except hidden folders and developer clutter"},
        {"/", library | clutter, "Whole disk"},
        {"/", library, "Whole disk, except developer clutter"},
        {"/", clutter, "Whole disk, except the system's own folders and hidden folders"},
        {"/", 0, "Whole disk, except the system's own folders, hidden folders and developer clutter"},
    };
    // With no scan shown there is no area to name, so the text is empty.
    Fixture empty;
    QCOMPARE(empty.coordinator.duplicateScopeText(), QString());
    for (const Case& test : cases) {
        Fixture fixture;
        fixture.show(makeTree(test.rootPath, {file("f", 1)}));
        fixture.changeSettings([&](AppSettings& settings) { settings.duplicatesInclude = Tarnwick::SearchArea(test.included); });
        QCOMPARE(fixture.coordinator.duplicateScopeText(), test.text);
    }
}

namespace {

// A Qt message handler is a plain function and cannot capture, so it reaches the test's list
// through this pointer. While it is null, captured messages are dropped.
std::vector<std::pair<QString, QString>>* capturedLines = nullptr;

void captureLine(QtMsgType, const QMessageLogContext& context, const QString& message) {
    if (capturedLines) capturedLines->emplace_back(QString::fromUtf8(context.category), message);
}

} // namespace

void InsightsCoordinatorTest::timingLinesGoThroughTheTimingCategory() {
    std::vector<std::pair<QString, QString>> lines;
    capturedLines = &lines;
    const QtMessageHandler previous = qInstallMessageHandler(captureLine);
    // German writes a decimal comma. The log lines must keep the point whatever the locale, or
    // tools and tests reading them would break.
    QLocale::setDefault(QLocale("de_DE"));
    using std::chrono::milliseconds;
    // A start 12 ms in the past makes the measured time at least 12 ms, without any waiting.
    const auto elapsed = logPassTime("insights engine", Tarnwick::SystemScanClock::now() - milliseconds(12), 2735);
    // Three rates: a duration of zero must give 0.00 instead of a division by zero, 900,000,000
    // bytes in 2 s are 450,000,000 bytes per second or 0.45 GB/s, and a negative duration gives
    // 0.00 too.
    logDuplicateThroughput(1'234'567, Tarnwick::ScanDuration::zero());
    logDuplicateThroughput(900'000'000, milliseconds(2'000));
    logDuplicateThroughput(5, -milliseconds(1));
    // Everything global is restored before the first check. A failing check returns from the
    // function at once and would otherwise leave the handler writing to a destroyed list.
    qInstallMessageHandler(previous);
    capturedLines = nullptr;
    QLocale::setDefault(QLocale("en_GB"));

    QVERIFY(elapsed >= milliseconds(12));
    QCOMPARE(lines.size(), size_t(4));
    for (const auto& [category, message] : lines) QCOMPARE(category, QString("timing"));
    // The exact time varies from run to run, so only the shape of this line is checked; the other
    // three have fixed inputs and are compared whole.
    QVERIFY2(QRegularExpression(R"(^insights engine: \d+\.\d ms over 2735 items$)").match(lines[0].second).hasMatch(),
             qPrintable(lines[0].second));
    QCOMPARE(lines[1].second, QString("duplicates read: 1234567 bytes, 0.00 GB/s"));
    QCOMPARE(lines[2].second, QString("duplicates read: 900000000 bytes, 0.45 GB/s"));
    QCOMPARE(lines[3].second, QString("duplicates read: 5 bytes, 0.00 GB/s"));
}
