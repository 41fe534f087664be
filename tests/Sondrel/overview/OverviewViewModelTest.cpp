/*
 * Checks what the overview's view model works out from a scan result and an optional volume,
 * without any widget. The results here carry no tree, so the category totals are empty and the
 * figures come from the volume, the used bytes or the amounts passed in. Time is fixed: the model
 * is told it is 120 seconds after the scan, which gives the "2 min ago" in the expected lines.
 */
#include "Sondrel/overview/OverviewViewModelTest.h"

#include <chrono>
#include <optional>

#include <QLocale>
#include <QSignalSpy>
#include <QtTest>

#include "Sondrel/overview/OverviewViewModel.h"

using namespace Sondrel;
using namespace std::chrono_literals;
using Tarnwick::ScanResult;
using Tarnwick::ScanRoot;
using Tarnwick::VolumeInfo;

namespace {

const std::chrono::system_clock::time_point scanTime{std::chrono::seconds(1'700'000'000)};

ScanResult result(ScanRoot root, std::optional<uint64_t> used = std::nullopt, bool completed = true) {
    ScanResult r;
    r.root = std::move(root);
    r.completed = completed;
    r.scannedAt = scanTime;
    r.volumeUsedBytes = used;
    return r;
}

// The last figure is the space the system could make available for important use; it may be
// missing, or smaller than available.
VolumeInfo volume(uint64_t total, uint64_t available, std::optional<uint64_t> important) {
    VolumeInfo info;
    info.name = "Data";
    info.path = "/mnt/data";
    info.total = total;
    info.available = available;
    info.importantAvailable = important;
    return info;
}

// Fills in the constructor arguments these tests do not vary, so a case names just the figures it
// is about.
struct Model {
    OverviewViewModel model;
    Model(const ScanResult& r, std::optional<VolumeInfo> v, uint64_t couldFree = 0, uint64_t leftOut = 0,
          bool known = true, PlatformWording wording = PlatformWording::linux())
        : model(r, v, {}, couldFree, leftOut, known, {}, "/home/u", std::nullopt, false, scanTime + 120s,
                std::move(wording)) {}
};

} // namespace

void OverviewViewModelTest::initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }

void OverviewViewModelTest::cleanupTestCase() { QLocale::setDefault(QLocale::c()); }

void OverviewViewModelTest::headlineAndLeftOutNote() {
    const ScanResult folder = result(ScanRoot::folder("/home/u/Projects"));
    // The extra brackets keep the macro from splitting its argument at the commas inside the
    // braces.
    QVERIFY((Model(folder, std::nullopt, 0, 0, true).model.headline == OverviewViewModel::Headline{OverviewViewModel::None{}}));
    // The 5,000 bytes are already there, but while the amount is not known the headline stays
    // pending and does not show them.
    QVERIFY((Model(folder, std::nullopt, 5'000, 0, false).model.headline ==
             OverviewViewModel::Headline{OverviewViewModel::Pending{}}));
    QVERIFY((Model(folder, std::nullopt, 5'000, 0, true).model.headline ==
             OverviewViewModel::Headline{OverviewViewModel::Amount{"5 KB"}}));
    // The note starts at 1,000,000 bytes; one byte less gives none.
    QVERIFY(!Model(folder, std::nullopt, 0, 999'999).model.leftOutNote);
    QCOMPARE(*Model(folder, std::nullopt, 0, 1'000'000).model.leftOutNote,
             QString("Leaves out 1 MB the cards include: files that may share storage with others, which deleting may "
                     "not free."));
}

void OverviewViewModelTest::sizeLineForms() {
    // A trailing slash does not make the drive name empty. The volume is passed on purpose: a scan
    // of one folder must ignore the drive's figures.
    const Model folder(result(ScanRoot::folder("/home/u/Projects/")), volume(1'000'000, 0, 2'000'000));
    QCOMPARE(QString::fromStdString(folder.model.driveName), QString("Projects"));
    QVERIFY(!folder.model.purgeable && folder.model.storageSegments.empty() && !folder.model.overflowNote);
    QCOMPARE(folder.model.sizeLine(), QString("0 bytes on disk · scanned 2 min ago"));

    // With neither a volume nor a used figure, the name falls back to the path and the size to
    // what the scan counted.
    const Model bare(result(ScanRoot::startupDisk()), std::nullopt);
    QCOMPARE(QString::fromStdString(bare.model.driveName), QString("/"));
    QCOMPARE(bare.model.sizeLine(), QString("0 bytes on disk · scanned 2 min ago"));

    const Model usedOnly(result(ScanRoot::startupDisk(), 5'000), std::nullopt);
    QCOMPARE(usedOnly.model.sizeLine(), QString("5 KB used when scanned 2 min ago"));

    // 10,000 total less 4,000 available is 6 KB used. The 7,000 available for important use less
    // the 4,000 is the 3 KB that can be reclaimed.
    const Model withVolume(result(ScanRoot::volume("/mnt/data", "u")), volume(10'000, 4'000, 7'000));
    QCOMPARE(QString::fromStdString(withVolume.model.driveName), QString("Data"));
    QCOMPARE(withVolume.model.sizeLine(), QString("6 KB of 10 KB used when scanned 2 min ago · ≈ 3 KB of that can be "
                                                  "reclaimed: the system frees it when space runs low"));
    const QString line = withVolume.model.sizeLine();
    QVERIFY(!line.contains("Finder") && !line.contains("Mac") && !line.contains("macOS"));

    // Here the important figure is below the available one. Subtracting these unsigned numbers
    // would wrap to a huge amount, so there must be no figure.
    const Model smallerImportant(result(ScanRoot::volume("/mnt/data", "u")), volume(10'000, 4'000, 3'000));
    QVERIFY(!smallerImportant.model.purgeable);

    const Model incomplete(result(ScanRoot::startupDisk(), std::nullopt, false), std::nullopt);
    QCOMPARE(*incomplete.model.incompleteNote, QString("This scan is incomplete, so some totals are too low."));
}

void OverviewViewModelTest::emptyTotalsWithAUsedFigureMakeOneRestSegment() {
    // No category accounts for the 7,000 used bytes, so they form one segment without a category,
    // whose id is -1.
    const Model model(result(ScanRoot::startupDisk(), 7'000), std::nullopt);
    QVERIFY((model.model.storageSegments == std::vector<StorageSegment>{{std::nullopt, 7'000}}));
    QCOMPARE(model.model.storageSegments.front().id(), -1);
    QVERIFY(!model.model.overflowNote);
    QVERIFY(model.model.isMeasuredAtScan);
    // A used figure of zero leaves no rest, so not even that segment is made.
    const Model zero(result(ScanRoot::startupDisk(), 0), std::nullopt);
    QVERIFY(zero.model.storageSegments.empty() && !zero.model.overflowNote);
}

void OverviewViewModelTest::scannedAgoNotifiesOnlyOnChange() {
    Model model(result(ScanRoot::startupDisk()), std::nullopt);
    QSignalSpy spy(&model.model, &OverviewViewModel::scannedAgoChanged);
    model.model.setScannedAgo("2 min ago");
    // The model already says "2 min ago" from its construction, so setting the same text sends no
    // signal.
    QCOMPARE(spy.count(), 0);
    model.model.setScannedAgo("3 min ago");
    QCOMPARE(spy.count(), 1);
    QCOMPARE(model.model.scannedAgo(), QString("3 min ago"));

    ScanResult future = result(ScanRoot::startupDisk());
    // The scan now lies 3,480 seconds after the model's present time; the negative age reads "just
    // now".
    future.scannedAt = scanTime + 1h;
    QCOMPARE(Model(future, std::nullopt).model.scannedAgo(), QString("just now"));
}
