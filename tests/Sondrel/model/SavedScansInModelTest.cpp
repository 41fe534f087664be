/*
 * Checks how the model lists and opens saved scans, builds the name index, matches roots with the
 * mounted volumes and reads a folder dialog. Background work does not run by itself here: it waits
 * in the fixture's queues until a test runs userInitiated, utility or gui, so a test can choose
 * the order in which answers arrive. Several tests use this to let an answer come too late, which
 * the model must then drop. SavedFixture answers listing and loading from tables, while the real
 * store underneath stays empty.
 */
#include "Sondrel/model/SavedScansInModelTest.h"

#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "Sondrel/model/ModelFixture.h"
#include "Sondrel/model/MountChangeSource.h"
#include "Sondrel/model/ScanRootPaths.h"

using namespace Sondrel;
using namespace Sondrel::Testing;
using Tarnwick::SavedScanSummary;
using Tarnwick::ScanRoot;

namespace {

SavedScanSummary summaryOf(const ScanRoot& root, int64_t items = 3) {
    SavedScanSummary summary;
    summary.root = root;
    summary.itemCount = items;
    return summary;
}

Tarnwick::VolumeInfo volume(std::string id, std::string path, bool startup = false, bool network = false) {
    Tarnwick::VolumeInfo info;
    info.id = std::move(id);
    // Built from info.id because the parameter id has already been moved from. The displayName
    // checks rely on this form, such as "Disk u1".
    info.name = "Disk " + info.id;
    info.path = std::move(path);
    info.isStartup = startup;
    info.isNetwork = network;
    return info;
}

// A model with a real (empty) store whose lister and loader answer from tables.
struct SavedFixture : ModelFixture {
    QTemporaryDir data;
    std::vector<std::vector<SavedScanSummary>> listings; // answered in order of asking
    std::map<std::string, std::optional<Tarnwick::ScanResult>> saved; // by identity key
    int listed = 0;

    SavedFixture() {
        model->scanStore = storeIn(data.path().toStdString());
        // Each run takes the next entry of listings, so an entry belongs to the order in which
        // jobs run and not to the order of the requests. Runs past the end of the table get an
        // empty list. The lambda holds this, so the fixture must stay where it was built.
        model->savedScanLister = [this](const Tarnwick::ScanStore&) {
            const size_t at = size_t(listed++);
            return at < listings.size() ? listings[at] : std::vector<SavedScanSummary>{};
        };
        // A root without an entry gets nullopt, which stands for a saved scan that cannot be read.
        model->scanLoader = [this](const Tarnwick::ScanStore&, const ScanRoot& root) {
            const auto found = saved.find(root.identityKey());
            return found == saved.end() ? std::nullopt : found->second;
        };
    }
};

class FakeMountChanges final : public MountChangeSource {
public:
    // Lets a test raise the signal from outside, as often as it likes.
    void tell() { emit changed(); }
};

} // namespace

void SavedScansInModelTest::onlyTheNewestListingIsStored() {
    SavedFixture fixture;
    const std::vector<SavedScanSummary> first{summaryOf(ScanRoot::folder("/a"))};
    const std::vector<SavedScanSummary> second{summaryOf(ScanRoot::folder("/b"))};
    fixture.listings = {first, second};
    int finished = 0;
    fixture.model->loadSavedScans([&] { ++finished; });
    fixture.model->loadSavedScans([&] { ++finished; });
    QCOMPARE(fixture.userInitiated.count(), size_t(2));
    fixture.userInitiated.runAt(1); // the second listing answers first
    fixture.gui.runAll();
    fixture.userInitiated.runAll();
    fixture.gui.runAll();
    // The listings answer in the order they run: the newer request got `first`, the older one's
    // answer (`second`) came last and was dropped.
    QCOMPARE(fixture.model->savedScans(), first);
    // Both callbacks run, including that of the request whose listing was dropped: a caller is
    // told that loading ended, not that its own answer was used.
    QCOMPARE(finished, 2);
}

void SavedScansInModelTest::openingAThenBShowsOnlyB() {
    SavedFixture fixture;
    AppModel& model = *fixture.model;
    const ScanRoot a = ScanRoot::folder("/srv/a");
    const ScanRoot b = ScanRoot::folder("/srv/b");
    fixture.saved[a.identityKey()] = resultOf(a, "/srv/a");
    fixture.saved[b.identityKey()] = resultOf(b, "/srv/b");
    // Starts away from the overview, so that the switch made by opening a scan can be seen at the
    // end.
    model.setDestination(Destination::photos());
    model.openSavedScan(summaryOf(a), false);
    QCOMPARE(model.openingScan(), std::optional(a));
    model.openSavedScan(summaryOf(b), false);
    QCOMPARE(model.openingScan(), std::optional(b));

    fixture.userInitiated.runNext(); // A's load
    fixture.gui.runAll();
    // A's result has come back by now, but B is the latest request: the model still waits for B
    // and shows nothing yet.
    QCOMPARE(model.openingScan(), std::optional(b));
    QVERIFY(!model.activeRoot());

    fixture.runAll();
    QVERIFY(!model.openingScan());
    QCOMPARE(model.activeRoot(), std::optional(b));
    QCOMPARE(model.destination(), Destination::overview());
    QVERIFY(model.activeNameIndex()); // built after it was shown
}

void SavedScansInModelTest::openingTheActiveRootAgainAdoptsNothing() {
    for (const bool keepScreen : {false, true}) {
        SavedFixture fixture;
        AppModel& model = *fixture.model;
        model.setInsights(std::make_shared<FakeInsightsCoordinator>(&model, fixture.calls));
        const ScanRoot root = ScanRoot::folder("/srv");
        model.adoptScanResult(resultOf(root, "/srv"), true);
        // Adopting the result made calls of its own. With the list emptied, whatever appears later
        // comes from openSavedScan.
        fixture.calls->clear();
        model.setScanProblem(EmptyStateKind::Case::scanFailed);
        model.setDestination(Destination::photos());
        model.openSavedScan(summaryOf(root), keepScreen);
        fixture.runAll();
        QVERIFY(fixture.calls->empty()); // no result handed on again
        // Although the scan is already on show, opening it again still clears the standing
        // problem.
        QVERIFY(!model.scanProblem());
        QCOMPARE(model.destination(), keepScreen ? Destination::photos() : Destination::overview());
        // The table holds no scan for this root, so an attempt to load it would have failed and
        // reloaded the list, as in the next test. Zero listings show that no load was tried.
        QCOMPARE(fixture.listed, 0);
    }
}

void SavedScansInModelTest::anUnreadableSavedScanReloadsTheList() {
    SavedFixture fixture;
    AppModel& model = *fixture.model;
    const ScanRoot shown = ScanRoot::folder("/srv");
    model.adoptScanResult(resultOf(shown, "/srv"), true);
    fixture.listings = {{}};
    // /broken has no entry in the table, so the loader answers nullopt.
    model.openSavedScan(summaryOf(ScanRoot::folder("/broken")), false);
    fixture.runAll();
    QCOMPARE(fixture.listed, 1);
    // The failed opening leaves the scan that was on show in place, and nothing is logged.
    QCOMPARE(model.activeRoot(), std::optional(shown));
    QVERIFY(!model.openingScan());
    QVERIFY(fixture.log.lines.empty());
}

void SavedScansInModelTest::theLaunchStepOpensTheLastScanOnlyWhenNothingRuns() {
    for (const bool running : {false, true}) {
        SavedFixture fixture;
        AppModel& model = *fixture.model;
        auto scanner = std::make_shared<FakeScanCoordinator>(model, model.scanStore, fixture.calls);
        model.setScanner(scanner);
        // Only marks the fake as scanning, which is enough to keep the launch step from opening a
        // scan.
        if (running) scanner->setRunning(ScanRoot::startupDisk());
        model.changeSettings([](AppSettings& s) { s.openLastScan = true; });
        // Set by hand, so that the launch step has a flag to clear in both rounds.
        model.setIsLoadingSavedScans(true);
        const ScanRoot last = ScanRoot::folder("/srv/last");
        // The first summary in the listing counts as the last scan. The older one must not be
        // opened, and the table has no result for it.
        fixture.listings = {{summaryOf(last), summaryOf(ScanRoot::folder("/srv/older"))}};
        fixture.saved[last.identityKey()] = resultOf(last, "/srv/last");
        bool finished = false;
        model.loadSavedScansAtLaunch([&] { finished = true; });
        fixture.runAll();
        QVERIFY(finished);
        QVERIFY(!model.isLoadingSavedScans());
        // While a scan runs, the listing is still loaded and the callback still runs; only the
        // opening is left out.
        QCOMPARE(model.activeRoot(), running ? std::nullopt : std::optional(last));
    }
}

void SavedScansInModelTest::drivesOpenTheirSavedScanOrAreScanned() {
    SavedFixture fixture;
    AppModel& model = *fixture.model;
    auto scanner = std::make_shared<FakeScanCoordinator>(model, model.scanStore, fixture.calls);
    model.setScanner(scanner);
    model.setVolumes({volume("root", "/", true), volume("u1", "/media/usb"), volume("u2", "/media/other")});
    // A volume saved at another mount path is still its saved scan: the key is the id.
    const ScanRoot saved = ScanRoot::volume("/media/old-place", "u1");
    model.setSavedScans({summaryOf(saved)});
    fixture.saved[saved.identityKey()] = resultOf(saved, "/media/old-place");

    model.navigate(Destination::drive("u1"));
    // Delivers what navigate may have left in Qt's own event loop, which is separate from the
    // fixture's queues run on the next line.
    QCoreApplication::processEvents();
    fixture.runAll();
    QCOMPARE(model.activeRoot(), std::optional(saved));
    // The drive had a saved scan, so opening it asked for no new one.
    QVERIFY(scanner->requested.empty());

    model.openDrive("u2");
    model.openDrive("root");
    model.openDrive("missing");
    // u2 has no saved scan and is scanned as a volume. The id root belongs to the startup volume,
    // so it becomes startupDisk() and not a volume root. An unknown id asks for nothing.
    QCOMPARE(scanner->requested, (std::vector<ScanRoot>{ScanRoot::volume("/media/other", "u2"), ScanRoot::startupDisk()}));
}

void SavedScansInModelTest::theNameIndexIsBuiltOnlyForTheShownTree() {
    ModelFixture fixture;
    AppModel& model = *fixture.model;
    int built = 0;
    // Copied before the member is replaced, so the counting wrapper can call the real builder and
    // not itself.
    const auto builder = model.nameIndexBuilder;
    model.nameIndexBuilder = [&built, builder](std::shared_ptr<const Tarnwick::ScanTree> tree) {
        ++built;
        return builder(std::move(tree));
    };
    const auto shown = resultOf(ScanRoot::folder("/srv"), "/srv");
    model.adoptScanResult(shown, true);
    bool finished = false;
    // This tree is not the one on show: the callback runs at once, before any queue is run, and no
    // index is built.
    model.requestNameIndex(resultOf(ScanRoot::folder("/elsewhere"), "/elsewhere").tree, [&] { finished = true; });
    QVERIFY(finished);
    QCOMPARE(built, 0);

    // Two requests while one worker runs: one index, of the shown tree.
    int waiting = 0;
    model.requestNameIndex(shown.tree, [&] { ++waiting; });
    model.requestNameIndex(shown.tree, [&] { ++waiting; });
    fixture.runAll();
    QCOMPARE(built, 1);
    // Both callers are told, although they share a single index.
    QCOMPARE(waiting, 2);
    QVERIFY(model.activeNameIndex());

    // An index that arrives after another tree was shown is dropped.
    const auto next = resultOf(ScanRoot::folder("/srv"), "/srv");
    model.adoptScanResult(next, true);
    model.requestNameIndex(next.tree);
    // Runs only the worker's side: the index is built, but its delivery still waits in the gui
    // queue when the next tree is adopted.
    fixture.utility.runAll();
    model.adoptScanResult(resultOf(ScanRoot::folder("/srv"), "/srv"), true);
    fixture.runAll();
    QVERIFY(!model.nameIndex());
}

void SavedScansInModelTest::rootsAgainstTheMountedVolumes() {
    ModelFixture fixture;
    AppModel& model = *fixture.model;
    QTemporaryDir local;
    model.setVolumes({volume("root", "/", true), volume("u1", "/media/moved"), volume("n1", "/net/share", false, true)});

    QVERIFY(model.isOnNetworkVolume("/net/share"));
    QVERIFY(model.isOnNetworkVolume("/net/share/gone/deeper"));
    // /net/shared starts with the text /net/share without lying below it, so the match has to end
    // at a path separator.
    QVERIFY(!model.isOnNetworkVolume("/net/shared"));
    // A missing folder on a network volume does not count as gone, while the same case on a local
    // disk, checked next, does.
    QVERIFY(!model.isRootGone(ScanRoot::folder("/net/share/gone")));
    QVERIFY(model.isRootGone(ScanRoot::folder(local.path().toStdString() + "/gone")));
    QVERIFY(!model.isRootGone(ScanRoot::folder(local.path().toStdString())));
    // Volumes are looked up by id, and no mounted volume has this one.
    QVERIFY(model.isRootGone(ScanRoot::volume("/media/x", "unplugged")));
    QVERIFY(!model.isRootGone(ScanRoot::startupDisk()));

    const ScanRoot moved = ScanRoot::volume("/media/usb", "u1");
    // The id u1 is now mounted at /media/moved, so the root keeps its id and takes the new path.
    QCOMPARE(model.resolvedRoot(moved), ScanRoot::volume("/media/moved", "u1"));
    QCOMPARE(model.resolvedRoot(ScanRoot::volume("/media/root-now", "root")), ScanRoot::startupDisk());
    // Without an active root there is nothing that could be unavailable.
    QVERIFY(!model.isActiveRootUnavailable());
    model.setActiveRoot(moved);
    // u1 is mounted, but not at the path this root names, so the root counts as unavailable until
    // it carries the current path.
    QVERIFY(model.isActiveRootUnavailable());
    model.setActiveRoot(ScanRoot::volume("/media/moved", "u1"));
    QVERIFY(!model.isActiveRootUnavailable());

    QCOMPARE(model.displayName(ScanRoot::volume("/media/moved", "u1")), std::string("Disk u1"));
    // A volume that is not mounted has no known name, so the last part of its path is shown.
    QCOMPARE(model.displayName(ScanRoot::volume("/media/Backup", "unplugged")), std::string("Backup"));
    // The byte 0xff is not valid UTF-8 and must come through unchanged.
    QCOMPARE(model.displayName(ScanRoot::folder("/home/alice/Caf\xff")), std::string("Caf\xff"));
    // The path / has no last part, so it is shown as it is.
    QCOMPARE(model.displayName(ScanRoot::folder("/")), std::string("/"));
    QCOMPARE(model.displayName(ScanRoot::startupDisk()), std::string("Disk root"));
}

void SavedScansInModelTest::aBurstOfMountChangesRefreshesOneAtATime() {
    ModelFixture fixture;
    AppModel& model = *fixture.model;
    int listed = 0;
    model.volumeSource = [&listed] {
        ++listed;
        // The id carries the number of the listing, so the volumes held at the end tell which
        // listing was kept.
        return std::vector<Tarnwick::VolumeInfo>{volume("v" + std::to_string(listed), "/media/v")};
    };
    auto changes = std::make_shared<FakeMountChanges>();
    model.observeVolumes(changes);
    for (int change = 0; change < 50; ++change) changes->tell();
    // Fifty changes leave one refresh in the queue; the others are remembered and not queued one
    // by one.
    QCOMPARE(fixture.userInitiated.count(), size_t(1));
    fixture.runAll();
    QCOMPARE(listed, 2); // the one under way, and one more after the burst
    QCOMPARE(model.volumes().front().id, std::string("v2"));
}

void SavedScansInModelTest::theFolderDialogGivesNothingUnlessAFolderIsConfirmed() {
    {
        QFileDialog dialog;
        // The zero timer fires once the dialog's event loop is running. Without it, the call below
        // would wait for a user.
        QTimer::singleShot(0, &dialog, &QDialog::reject);
        QVERIFY(!ScanRootPaths::runFolderDialog(dialog));
    }
    QTemporaryDir folder;
    QFileDialog dialog;
    dialog.setFileMode(QFileDialog::Directory);
    // With Qt's own dialog, the selection and the accept below do not depend on the desktop's file
    // chooser.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setDirectoryUrl(QUrl::fromLocalFile(folder.path()));
    dialog.selectUrl(QUrl::fromLocalFile(folder.path()));
    QTimer::singleShot(0, &dialog, &QDialog::accept);
    const auto chosen = ScanRootPaths::runFolderDialog(dialog);
    QVERIFY(chosen);
    QCOMPARE(chosen->toLocalFile(), folder.path());
}

void SavedScansInModelTest::confirmingWithNothingSelectedGivesNoFolder() {
    const QUrl folder = QUrl::fromLocalFile(QStringLiteral("/home/alice/Photos"));
    // An accepted dialog can still carry no folder: the list may be empty or hold only an empty
    // URL, and both give nullopt. With several folders selected, the first one is taken. A
    // rejected dialog gives nothing, whatever was selected.
    const struct {
        const char* name;
        int result;
        QList<QUrl> selected;
        std::optional<QUrl> chosen;
    } table[] = {
        {"cancelled with a selection", QDialog::Rejected, {folder}, std::nullopt},
        {"confirmed with nothing selected", QDialog::Accepted, {}, std::nullopt},
        {"confirmed with an empty selection", QDialog::Accepted, {QUrl()}, std::nullopt},
        {"confirmed with a folder", QDialog::Accepted, {folder, QUrl::fromLocalFile(QStringLiteral("/tmp"))}, folder},
    };
    for (const auto& row : table) QVERIFY2(ScanRootPaths::confirmedFolder(row.result, row.selected) == row.chosen, row.name);
}
