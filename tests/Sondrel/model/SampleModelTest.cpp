/*
 * Checks the model built by AppModel::makeSample against fixed figures and rows: its scan, saved
 * scans, insight rows, totals and review tray. The first flag of makeSample asks for an incomplete
 * scan, the second for saved scans. The rows in the model carry the generation of its scan tree,
 * so the stamped helpers write that number into the expected rows before they are compared. The
 * last test points HOME and the XDG folders at a temporary folder and expects that using the model
 * leaves nothing there.
 */
#include "Sondrel/model/SampleModelTest.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>
#include <QtTest>

#include "Sondrel/explore/ExploreViewModel.h"
#include "Sondrel/model/AppModel.h"
#include "Sondrel/overview/SampleContent.h"
#include "Sondrel/tray/ReviewTray.h"
#include "Tarnwick/support/samples/SampleTrees.h"

using namespace Sondrel;
using namespace std::chrono_literals;
using Tarnwick::ScanRoot;

namespace {

const std::string home(Tarnwick::SampleTrees::rootPath());

// The sample's fixed rows as the sample model holds them: carrying its scan's generation.
std::vector<InsightRow> stamped(std::vector<InsightRow> rows, uint64_t generation) {
    for (InsightRow& row : rows) row.generation = generation;
    return rows;
}
std::vector<DuplicateGroupRow> stamped(std::vector<DuplicateGroupRow> groups, uint64_t generation) {
    // The generation sits on the rows, not on the group, so each group is stamped through its
    // copies.
    for (DuplicateGroupRow& group : groups) group.copies = stamped(group.copies, generation);
    return groups;
}
std::vector<ClutterGroup> stamped(std::vector<ClutterGroup> groups, uint64_t generation) {
    for (ClutterGroup& group : groups) group.rows = stamped(group.rows, generation);
    return groups;
}

// A missing kind, or a total that holds a count instead of bytes, throws here and cannot pass as a
// number.
uint64_t bytesOf(const std::map<InsightKind, InsightTotal>& totals, InsightKind kind) {
    return std::get<InsightTotal::Bytes>(totals.at(kind).value).value;
}

// Sets the XDG folders to a fresh folder while it lives.
struct FreshHome {
    QTemporaryDir folder;
    std::vector<std::pair<const char*, QByteArray>> saved;
    FreshHome() {
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_DATA_HOME"}) {
            saved.emplace_back(name, qgetenv(name));
            // Each variable gets its own path below the folder, such as one ending in
            // /XDG_CACHE_HOME. The path is not created, so even an empty folder made there later
            // shows up in files().
            qputenv(name, (folder.path() + u'/' + QString::fromLatin1(name)).toUtf8());
        }
    }
    // The body runs before the members are destroyed, so the variables are put back before the
    // temporary folder is removed.
    ~FreshHome() {
        for (const auto& [name, value] : saved) qputenv(name, value);
    }
    QStringList files() const {
        QStringList found;
        // Lists hidden entries and folders as well as files, at every depth, but not the temporary
        // folder itself.
        QDirIterator it(folder.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) found << it.next();
        return found;
    }
};

} // namespace

void SampleModelTest::aCompleteScanOfTheStartupDisk() {
    const auto model = AppModel::makeSample(false, false);
    const auto scan = model->activeScan();
    QVERIFY(scan.has_value());
    QVERIFY(scan->root == ScanRoot::startupDisk());
    QVERIFY(scan->completed);
    QVERIFY(scan->issues.empty());
    QCOMPARE(scan->volumeUsedBytes, std::optional<uint64_t>(612'000'000'000));
    QCOMPARE(scan->scannedAt, Tarnwick::SampleTrees::sampleDate());
    QVERIFY(model->savedScans().empty());
    QVERIFY(!model->isLoadingSavedScans());
    QVERIFY(model->destination() == Destination::overview());
    QVERIFY(!model->emptyState());
    QVERIFY(model->settings().onboardingCompleted);
    QVERIFY(model->store() == nullptr);
    // No coordinators: nothing to press, nothing running.
    QVERIFY(!model->scanner() && !model->insights() && !model->photos() && !model->updater && !model->lastOpenedCache);
    QVERIFY(!model->itemActions && !model->scanStore);
    QVERIFY(!model->emptyStateAction(EmptyStateKind::Case::noScanYet));
    QVERIFY(!model->rescanAction() && !model->rescanFolderAction());
    // The clock stands two minutes after the scan, however long the test runs.
    QCOMPARE(model->clock(), scan->scannedAt + 120s);
    // Lets real time pass, so a clock that ran on from the scan date would no longer match.
    QTest::qWait(20);
    QCOMPARE(model->clock(), scan->scannedAt + 120s);
    QVERIFY(model->couldFreeKnown());
    // The sum of four totals checked in totalsFollowTheRowsOverTheCards: 22.4 GB developer
    // clutter, 9.8 GB duplicates, 11.2 GB big forgotten and 5.2 GB old installers make 48.6 GB. By
    // type and largest files are not part of it.
    QCOMPARE(model->couldFree(), uint64_t(48'600'000'000));
    // The two parts of the detail text add up to this total: 34 GB and 17 GB make 51 GB.
    QCOMPARE(model->photosEstimate()->total, uint64_t(51'000'000'000));
    QCOMPARE(model->photosEstimate()->detail, QStringLiteral("Videos 34 GB \u00b7 Photos 17 GB"));
    QCOMPARE(model->overviewCards(), sampleOverviewCards());
    // The equal size rules out extra kinds, and at() in the loop below throws for a missing one.
    QCOMPARE(model->insightRows().size(), allInsightKinds.size());
    const uint64_t generation = scan->tree->generation();
    for (InsightKind kind : allInsightKinds)
        QCOMPARE(*model->insightRows().at(kind), stamped(sampleInsightRows(kind), generation));
    QCOMPARE(model->duplicateGroups(), stamped(sampleDuplicateGroups(), generation));
    QCOMPARE(model->possibleDuplicates(), stamped(samplePossibleDuplicates(), generation));
    QCOMPARE(*model->clutterGroups(), stamped(sampleClutterGroups(), generation));
    QVERIFY(model->activeNameIndex() != nullptr);
    QCOMPARE(model->volumes(), Tarnwick::SampleTrees::volumes());
    QVERIFY(!model->cloud().empty());
    QVERIFY(model->reviewTray().usesSampleServices());
    // The tray must hold the same stamped groups as the model, generation included.
    QCOMPARE(model->reviewTray().duplicateGroups(), stamped(sampleDuplicateGroups(), generation));
}

void SampleModelTest::anIncompleteScanAndTwoSavedScans() {
    const auto model = AppModel::makeSample(true, true);
    const auto scan = model->activeScan();
    QVERIFY(!scan->completed);
    QCOMPARE(scan->issues.size(), size_t(2));
    QCOMPARE(scan->issues[0].path, home + "/Library/Mail");
    QCOMPARE(scan->issues[1].path, home + "/Library/Safari");
    for (const auto& issue : scan->issues) QVERIFY(issue.reason == Tarnwick::ListingError::permissionDenied());
    const auto& saved = model->savedScans();
    QCOMPARE(saved.size(), size_t(2));
    QVERIFY(saved[0].root == ScanRoot::startupDisk());
    QVERIFY(saved[1].root == ScanRoot::folder("/Volumes/Backup SSD/Photos"));
    for (const auto& summary : saved) {
        QVERIFY(summary.completed); // the summaries say complete even when the scan is not
        QCOMPARE(summary.scannedAt, scan->scannedAt);
        // Both summaries carry the size of entry 0 in the active scan's tree, even the one whose
        // root is another folder.
        QCOMPARE(summary.total, scan->tree->size(0));
        QCOMPARE(summary.itemCount, int64_t(0));
    }
    // Asking for saved scans alone brings in no issues; those depend on the first flag.
    QVERIFY(!AppModel::makeSample(false, true)->activeScan()->issues.size());
}

void SampleModelTest::totalsFollowTheRowsOverTheCards() {
    const auto model = AppModel::makeSample(false, false);
    const auto& totals = model->insightTotals();
    // Six totals in bytes and one count, that of the empty folders.
    QCOMPARE(totals.size(), size_t(7));
    // The clutter rows add up to 61.2 GB of logical size in theSampleListsAsShown, so this total
    // of 22.4 GB cannot be had by summing them.
    QCOMPARE(bytesOf(totals, InsightKind::developerClutter), uint64_t(22'400'000'000));
    QCOMPARE(bytesOf(totals, InsightKind::duplicates), uint64_t(9'800'000'000));
    QCOMPARE(bytesOf(totals, InsightKind::bigForgotten), uint64_t(11'200'000'000));
    QCOMPARE(bytesOf(totals, InsightKind::oldInstallers), uint64_t(5'200'000'000));
    QCOMPARE(bytesOf(totals, InsightKind::byType), uint64_t(405'100'000'000));
    QCOMPARE(bytesOf(totals, InsightKind::largestFiles), uint64_t(24'600'000'000));
    QVERIFY(totals.at(InsightKind::emptyFolders) == InsightTotal::count(3));
}

void SampleModelTest::theSampleListsAsShown() {
    // Neither 6.1 nor 0.7 has an exact binary form, so the conversion has to land on the whole
    // byte count and not one below it.
    QCOMPARE(sampleGigabytes(6.1), uint64_t(6'100'000'000));
    QCOMPARE(sampleGigabytes(0.7), uint64_t(700'000'000));
    uint64_t clutter = 0;
    for (const auto& row : sampleInsightRows(InsightKind::developerClutter)) clutter += row.size.logical;
    QCOMPARE(clutter, uint64_t(61'200'000'000));
    QCOMPARE(sampleInsightRows(InsightKind::duplicates).size(), size_t(9));
    const DuplicateGroupRow& docker = sampleDuplicateGroups()[2];
    // Two of the three copies at 700 MB each: one copy is kept, so 1.4 GB is freed.
    QCOMPARE(docker.estimatedFreed, uint64_t(1'400'000'000));
    const std::vector<std::string> dockerPaths{home + "/Documents/Software/Docker.dmg", home + "/Downloads/Docker.dmg",
                                               home + "/Desktop/Docker.dmg"};
    // Paths are compared by position, so the order of the copies is part of the check, and
    // dockerPaths needs an entry for each copy.
    for (size_t index = 0; index < docker.copies.size(); ++index) {
        QCOMPARE(docker.copies[index].path(), dockerPaths[index]);
        QCOMPARE(docker.copies[index].name(), std::string("Docker.dmg"));
        QCOMPARE(docker.copies[index].size.allocated, uint64_t(700'000'000));
        QCOMPARE(docker.copies[index].tags, std::vector<ItemTag>{ItemTag::duplicate});
    }
    for (const auto& copy : sampleDuplicateGroups()[3].copies)
        QCOMPARE(copy.tags, (std::vector<ItemTag>{ItemTag::duplicate, ItemTag::mayShareStorage}));
    const InsightRow& cloudCopy = samplePossibleDuplicates().front().copies[1];
    // This copy is in the cloud only, so it takes up no space on the disk.
    QCOMPARE(cloudCopy.size.allocated, uint64_t(0));
    QCOMPARE(cloudCopy.tags, (std::vector<ItemTag>{ItemTag::duplicate, ItemTag::cloudOnly}));
    const auto byType = sampleInsightRows(InsightKind::byType);
    QCOMPARE(byType.size(), size_t(7));
    // These rows stand for a type and not for one file: they have no path, so their id is the
    // name. Rows of the other kinds use the path as id, as checked at the end.
    for (const auto& row : byType) {
        QVERIFY(row.name() != "System");
        QVERIFY(row.path().empty());
        QCOMPARE(row.id(), row.name());
    }
    QCOMPARE(byType.front().size.logical, uint64_t(115'100'000'000));
    for (InsightKind kind : allInsightKinds)
        if (kind != InsightKind::byType)
            for (const auto& row : sampleInsightRows(kind)) {
                QCOMPARE(row.id(), row.path());
                // The slash matters: without it, a sibling folder whose name merely starts with
                // the same text would pass.
                QVERIFY(row.path().starts_with(home + "/"));
            }
}

void SampleModelTest::nothingIsWritten() {
    // Set up before the model is built, so that a folder looked up during construction is already
    // a fresh one.
    FreshHome fresh;
    {
        const auto model = AppModel::makeSample(true, true);
        model->changeSettings([](AppSettings& settings) { settings.useBinaryUnits = true; });
        model->setScanProblem(EmptyStateKind::Case::scanFailed);
        model->setDestination(Destination::explore());
        model->exploreModel(*model->activeScan()).setSelectionPath(home + "/Documents");
    }
    // Checked after the model is destroyed, so that something written on the way out would be
    // found too.
    QCOMPARE(fresh.files(), QStringList());
}
