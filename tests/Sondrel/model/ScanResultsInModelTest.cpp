/*
 * Checks what an application model does when scan results are handed to it, and which derived
 * objects it keeps, updates or drops. The tests build a fresh ModelFixture, whose fakes write to
 * shared call logs, feed results in through adoptScanResult and then read the model back. Two
 * results for the same root are told apart by their trees. Explore models and the overview are
 * made on request, so a test has to ask for them before it can look into exploreModels or
 * overviewCache.
 */
#include "Sondrel/model/ScanResultsInModelTest.h"

#include <QtTest>

#include "Sondrel/explore/ExploreViewModel.h"
#include "Sondrel/model/ModelFixture.h"
#include "Sondrel/overview/OverviewViewModel.h"
#include "Sondrel/tray/ReviewTray.h"

using namespace Sondrel;
using namespace Sondrel::Testing;
using Tarnwick::ScanRoot;

namespace {

Tarnwick::VolumeInfo volume(std::string id, std::string path, bool startup = false) {
    Tarnwick::VolumeInfo info;
    info.id = std::move(id);
    // Reads info.id because the parameter has already been moved from. The id "root" gives "Disk
    // root", the name the startup disk test expects.
    info.name = "Disk " + info.id;
    info.path = std::move(path);
    info.isStartup = startup;
    info.total = 100;
    return info;
}

} // namespace

void ScanResultsInModelTest::adoptingMakesTheResultTheShownScan() {
    ModelFixture fixture;
    AppModel& model = *fixture.model;
    // Attached before the first adoption, so that the fake can log it.
    model.setInsights(std::make_shared<FakeInsightsCoordinator>(&model, fixture.calls));
    // Starts on a screen that has nothing to do with the result, so that any navigation done by
    // the adoption would show up below.
    model.setDestination(Destination::photos());
    const auto result = resultOf(ScanRoot::folder("/srv"), "/srv");
    model.adoptScanResult(result, true);
    QCOMPARE(model.activeRoot(), std::optional(ScanRoot::folder("/srv")));
    QVERIFY(model.activeScan()->tree == result.tree);
    QCOMPARE(model.destination(), Destination::photos()); // the caller chooses the screen
    QVERIFY(fixture.tray->lastTree == result.tree);
    // The whole log is compared, so the adoption may make exactly one call. A second argument of
    // true is logged as "ended"; the false passed further down is logged as "shown".
    QCOMPARE(*fixture.calls, std::vector<std::string>{"insights.scanResult ended"});

    // A result for the same root replaces the entry.
    const auto newer = resultOf(ScanRoot::folder("/srv"), "/srv");
    model.adoptScanResult(newer, false);
    QCOMPARE(model.scans().size(), size_t(1));
    QVERIFY(model.activeScan()->tree == newer.tree);
    QCOMPARE(fixture.calls->back(), std::string("insights.scanResult shown"));
}

void ScanResultsInModelTest::withAStoreOneScanStaysInMemory() {
    for (const bool withStore : {false, true}) {
        // Declared before the fixture and therefore destroyed after it, so the folder still exists
        // while the model and its store are being torn down.
        QTemporaryDir folder;
        ModelFixture fixture;
        AppModel& model = *fixture.model;
        if (withStore) model.scanStore = storeIn(folder.path().toStdString());
        const auto first = resultOf(ScanRoot::folder("/srv/a"), "/srv/a");
        model.adoptScanResult(first, true);
        // Adoption alone makes no explore model, so one is requested for each scan; otherwise the
        // size check on exploreModels would have nothing to count.
        model.exploreModel(first);
        const auto second = resultOf(ScanRoot::folder("/srv/b"), "/srv/b");
        model.adoptScanResult(second, true);
        model.exploreModel(second);
        // Without a store both scans remain, which gives 2. With one, adopting /srv/b pushes
        // /srv/a out of memory, and its explore model goes with it, which gives 1 and 1.
        QCOMPARE(model.scans().size(), withStore ? size_t(1) : size_t(2));
        QCOMPARE(model.exploreModels.size(), withStore ? size_t(1) : size_t(2));
        QCOMPARE(model.activeRoot(), std::optional(ScanRoot::folder("/srv/b")));
        QVERIFY(model.activeExploreModel() == model.exploreModels.at("/srv/b").get());
    }
}

void ScanResultsInModelTest::theNameIndexOfAnotherTreeIsNotTheActiveOne() {
    ModelFixture fixture;
    AppModel& model = *fixture.model;
    const auto first = resultOf(ScanRoot::folder("/srv"), "/srv");
    model.adoptScanResult(first, true);
    // The builder is run by hand and its result set directly, so the test does not depend on when
    // the model would build an index itself.
    model.setNameIndex(model.nameIndexBuilder(first.tree));
    QVERIFY(model.activeNameIndex());

    // The index stays set until the new tree's is built, but is not the active one.
    const auto other = resultOf(ScanRoot::folder("/srv/b"), "/srv/b");
    model.setNameIndex(model.nameIndexBuilder(first.tree));
    // The second result goes in through the plain setters, because adoptScanResult would drop the
    // foreign index at once, as the end of this test shows. This is the only way here to see an
    // index that is set but does not belong to the active tree.
    auto scans = model.scans();
    scans.insert_or_assign(other.root, other);
    model.setScans(scans);
    model.setActiveRoot(other.root);
    QVERIFY(model.nameIndex());
    QVERIFY(!model.activeNameIndex());

    // Adopting a tree of another generation drops it.
    model.adoptScanResult(other, true);
    QVERIFY(!model.nameIndex());
}

void ScanResultsInModelTest::theOverviewIsKeptUntilWhatItShowsChanges() {
    ModelFixture fixture;
    AppModel& model = *fixture.model;
    // With nothing adopted there is no active scan to describe, so callers must expect a null
    // overview.
    QVERIFY(!model.overviewModel());
    model.setVolumes({volume("root", "/", true)});
    model.adoptScanResult(resultOf(ScanRoot::startupDisk(), "/"), true);
    OverviewViewModel* first = model.overviewModel();
    QVERIFY(first);
    // Asking again without a change returns the same object, not an equal copy.
    QCOMPARE(model.overviewModel(), first);

    // Each entry changes one input of the overview. Numbers go up by 1 and flags are flipped from
    // their current value, so the setter gets a value that differs from the stored one whatever
    // the fixture began with.
    const std::vector<std::pair<const char*, std::function<void(AppModel&)>>> changes{
        {"binary units", [](AppModel& m) { m.changeSettings([](AppSettings& s) { s.useBinaryUnits = !s.useBinaryUnits; }); }},
        {"cards", [](AppModel& m) { m.setOverviewCards({InsightCardModel{}}); }},
        {"could free", [](AppModel& m) { m.setCouldFree(m.couldFree() + 1); }},
        {"left out", [](AppModel& m) { m.setCouldFreeLeftOut(m.couldFreeLeftOut() + 1); }},
        {"known", [](AppModel& m) { m.setCouldFreeKnown(!m.couldFreeKnown()); }},
        {"cloud", [](AppModel& m) { m.setCloud({Tarnwick::CloudSummary{}}); }},
        {"volume figures",
         [](AppModel& m) {
             auto volumes = m.volumes();
             volumes[0].available += 1;
             m.setVolumes(volumes);
         }},
        {"photos", [](AppModel& m) { m.setPhotosEstimate(PhotosEstimate{1, QStringLiteral("1 photo")}); }},
        {"tree", [](AppModel& m) { m.adoptScanResult(resultOf(ScanRoot::startupDisk(), "/"), false); }},
    };
    OverviewViewModel* previous = first;
    // The changes pile up on one model, so each new overview is compared with the one from the
    // step before and not with the first.
    for (const auto& [name, change] : changes) {
        // Keep the old model alive so that a new one cannot reuse its address.
        const auto held = model.overviewCache->second;
        change(model);
        OverviewViewModel* next = model.overviewModel();
        QVERIFY2(next && next != previous, name);
        previous = next;
    }
}

void ScanResultsInModelTest::theOverviewShowsPhotosOnlyForFoldersCoveringTheHome() {
    // The home is /home/alice. A folder counts if it is the home or lies above it, with or without
    // a trailing slash. /home/al is a prefix of the text but not a parent folder, so a plain
    // string comparison would wrongly accept it.
    const std::vector<std::pair<std::string, bool>> cases{
        {"/", true}, {"/home", true}, {"/home/", true}, {"/home/alice", true}, {"/home/al", false}, {"/home/alice/Pictures", false}};
    for (const auto& [folder, shows] : cases) {
        ModelFixture fixture;
        AppModel& model = *fixture.model;
        model.homePath = "/home/alice";
        model.setPhotosEstimate(PhotosEstimate{7, QStringLiteral("7 photos")});
        model.adoptScanResult(resultOf(ScanRoot::folder(folder), folder), true);
        // Must come before the next check: asking for the overview fills overviewCache, whose
        // first part holds the inputs the overview was made from.
        QVERIFY2(model.overviewModel(), folder.c_str());
        QVERIFY2(model.overviewCache->first.photos.has_value() == shows, folder.c_str());
    }
    // A volume root never shows it.
    ModelFixture fixture;
    fixture.model->setPhotosEstimate(PhotosEstimate{7, QStringLiteral("7 photos")});
    fixture.model->adoptScanResult(resultOf(ScanRoot::volume("/media/usb", "u1"), "/media/usb"), true);
    QVERIFY(fixture.model->overviewModel());
    QVERIFY(!fixture.model->overviewCache->first.photos);
}

void ScanResultsInModelTest::theStartupDiskHasANameWithoutAStartupVolume() {
    ModelFixture fixture;
    AppModel& model = *fixture.model;
    // The only listed volume is not the startup one, so the name falls back to a fixed text and
    // the overview is still made, but without a volume.
    model.setVolumes({volume("u1", "/media/usb")});
    QCOMPARE(model.startupDiskName(), std::string("Startup disk"));
    model.adoptScanResult(resultOf(ScanRoot::startupDisk(), "/"), true);
    QVERIFY(model.overviewModel());
    QVERIFY(!model.overviewCache->first.volume);
    model.setVolumes({volume("u1", "/media/usb"), volume("root", "/", true)});
    QCOMPARE(model.startupDiskName(), std::string("Disk root"));
}

// The file system comes from the volume list: the startup volume for the startup disk, the volume's
// own for a volume, and the deepest mount above a folder.
void ScanResultsInModelTest::theOverviewNamesSnapshotsOnlyWhereTheFileSystemKeepsThem() {
    // Takes the volume by value and returns it, so that the table below can set a file system
    // within one expression.
    const auto on = [](Tarnwick::VolumeInfo info, std::string fileSystem) {
        info.fileSystem = std::move(fileSystem);
        return info;
    };
    struct Case {
        const char* name;
        std::vector<Tarnwick::VolumeInfo> volumes;
        ScanRoot root;
        std::string rootPath;
        bool keepsSnapshots;
    };
    // In both volume cases the startup disk has the opposite answer, so a result taken from the
    // wrong volume would fail. /home/u/Projects lies below both / and /home, and the deeper btrfs
    // mount decides. /homework only begins with the same letters, so ext4 on / decides. With no
    // volumes listed the answer is false.
    const std::vector<Case> cases{
        {"ext4 startup disk", {on(volume("root", "/", true), "ext4")}, ScanRoot::startupDisk(), "/", false},
        {"btrfs startup disk", {on(volume("root", "/", true), "btrfs")}, ScanRoot::startupDisk(), "/", true},
        {"zfs volume", {on(volume("root", "/", true), "ext4"), on(volume("pool", "/tank"), "zfs")},
         ScanRoot::volume("/tank", "pool"), "/tank", true},
        {"xfs volume", {on(volume("root", "/", true), "btrfs"), on(volume("data", "/data"), "xfs")},
         ScanRoot::volume("/data", "data"), "/data", false},
        {"folder on a btrfs home", {on(volume("root", "/", true), "ext4"), on(volume("home", "/home"), "btrfs")},
         ScanRoot::folder("/home/u/Projects"), "/home/u/Projects", true},
        {"folder beside the btrfs home", {on(volume("root", "/", true), "ext4"), on(volume("home", "/home"), "btrfs")},
         ScanRoot::folder("/homework"), "/homework", false},
        {"no volume listed", {}, ScanRoot::folder("/srv"), "/srv", false},
    };
    const PlatformWording words = PlatformWording::linux();
    for (const Case& c : cases) {
        ModelFixture fixture;
        AppModel& model = *fixture.model;
        model.setVolumes(c.volumes);
        model.adoptScanResult(resultOf(c.root, c.rootPath), true);
        OverviewViewModel* overview = model.overviewModel();
        QVERIFY2(overview != nullptr, c.name);
        QVERIFY2(overview->keepsSnapshots == c.keepsSnapshots, c.name);
        // The model's own answer for the path must agree with the flag stored in the overview.
        QVERIFY2(model.keepsSnapshots(c.rootPath) == c.keepsSnapshots, c.name);
        const PlatformWording::KeptSpace& kept = words.keptSpace(overview->keepsSnapshots);
        // Checked in both directions: the word has to be there when snapshots are kept and absent
        // when they are not. The search is case-sensitive and also matches "snapshots".
        for (const QString& text : {kept.unattributedHelp, kept.estimateHelp, kept.estimatesSentence, kept.heldAfterRemoval})
            QVERIFY2(text.contains(QStringLiteral("snapshot")) == c.keepsSnapshots, qPrintable(text));
    }
}

void ScanResultsInModelTest::closingAllScansStaysOnTheScanningScreen() {
    // Only the scanning screen stays as it is. The other two both end on the Overview, since an
    // explore screen for /srv would have no scan left to show.
    for (const Destination& shown : {Destination::scanning(), Destination::explore("/srv"), Destination::overview()}) {
        ModelFixture fixture;
        AppModel& model = *fixture.model;
        auto insights = std::make_shared<FakeInsightsCoordinator>(&model, fixture.calls);
        model.setInsights(insights);
        const auto result = resultOf(ScanRoot::folder("/srv"), "/srv");
        model.adoptScanResult(result, true);
        // This and the following calls fill everything that closing has to clear. Without them the
        // checks for emptiness would pass even if closing did nothing.
        model.exploreModel(result);
        model.overviewModel();
        model.setScanProblem(EmptyStateKind::Case::scanFailed);
        model.setDestination(shown);
        // Read just before closing, because the check is for a step of exactly one from here.
        const uint64_t request = model.openRequest;
        insights->setDuplicatesPhase(DuplicatesPhase::of(DuplicatesPhase::Case::done));

        model.closeAllScans();
        const Destination expected = shown == Destination::scanning() ? shown : Destination::overview();
        QCOMPARE(model.destination(), expected);
        QVERIFY(model.scans().empty());
        QVERIFY(!model.activeRoot());
        QVERIFY(model.exploreModels.empty());
        QVERIFY(!model.overviewCache);
        QVERIFY(!model.scanProblem());
        QCOMPARE(model.openRequest, request + 1);
        QCOMPARE(insights->duplicatesPhase(), DuplicatesPhase::of(DuplicatesPhase::Case::notChecked));
        QCOMPARE(fixture.calls->back(), std::string("insights.reset"));
        QCOMPARE(fixture.trayCalls->back(), std::string("tray.forgetTree"));
    }
}

void ScanResultsInModelTest::exploreModelsAreMadeOnceAndKeepTheirLayout() {
    ModelFixture fixture;
    AppModel& model = *fixture.model;
    const auto result = resultOf(ScanRoot::folder("/srv"), "/srv");
    model.adoptScanResult(result, true);
    // Adoption does not make an explore model; the first exploreModel call does.
    QVERIFY(!model.activeExploreModel());
    // The marks carry the generation of the tree they belong to and are set before any explore
    // model exists. The model made next has to pick them up, so its duplicates are {1}.
    model.setDuplicateMarks(DuplicateMarks{result.tree->generation(), {1}});
    // The counter is compared with this value, so its starting point does not matter.
    const int64_t made = model.exploreModelsMade();
    ExploreViewModel& explore = model.exploreModel(result, ExploreLayout::list);
    QCOMPARE(explore.layout(), ExploreLayout::list);
    QCOMPARE(explore.duplicates(), std::unordered_set<int32_t>{1});
    QCOMPARE(model.exploreModelsMade(), made + 1);
    // Making the model with an explicit layout also writes that layout to the settings.
    QCOMPARE(fixture.defaults->value(QStringLiteral("explore.layout")).toString(), QStringLiteral("list"));

    // A different layout is requested on purpose. The model for this root already exists, so it is
    // returned with its list layout and the argument has no effect.
    ExploreViewModel& again = model.exploreModel(result, ExploreLayout::map);
    QCOMPARE(&again, &explore);
    QCOMPARE(again.layout(), ExploreLayout::list);
    QCOMPARE(model.exploreModelsMade(), made + 1);
    QCOMPARE(model.activeExploreModel(), &explore);
}

void ScanResultsInModelTest::aNewerTreeOfTheSameRootReplacesTheExploreTree() {
    ModelFixture fixture;
    AppModel& model = *fixture.model;
    const auto first = resultOf(ScanRoot::folder("/srv"), "/srv");
    model.adoptScanResult(first, true);
    ExploreViewModel& explore = model.exploreModel(first);
    const auto newer = resultOf(ScanRoot::folder("/srv"), "/srv");
    model.adoptScanResult(newer, true);
    // The explore model belongs to the root and not to one tree: the object keeps its address and
    // the newer tree is put into it, so the reference taken above stays usable.
    QCOMPARE(model.activeExploreModel(), &explore);
    QVERIFY(explore.tree() == newer.tree);
}
