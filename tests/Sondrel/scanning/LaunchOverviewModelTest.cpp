/*
 * Checks how saved scan summaries and mounted volumes become the scan cards and drive rows of the
 * launch overview, and how a volume's usage is worded. Ages count back from one fixed `now` that
 * is also handed to make(), so a text such as "3 hr ago" does not drift with the clock. Both tests
 * set the British English locale first, because the expected texts depend on its digit grouping
 * and wording.
 */
#include "Sondrel/scanning/LaunchOverviewModelTest.h"

#include <QtTest>

#include "Sondrel/model/AppModel.h"
#include "Sondrel/model/base/MemoryDefaultsStore.h"
#include "Sondrel/model/LaunchOverviewModel.h"

using namespace Sondrel;
using namespace std::chrono_literals;
using Tarnwick::ScanRoot;

namespace {

const auto now = std::chrono::system_clock::time_point(std::chrono::seconds(1'800'000'000));

Tarnwick::VolumeInfo volume(std::string id, std::string name, std::string path, bool startup, uint64_t total,
                            uint64_t available) {
    Tarnwick::VolumeInfo info;
    info.id = std::move(id);
    info.name = std::move(name);
    info.path = std::move(path);
    info.isStartup = startup;
    info.total = total;
    info.available = available;
    return info;
}

// A negative age puts scannedAt after `now`, which is how the Photos summary gets its date in the
// future.
Tarnwick::SavedScanSummary summary(ScanRoot root, std::chrono::seconds age, int64_t items, bool completed = true) {
    Tarnwick::SavedScanSummary saved;
    saved.root = std::move(root);
    saved.scannedAt = now - age;
    saved.itemCount = items;
    saved.completed = completed;
    return saved;
}

} // namespace

void LaunchOverviewModelTest::cardsAndDrivesFromSummariesAndVolumes() {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    AppModel model(std::make_shared<MemoryDefaultsStore>());
    const std::vector<Tarnwick::VolumeInfo> volumes{
        volume("sys", "Root", "/", true, 500'000'000'000, 100'000'000'000),
        volume("usb-1", "Backup", "/media/alice/Backup", false, 1'000'000'000'000, 400'000'000'000),
        volume("usb-2", "Stick", "/media/alice/Stick", false, 64'000'000'000, 64'000'000'000),
    };
    // The model holds the same volumes that make() is given, so the two sources agree.
    model.setVolumes(volumes);
    const std::vector<Tarnwick::SavedScanSummary> summaries{
        summary(ScanRoot::startupDisk(), 3h, 1'204'331),
        // Saved at the old mount path: a card with its usage line, and still a drive row.
        summary(ScanRoot::volume("/media/Backup", "usb-1"), 0s, 1, false),
        summary(ScanRoot::folder("/home/alice/Photos"), -5min, 2),
        summary(ScanRoot::volume("/media/Gone", "gone"), 2h, 10),
    };
    const LaunchOverviewModel made = LaunchOverviewModel::make(summaries, volumes, now, false, &model);
    QCOMPARE(made.scans.size(), size_t(4));
    const auto& startup = made.scans[0];
    QVERIFY(startup.root == ScanRoot::startupDisk());
    QCOMPARE(startup.title, QStringLiteral("Root"));
    QCOMPARE(startup.detail, QStringLiteral("Scanned 3 hr ago \u00b7 1,204,331 items"));
    // 500 GB in total less 100 GB available gives the 400 GB used.
    QCOMPARE(*startup.live, QStringLiteral("Now: 400 GB used of 500 GB \u00b7 100 GB free"));
    QCOMPARE(made.scans[1].detail, QStringLiteral("Scanned just now \u00b7 1 item \u00b7 stopped before the end"));
    QCOMPARE(made.scans[1].title, QStringLiteral("Backup"));
    // The volume is now mounted at /media/alice/Backup and not at the saved path, yet its usage is
    // found; usb-1 is the id that both carry.
    QVERIFY(made.scans[1].live.has_value());
    QCOMPARE(made.scans[2].title, QStringLiteral("Photos"));
    QCOMPARE(made.scans[2].detail, QStringLiteral("Scanned just now \u00b7 2 items")); // a date in the future
    QVERIFY(!made.scans[2].live);                                                   // a folder has no usage
    QVERIFY(!made.scans[3].live);                                                   // its drive is gone
    // Of the three volumes only the startup disk is left out, since its root equals a saved one.
    // Backup was saved under another path, so its present root matches no card.
    QCOMPARE(made.drives.size(), size_t(2));
    QVERIFY(made.drives[0].root == ScanRoot::volume("/media/alice/Backup", "usb-1"));
    QVERIFY(made.drives[1].root == ScanRoot::volume("/media/alice/Stick", "usb-2"));
    QCOMPARE(made.drives[1].title, QStringLiteral("Stick"));

    // While the first saved scan opens the list may be empty: every drive is a row.
    const LaunchOverviewModel opening = LaunchOverviewModel::make({}, volumes, now, false, &model);
    QVERIFY(opening.scans.empty());
    QCOMPARE(opening.drives.size(), size_t(3));
    // The startup volume's row has the startupDisk() root, not a volume root with the path "/".
    QVERIFY(opening.drives[0].root == ScanRoot::startupDisk());
}

void LaunchOverviewModelTest::usageLines() {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    // Used is total less available, but not below 0: with 100 in total and 200 available, a plain
    // uint64_t subtraction would wrap round to a huge number. The rows without `binary` count in
    // thousands, as in 494.4 - 82.1 = 412.3 GB; the binary row counts in 1024s, so 1024 * 1024 *
    // 1024 bytes read as 1 GiB.
    const struct {
        uint64_t total;
        uint64_t available;
        bool binary;
        QString line;
    } table[] = {
        {494'400'000'000, 82'100'000'000, false, QStringLiteral("Now: 412.3 GB used of 494.4 GB \u00b7 82.1 GB free")},
        {100, 200, false, QStringLiteral("Now: 0 bytes used of 100 bytes \u00b7 200 bytes free")},
        {0, 0, false, QStringLiteral("Now: 0 bytes used of 0 bytes \u00b7 0 bytes free")},
        {1'073'741'824, 0, true, QStringLiteral("Now: 1 GiB used of 1 GiB \u00b7 0 bytes free")},
    };
    for (const auto& row : table) {
        const auto info = volume("v", "V", "/v", false, row.total, row.available);
        QCOMPARE(LaunchOverviewModel::usageLine(info, row.binary), row.line);
    }
}
