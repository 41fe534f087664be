/*
 * Exercises which stores on an AppModel tell its observers, and what else a store sets off.
 * Several tests follow one path: build a ModelFixture, bring the model into a starting state,
 * attach a NotificationCounter, store again, then compare counts and values. The counter goes on
 * after the preparation so that only the later stores are counted. The table from storeCases
 * drives a single test over the whole rule list, while others look at what a store passes on to
 * the tray, to an Explore model or to the saved settings.
 */
#include "Sondrel/model/ObservedStateTest.h"

#include <functional>
#include <memory>

#include <QtTest>

#include "Sondrel/explore/ExploreViewModel.h"
#include "Sondrel/model/ModelFixture.h"
#include "Sondrel/tray/ReviewTray.h"
#include "Tarnwick/support/samples/SampleTrees.h"

using namespace Sondrel;
using namespace Sondrel::Testing;

namespace {

// The path follows from the name, so row("a") has path "/srv/a". Two calls with one name give rows
// that compare equal, which the tests on equal stores rely on.
InsightRow row(std::string name) {
    InsightRow value;
    value.setName(name);
    value.setPath("/srv/" + name);
    return value;
}

// Only the id varies: each group holds the same two rows, a and b. So two calls of group("d1")
// give equal values, and group("d2") differs from them by its id alone.
DuplicateGroupRow group(std::string id) {
    DuplicateGroupRow value;
    value.id = std::move(id);
    value.copies = {row("a"), row("b")};
    return value;
}

// For one observed property: two stores, the second of a value equal to the first, and one store of
// a value that differs from both.
struct StoreCase {
    AppModelProperty property;
    // Runs twice in a row and must leave an equal value both times, so it may not build on what is
    // already stored.
    std::function<void(AppModel&)> storeFirst;
    std::function<void(AppModel&)> storeOther;
};

// Lists the cases in the order of appModelPropertyRules, because the test compares the two index
// by index; a new property needs a case at the same position as its rule. The functions capture by
// value what they need, so they stay usable after this function returns. The last case,
// exploreModelsMade, has no value to vary, so both its functions make the same call.
std::vector<StoreCase> storeCases(AppModel& owner, const CallLog& calls) {
    using P = AppModelProperty;
    const Tarnwick::ScanResult sample = Tarnwick::SampleTrees::sampleResult();
    // The coordinators are made once here and captured as shared pointers, so both runs of
    // storeFirst hand the model the same object. Making one inside the function would hand over a
    // different pointer on the second run.
    const auto scanner = std::make_shared<FakeScanCoordinator>(owner, nullptr, calls);
    const auto insights = std::make_shared<FakeInsightsCoordinator>(nullptr, calls);
    const auto photos = std::make_shared<FakePhotosCoordinator>(nullptr, calls);
    ClutterGroup clutter;
    clutter.rule = QStringLiteral("Caches");
    ActionProblem problem;
    problem.paths = {"/srv/a"};
    return {
        {P::destination, [](AppModel& m) { m.setDestination(Destination::photos()); },
         [](AppModel& m) { m.setDestination(Destination::explore("/srv")); }},
        {P::insightSelection, [](AppModel& m) { m.setInsightSelection({row("a")}); },
         [](AppModel& m) { m.setInsightSelection({row("b")}); }},
        {P::scans, [sample](AppModel& m) { m.setScans({{sample.root, sample}}); }, [](AppModel& m) { m.setScans({}); }},
        {P::activeRoot, [](AppModel& m) { m.setActiveRoot(Tarnwick::ScanRoot::startupDisk()); },
         [](AppModel& m) { m.setActiveRoot(Tarnwick::ScanRoot::folder("/srv")); }},
        {P::volumes, [](AppModel& m) { m.setVolumes(Tarnwick::SampleTrees::volumes()); },
         [](AppModel& m) { m.setVolumes({}); }},
        {P::cloud, [](AppModel& m) { m.setCloud({Tarnwick::CloudSummary{}}); }, [](AppModel& m) { m.setCloud({}); }},
        {P::insightTotals, [](AppModel& m) { m.setInsightTotals({{InsightKind::duplicates, InsightTotal::bytes(4)}}); },
         [](AppModel& m) { m.setInsightTotals({{InsightKind::duplicates, InsightTotal::count(4)}}); }},
        {P::largestLeftOut, [](AppModel& m) { m.setLargestLeftOut({3, 300}); },
         [](AppModel& m) { m.setLargestLeftOut({4, 300}); }},
        {P::overviewCards, [](AppModel& m) { m.setOverviewCards({InsightCardModel{}}); },
         [](AppModel& m) { m.setOverviewCards({}); }},
        {P::couldFree, [](AppModel& m) { m.setCouldFree(10); }, [](AppModel& m) { m.setCouldFree(11); }},
        {P::couldFreeLeftOut, [](AppModel& m) { m.setCouldFreeLeftOut(10); },
         [](AppModel& m) { m.setCouldFreeLeftOut(11); }},
        {P::couldFreeKnown, [](AppModel& m) { m.setCouldFreeKnown(true); }, [](AppModel& m) { m.setCouldFreeKnown(false); }},
        {P::photosEstimate, [](AppModel& m) { m.setPhotosEstimate(PhotosEstimate{5, QStringLiteral("5 photos")}); },
         [](AppModel& m) { m.setPhotosEstimate(PhotosEstimate{5, QStringLiteral("6 photos")}); }},
        {P::photos, [photos](AppModel& m) { m.setPhotos(photos); }, [](AppModel& m) { m.setPhotos(nullptr); }},
        {P::welcomeRequested, [](AppModel& m) { m.setWelcomeRequested(true); },
         [](AppModel& m) { m.setWelcomeRequested(false); }},
        {P::accessStepRequested, [](AppModel& m) { m.setAccessStepRequested(true); },
         [](AppModel& m) { m.setAccessStepRequested(false); }},
        {P::insightRows, [a = sharedRows({row("a")})](AppModel& m) { m.setInsightRows({{InsightKind::largestFiles, a}}); },
         [](AppModel& m) { m.setInsightRows({{InsightKind::largestFiles, sharedRows({row("b")})}}); }},
        {P::duplicateGroups, [](AppModel& m) { m.setDuplicateGroups({group("d1")}); },
         [](AppModel& m) { m.setDuplicateGroups({group("d2")}); }},
        {P::traySelection, [](AppModel& m) { m.setTraySelection({"x"}); }, [](AppModel& m) { m.setTraySelection({"y"}); }},
        {P::cleanupResult, [](AppModel& m) { m.setCleanupResult(CleanupResult{1, 0, 0, {}}); },
         [](AppModel& m) { m.setCleanupResult(std::nullopt); }},
        {P::isCheckingCleanup, [](AppModel& m) { m.setIsCheckingCleanup(true); },
         [](AppModel& m) { m.setIsCheckingCleanup(false); }},
        {P::isExporting, [](AppModel& m) { m.setIsExporting(true); }, [](AppModel& m) { m.setIsExporting(false); }},
        {P::duplicateSort, [](AppModel& m) { m.setDuplicateSort(DuplicateSort::name); },
         [](AppModel& m) { m.setDuplicateSort(DuplicateSort::copies); }},
        {P::possibleDuplicates, [](AppModel& m) { m.setPossibleDuplicates({group("p")}); },
         [](AppModel& m) { m.setPossibleDuplicates({}); }},
        {P::clutterGroups, [groups = sharedGroups({clutter})](AppModel& m) { m.setClutterGroups(groups); },
         [](AppModel& m) { m.setClutterGroups(nullptr); }},
        {P::emptyFiles, [files = sharedRows({row("e")})](AppModel& m) { m.setEmptyFiles(files); },
         [](AppModel& m) { m.setEmptyFiles(nullptr); }},
        {P::duplicateMarks, [](AppModel& m) { m.setDuplicateMarks(DuplicateMarks{1, {2}}); },
         [](AppModel& m) { m.setDuplicateMarks(std::nullopt); }},
        {P::insights, [insights](AppModel& m) { m.setInsights(insights); }, [](AppModel& m) { m.setInsights(nullptr); }},
        {P::isPaletteOpen, [](AppModel& m) { m.setIsPaletteOpen(true); }, [](AppModel& m) { m.setIsPaletteOpen(false); }},
        {P::paletteQuery, [](AppModel& m) { m.setPaletteQuery(QStringLiteral("re")); },
         [](AppModel& m) { m.setPaletteQuery(QStringLiteral("rep")); }},
        {P::paletteArgument, [](AppModel& m) { m.setPaletteArgument(AppCommand{"go"}); },
         [](AppModel& m) { m.setPaletteArgument(std::nullopt); }},
        {P::paletteNames, [](AppModel& m) { m.setPaletteNames({{1}, {2}}); }, [](AppModel& m) { m.setPaletteNames({{1}, {}}); }},
        {P::paletteNamesGeneration, [](AppModel& m) { m.setPaletteNamesGeneration(7); },
         [](AppModel& m) { m.setPaletteNamesGeneration(8); }},
        {P::duplicatesScope, [](AppModel& m) { m.setDuplicatesScope("/srv"); },
         [](AppModel& m) { m.setDuplicatesScope(std::nullopt); }},
        {P::nameIndex, [](AppModel& m) { m.setNameIndex(nullptr); },
         [sample](AppModel& m) { m.setNameIndex(std::shared_ptr<const Tarnwick::NameIndex>(Tarnwick::NameIndex::make(sample.tree) ? std::make_shared<const Tarnwick::NameIndex>(std::move(*Tarnwick::NameIndex::make(sample.tree))) : nullptr)); }},
        {P::settingsTab, [](AppModel& m) { m.setSettingsTab(SettingsTab::data); },
         [](AppModel& m) { m.setSettingsTab(SettingsTab::updates); }},
        {P::settingsRequested, [](AppModel& m) { m.setSettingsRequested(true); },
         [](AppModel& m) { m.setSettingsRequested(false); }},
        {P::scanner, [scanner](AppModel& m) { m.setScanner(scanner); }, [](AppModel& m) { m.setScanner(nullptr); }},
        {P::scanProblem, [](AppModel& m) { m.setScanProblem(EmptyStateKind::Case::scanFailed); },
         [](AppModel& m) { m.setScanProblem(EmptyStateKind::nothingFound(InsightKind::duplicates)); }},
        {P::actionProblem, [problem](AppModel& m) { m.setActionProblem(problem); },
         [](AppModel& m) { m.setActionProblem(std::nullopt); }},
        {P::infoPanel, [](AppModel& m) { m.setInfoPanel(InfoPanelModel{"/srv/a"}); },
         [](AppModel& m) { m.setInfoPanel(std::nullopt); }},
        {P::savedScans, [](AppModel& m) { m.setSavedScans({Tarnwick::SavedScanSummary{}}); },
         [](AppModel& m) { m.setSavedScans({}); }},
        {P::isLoadingSavedScans, [](AppModel& m) { m.setIsLoadingSavedScans(true); },
         [](AppModel& m) { m.setIsLoadingSavedScans(false); }},
        {P::openingScan, [](AppModel& m) { m.setOpeningScan(Tarnwick::ScanRoot::folder("/srv")); },
         [](AppModel& m) { m.setOpeningScan(Tarnwick::ScanRoot::folder("/srv/b")); }},
        {P::settings,
         [](AppModel& m) {
             // Starts from a copy of the current settings and sets one flag, so a second run
             // stores an equal value: the flag is already true and the rest is unchanged.
             AppSettings settings = m.settings();
             settings.useBinaryUnits = true;
             m.setSettings(settings);
         },
         [](AppModel& m) {
             // Appends, so each run makes the list of exclusions one longer. That suits
             // storeOther, which must differ, but would not do for storeFirst, whose second run
             // must store an equal value.
             AppSettings settings = m.settings();
             settings.exclusions.push_back("/srv");
             m.setSettings(settings);
         }},
        {P::exploreModelsMade, [](AppModel& m) { m.raiseExploreModelsMade(); },
         [](AppModel& m) { m.raiseExploreModelsMade(); }},
    };
}

} // namespace

// Runs each case on one shared model: the first store sets a known value, the second shows whether
// an equal value is told, the third that a different one is told once. Under everyStore the two
// counts are 1 and 1, otherwise 0 and 1. The model is not reset between cases, so a later case
// starts from what the earlier ones left behind.
void ObservedStateTest::everyPropertyNotifiesByItsRule() {
    ModelFixture fixture;
    const auto cases = storeCases(*fixture.model, fixture.calls);
    // Fails the test here when the numbers of cases and rules differ; QCOMPARE returns from the
    // function, so the loop never indexes past the end of the rules.
    QCOMPARE(cases.size(), appModelPropertyRules.size());
    for (size_t index = 0; index < cases.size(); ++index) {
        const StoreCase& storeCase = cases[index];
        const PropertyRule& rule = propertyRule(storeCase.property);
        // Equal sizes do not prove equal order, so each position is compared too.
        QCOMPARE(storeCase.property, appModelPropertyRules[index].property);
        const QByteArray name(rule.name.data(), qsizetype(rule.name.size()));
        AppModel& model = *fixture.model;

        // Done before the counter exists: the model may or may not hold this value already, so
        // whether this store is told depends on the starting state and is not counted.
        storeCase.storeFirst(model);
        NotificationCounter counter(model);
        storeCase.storeFirst(model);
        const int expectedForEqual = rule.notify == NotifyRule::everyStore ? 1 : 0;
        QVERIFY2(counter.count(storeCase.property) == expectedForEqual, name.constData());
        // Drops the notification an everyStore property has just sent, so that the count of one
        // below belongs to storeOther alone.
        counter.clear();
        storeCase.storeOther(model);
        QVERIFY2(counter.count(storeCase.property) == 1, name.constData());
    }
}

// changeSettings passes the settings to a function that edits them, and observers are told once
// per call even when the function changes nothing. The handling that follows looks at the values
// instead: the empty edit leaves the call log empty, while the changed unit flag reaches the
// insights coordinator.
void ObservedStateTest::anInPlaceSettingsChangeNotifiesOnceAndRunsTheHandling() {
    ModelFixture fixture;
    auto insights = std::make_shared<FakeInsightsCoordinator>(fixture.model.get(), fixture.calls);
    fixture.model->setInsights(insights);
    NotificationCounter counter(*fixture.model);

    fixture.model->changeSettings([](AppSettings&) {});
    QCOMPARE(counter.count(AppModelProperty::settings), 1);
    QVERIFY(fixture.calls->empty()); // the handling ran and found nothing changed

    fixture.model->changeSettings([](AppSettings& settings) { settings.useBinaryUnits = true; });
    QCOMPARE(counter.count(AppModelProperty::settings), 2);
    QCOMPARE(*fixture.calls, std::vector<std::string>{"insights.settings"});
}

// Storing a destination clears the insight selection only when the new destination differs from
// the current one, payload included. Going from explore() to explore("/srv") stays in Explore but
// gains a path, so it counts as different and clears; explore() to explore() leaves the selection
// alone.
void ObservedStateTest::aNewDestinationClearsTheInsightSelection() {
    struct Case {
        const char* name;
        Destination from;
        Destination to;
        bool clears;
    };
    const std::vector<Case> cases{
        {"same destination", Destination::insight(InsightKind::duplicates), Destination::insight(InsightKind::duplicates), false},
        {"another insight", Destination::insight(InsightKind::duplicates), Destination::insight(InsightKind::byType), true},
        {"explore gains a path", Destination::explore(), Destination::explore("/srv"), true},
        {"explore without paths", Destination::explore(), Destination::explore(), false},
    };
    for (const Case& c : cases) {
        ModelFixture fixture;
        fixture.model->setDestination(c.from);
        // Must follow the store of the starting destination, which could otherwise clear the
        // selection before the step under test.
        fixture.model->setInsightSelection({row("a")});
        NotificationCounter counter(*fixture.model);
        fixture.model->setDestination(c.to);
        QVERIFY2(fixture.model->insightSelection().empty() == c.clears, c.name);
        QVERIFY2(counter.count(AppModelProperty::destination) == (c.clears ? 1 : 0), c.name);
    }
}

// The model passes its groups on to the tray even when its own value stays equal, and the tray
// tells its own observers only of a difference. That way a tray that has drifted from the model is
// put right by the next store.
void ObservedStateTest::duplicateGroupsReachTheTrayOnlyWhenTheyDiffer() {
    ModelFixture fixture;
    ReviewTray& tray = fixture.model->reviewTray();
    int trayNotified = 0;
    QObject::connect(&tray.observation, &ObservationRegistrar::changed, [&](int) { ++trayNotified; });

    fixture.model->setDuplicateGroups({group("d1")});
    QCOMPARE(tray.duplicateGroups(), std::vector<DuplicateGroupRow>{group("d1")});
    QCOMPARE(trayNotified, 1);

    // An equal list still reaches the tray, silently.
    fixture.model->setDuplicateGroups({group("d1")});
    QCOMPARE(trayNotified, 1);

    // A tray changed behind the model's back is set again by the next store, equal or not.
    tray.setDuplicateGroups({});
    // Emptying the tray was itself a change; starting again from zero leaves only what the model's
    // next store causes.
    trayNotified = 0;
    fixture.model->setDuplicateGroups({group("d1")});
    QCOMPARE(tray.duplicateGroups(), std::vector<DuplicateGroupRow>{group("d1")});
    QCOMPARE(trayNotified, 1);

    // A search's groups reach the model and the tray as its own storage, never a copy.
    const SharedGroups found = std::make_shared<const std::vector<DuplicateGroupRow>>(std::vector{group("d2")});
    fixture.model->setSharedDuplicateGroups(found);
    // Compares the shared pointers and not the rows, so a copy with equal contents would fail.
    QVERIFY(fixture.model->sharedDuplicateGroups() == found);
    QVERIFY(tray.sharedDuplicateGroups() == found);
    QCOMPARE(trayNotified, 2);
}

// A list recomputed with the same rows tells no screen to redraw, and the model keeps the storage it
// held, so that readers comparing storage see no change either; other rows are told.
void ObservedStateTest::anEqualListInStorageOfItsOwnIsStoredSilently() {
    using P = AppModelProperty;
    ClutterGroup caches;
    caches.rule = QStringLiteral("Caches");
    ClutterGroup builds;
    builds.rule = QStringLiteral("Builds");
    // Allocates a new vector on each call, so storing the same rows twice offers the model equal
    // contents at two addresses.
    const auto groups = [](std::vector<DuplicateGroupRow> rows) {
        return std::make_shared<const std::vector<DuplicateGroupRow>>(std::move(rows));
    };
    const struct {
        P property;
        std::function<void(AppModel&, bool other)> store;
        std::function<const void*(const AppModel&)> storage;
    } cases[] = {
        {P::insightRows,
         [](AppModel& m, bool other) { m.setInsightRows({{InsightKind::largestFiles, sharedRows({row(other ? "b" : "a")})}}); },
         [](const AppModel& m) -> const void* { return m.insightRows().at(InsightKind::largestFiles).get(); }},
        {P::clutterGroups, [=](AppModel& m, bool other) { m.setClutterGroups(sharedGroups({other ? builds : caches})); },
         [](const AppModel& m) -> const void* { return m.clutterGroups().get(); }},
        {P::emptyFiles, [](AppModel& m, bool other) { m.setEmptyFiles(sharedRows({row(other ? "f" : "e")})); },
         [](const AppModel& m) -> const void* { return m.emptyFiles().get(); }},
        {P::duplicateGroups,
         [=](AppModel& m, bool other) { m.setSharedDuplicateGroups(groups({group(other ? "d2" : "d1")})); },
         [](const AppModel& m) -> const void* { return m.sharedDuplicateGroups().get(); }},
    };
    for (const auto& c : cases) {
        ModelFixture fixture;
        AppModel& model = *fixture.model;
        c.store(model, false);
        // Only compared and not dereferenced, since the last store lets the model drop this list.
        const void* held = c.storage(model);
        NotificationCounter counter(model);
        c.store(model, false);
        QCOMPARE(counter.total(), 0);
        QCOMPARE(c.storage(model), held);
        c.store(model, true);
        QCOMPARE(counter.count(c.property), 1);
        // The addresses cannot coincide by reuse: the new list was built while the model still
        // held the old one.
        QVERIFY(c.storage(model) != held);
    }
}

// Marks reach an Explore model through two links: the active root's path finds the model in
// exploreModels, and the generation in the marks must be that of the tree. Marks with generation +
// 1 therefore empty the set instead of filling it with 5.
void ObservedStateTest::duplicateMarksReachTheActiveExploreModelOfTheirTree() {
    ModelFixture fixture;
    AppModel& model = *fixture.model;
    const Tarnwick::ScanResult sample = Tarnwick::SampleTrees::sampleResult();
    model.setScans({{sample.root, sample}});
    model.setActiveRoot(sample.root);
    auto explore = std::make_shared<ExploreViewModel>(sample.tree, nullptr, nullptr);
    model.exploreModels[sample.tree->rootPath()] = explore;

    model.setDuplicateMarks(DuplicateMarks{sample.tree->generation(), {3, 4}});
    QCOMPARE(explore->duplicates(), (std::unordered_set<int32_t>{3, 4}));
    // Marks of another tree clear the Explore marks.
    model.setDuplicateMarks(DuplicateMarks{sample.tree->generation() + 1, {5}});
    QVERIFY(explore->duplicates().empty());
    // Fills the set again first, because it is already empty here and clearing it could not be
    // seen otherwise.
    model.setDuplicateMarks(DuplicateMarks{sample.tree->generation(), {3}});
    model.setDuplicateMarks(std::nullopt);
    QVERIFY(explore->duplicates().empty());
}

// Two destinations are equal when both the case and the value it carries are equal. A missing path
// is a value of its own: explore() differs from explore("/").
void ObservedStateTest::destinationsCompareByCaseAndPayload() {
    const Tarnwick::CloudLocation drive{Tarnwick::CloudProvider::dropbox(), "Dropbox", "/home/a/Dropbox"};
    Tarnwick::CloudLocation renamed = drive;
    renamed.displayName = "Dropbox (Work)";
    QVERIFY(Destination::cloud(drive) == Destination::cloud(drive));
    QVERIFY(Destination::cloud(drive) != Destination::cloud(renamed));
    QVERIFY(Destination::explore() == Destination::explore());
    QVERIFY(Destination::explore() != Destination::explore("/"));
    QVERIFY(Destination::drive("a") != Destination::drive("b"));
    QVERIFY(Destination::overview() != Destination::photos());
    // Equal destinations must hash alike to work as keys in unordered containers. Unequal ones may
    // share a hash, so nothing here asks for different values.
    QCOMPARE(std::hash<Destination>{}(Destination::insight(InsightKind::byType)),
             std::hash<Destination>{}(Destination::insight(InsightKind::byType)));
    QCOMPARE(Destination::insight(InsightKind::byType).description(), std::string("insight(byType)"));
    QCOMPARE(Destination::explore().description(), std::string("explore"));
    QCOMPARE(Destination::reviewTray().description(), std::string("reviewTray"));
}

// Each kind's raw name must lead back to that kind. The match is exact: a difference in capitals
// is enough to get no kind, and no default is put in its place.
void ObservedStateTest::insightKindsAreBuiltFromTheirExactNames() {
    for (const InsightKind kind : allInsightKinds) QCOMPARE(insightKindFromRaw(rawValue(kind)), kind);
    QCOMPARE(insightKindFromRaw("Duplicates"), std::optional<InsightKind>());
    QCOMPARE(insightKindFromRaw("LARGESTFILES"), std::optional<InsightKind>());
    QCOMPARE(insightKindFromRaw(""), std::optional<InsightKind>());
}

// navigate treats a drive in two ways. Without a scan coordinator the drive becomes the
// destination; with one, the drive is handed on for opening and the destination stays as it was.
// The second half starts from photos() so that an unchanged destination can be told apart from the
// drive.
void ObservedStateTest::aDriveIsOpenedRatherThanShownWhileThereIsAScanCoordinator() {
    ModelFixture fixture;
    fixture.model->navigate(Destination::drive("uuid-1"));
    QCOMPARE(fixture.model->destination(), Destination::drive("uuid-1"));

    ModelFixture withScanner;
    withScanner.model->setScanner(std::make_shared<FakeScanCoordinator>(*withScanner.model, nullptr, withScanner.calls));
    withScanner.model->setDestination(Destination::photos());
    withScanner.model->navigate(Destination::drive("uuid-1"));
    QCOMPARE(withScanner.model->destination(), Destination::photos());
    QCoreApplication::processEvents(); // the drive is opened on a later turn, and stored nowhere
    QCOMPARE(withScanner.model->destination(), Destination::photos());
}

// Walks one model through the states that decide the offer: nothing at hand gives none, a scan
// being opened is enough without saved scans, and a saved scan is enough without one being opened.
// Once the active root has a scan there is none again, although the saved scan is still listed.
void ObservedStateTest::launchOverviewNeedsNoOpenScanAndSomethingToOffer() {
    ModelFixture fixture;
    AppModel& model = *fixture.model;
    QVERIFY(!model.launchOverview());

    model.setOpeningScan(Tarnwick::ScanRoot::startupDisk());
    const auto opening = model.launchOverview();
    QVERIFY(opening);
    QVERIFY(opening->scans.empty());

    Tarnwick::SavedScanSummary saved;
    saved.root = Tarnwick::ScanRoot::folder("/srv");
    model.setSavedScans({saved});
    model.setOpeningScan(std::nullopt);
    QCOMPARE(model.launchOverview()->scans.size(), size_t(1));

    const Tarnwick::ScanResult sample = Tarnwick::SampleTrees::sampleResult();
    model.setScans({{sample.root, sample}});
    model.setActiveRoot(sample.root);
    QVERIFY(!model.launchOverview());
}

// Completion is checked in three places: the settings in memory, the settings loaded afresh from
// the fixture's defaults, and the two request flags, which must be off again.
void ObservedStateTest::completingOnboardingSavesItAndDropsTheRequests() {
    ModelFixture fixture;
    AppModel& model = *fixture.model;
    // Raises both requests before counting starts, so that the single notification counted for
    // welcomeRequested is the one for turning it off.
    model.requestOnboardingSteps();
    NotificationCounter counter(model);
    model.completeOnboarding();
    QVERIFY(model.settings().onboardingCompleted);
    QVERIFY(!model.welcomeRequested());
    QVERIFY(!model.accessStepRequested());
    QVERIFY(AppSettings::load(fixture.defaults.get()).onboardingCompleted);
    QCOMPARE(counter.count(AppModelProperty::welcomeRequested), 1);

    // Already completed: observers of the settings are told again, the requests are not.
    counter.clear();
    model.completeOnboarding();
    QCOMPARE(counter.count(AppModelProperty::settings), 1);
    QCOMPARE(counter.count(AppModelProperty::welcomeRequested), 0);
    QCOMPARE(counter.count(AppModelProperty::accessStepRequested), 0);
}

// The second request finds both flags already true, so each property is told once and not twice.
void ObservedStateTest::onboardingStepsAreRequestedAgain() {
    ModelFixture fixture;
    NotificationCounter counter(*fixture.model);
    fixture.model->requestOnboardingSteps();
    fixture.model->requestOnboardingSteps();
    QVERIFY(fixture.model->welcomeRequested());
    QVERIFY(fixture.model->accessStepRequested());
    QCOMPARE(counter.count(AppModelProperty::welcomeRequested), 1);
    QCOMPARE(counter.count(AppModelProperty::accessStepRequested), 1);
}
