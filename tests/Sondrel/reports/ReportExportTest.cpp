/*
 * Checks how a report leaves the app: which list is exported, what name is proposed, how bytes
 * reach a file, and how a picture reaches the pasteboard. Table-driven tests read a short keyword
 * per row, set up a model or folder to match, then run one shared body of checks. Most work goes
 * through an ExportFixture, whose queued work a test must run before it looks at the result.
 * Several tests change process-wide state, such as the time zone, the default locale or the
 * file-size limit, and put it back before checking, because a failed Qt check returns from the
 * function at once.
 */
#include "Sondrel/reports/ReportExportTest.h"

#include <csignal>
#include <ctime>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLocale>
#include <QTemporaryDir>
#include <QtTest>

#include "Sondrel/model/base/SystemPasteboard.h"
#include "Sondrel/reports/ExportFixture.h"
#include "Sondrel/reports/ReportWriter.h"
#include "Sondrel/tray/ReviewTray.h"
#include "Tarnwick/platform/SmallDisk.h"

using namespace Sondrel;
using namespace ReportFixtures;
using namespace ExportFixtures;
using Outcome = ReportWriter::Outcome;

namespace {

InsightRow detailed(std::string path, std::optional<QString> detail) {
    InsightRow r = row(std::move(path), 4096);
    r.detail = std::move(detail);
    return r;
}

// The prefix becomes part of the file names: "d" gives /srv/Projects/d1, d2 and d3, in that order.
// The order matters, as the first copy is the one expected to be suggested for keeping.
DuplicateGroupRow groupOf(const std::string& prefix) {
    DuplicateGroupRow group;
    for (const char* copy : {"1", "2", "3"}) group.copies.push_back(row("/srv/Projects/" + prefix + copy, 4096));
    return group;
}

// The title, then "name|detail" per row; empty when there is no list.
QStringList described(const std::optional<ExportList>& list) {
    // A list without rows would still give its title, so an expected empty result proves that the
    // model returned no list at all.
    if (!list) return {};
    QStringList lines{list->title};
    for (const InsightRow& r : list->rows)
        lines << QString::fromStdString(std::string(r.name())) + QLatin1Char('|') + r.detail.value_or(QStringLiteral("<none>"));
    return lines;
}

// Hidden and System are needed so that leftover temporary files, FIFOs, device nodes and broken
// links are listed too. Sorting by name lets two snapshots be compared directly.
QStringList entriesOf(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// The marker text keeps a file that cannot be opened from passing for an empty one.
QByteArray contentsOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// A short write counts as failure, so a test never starts from a half-planted file.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Hidden dialogs are passed over, so a panel already answered but not yet deleted is not mistaken
// for the next one. Gives null when no file dialog is showing.
QFileDialog* shownSavePanel() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible()) return dialog;
    return nullptr;
}

// A smaller file-size limit for the process while it lives: writes past it fail with EFBIG (as on a
// full disk) instead of stopping the process.
struct FileSizeLimit {
    rlimit saved{};
    explicit FileSizeLimit(rlim_t bytes) {
        // By default this signal ends the process when a write passes the limit. Ignoring it makes
        // the write return an error that the code under test can handle.
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &saved);
        rlimit lower = saved;
        // Only the soft limit is lowered. The hard limit stays as it was, so the destructor can
        // raise the soft one again without privileges.
        lower.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lower);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &saved); }
};

} // namespace

// Dates and numbers in the expected texts are in British English, and the display name set here is
// what the proposed name falls back to without a scan.
void ReportExportTest::initTestCase() {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Velorin"));
}

// The default locale belongs to the whole process, so it goes back to C for whatever runs
// afterwards.
void ReportExportTest::cleanupTestCase() { QLocale::setDefault(QLocale::c()); }

// The first column is either a raw insight kind or one of the special words handled in the test
// body. An empty expected list means that nothing can be exported from that screen.
void ReportExportTest::theListOnScreen_data() {
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("duplicates: every copy, numbered by group")
        << "duplicates"
        << QStringList{"Duplicates",         "d1|Group 1: suggested to keep", "d2|Group 1: copy", "d3|Group 1: copy",
                       "e1|Group 2: suggested to keep", "e2|Group 2: copy", "e3|Group 2: copy"};
    // A row without a detail shows the bare rule, with no colon after it.
    QTest::newRow("developer clutter: the rule, then the row's detail")
        << "developerClutter"
        << QStringList{"Developer clutter", "node_modules|Node modules: Last built 3 months ago",
                       "DerivedData|Node modules"};
    QTest::newRow("empty folders, then zero-byte files")
        << "emptyFolders" << QStringList{"Empty folders", "f1|<none>", "f2|<none>", "zero.txt|<none>"};
    QTest::newRow("another list as it stands") << "largestFiles" << QStringList{"Largest files", "big.iso|<none>"};
    QTest::newRow("a list without rows") << "oldInstallers" << QStringList{};
    QTest::newRow("the Review Tray") << "tray" << QStringList{"Review Tray", "a2.txt|Changed"};
    QTest::newRow("an empty Review Tray") << "emptyTray" << QStringList{};
    QTest::newRow("Explore") << "explore" << QStringList{};
    QTest::newRow("the Overview") << "overview" << QStringList{};
    QTest::newRow("no scan") << "noScan" << QStringList{};
}

// The same groups and rows are loaded whatever the screen, so the destination alone decides which
// list comes back. This would expose an export that picks rows from another screen.
void ReportExportTest::theListOnScreen() {
    QFETCH(QString, screen);
    QFETCH(QStringList, expected);
    ExportFixture fixture;
    AppModel& model = *fixture.model;
    // The lists below are still set when there is no scan, so the empty result in that row comes
    // from the missing scan and not from missing rows.
    if (screen != "noScan") fixture.show(scanOf(projectsTree()));
    model.setDuplicateGroups({groupOf("d"), groupOf("e")});
    ClutterGroup clutter;
    clutter.rule = QStringLiteral("Node modules");
    clutter.rows = {detailed("/srv/Projects/node_modules", QStringLiteral("Last built 3 months ago")),
                    detailed("/srv/Projects/DerivedData", std::nullopt)};
    model.setClutterGroups(sharedGroups({clutter}));
    // Empty folders and zero-byte files are set through separate calls, yet the emptyFolders
    // screen must export both under one title, folders first.
    model.setInsightRows({{InsightKind::emptyFolders, sharedRows({row("/srv/Projects/f1", 0), row("/srv/Projects/f2", 0)})},
                          {InsightKind::largestFiles, sharedRows({row("/srv/Projects/big.iso", 9'000'000)})},
                          {InsightKind::oldInstallers, sharedRows({})}});
    model.setEmptyFiles(sharedRows({row("/srv/Projects/zero.txt", 0)}));
    // The emptyTray row opens the same destination but skips this step, so the two rows differ
    // just in whether the tray holds an item.
    if (screen == "tray") {
        TrayItem item;
        item.path = "/srv/Projects/A/a2.txt";
        item.name = "a2.txt";
        item.status = TrayItem::Status::changed;
        model.reviewTray().setItems({item});
    }
    if (screen == "tray" || screen == "emptyTray") model.setDestination(Destination::reviewTray());
    else if (screen == "explore") model.setDestination(Destination::explore());
    else if (screen == "overview") model.setDestination(Destination::overview());
    else if (screen == "noScan") model.setDestination(Destination::insight(InsightKind::largestFiles));
    else model.setDestination(Destination::insight(*insightKindFromRaw(screen.toStdString())));
    QCOMPARE(described(model.listForExport()), expected);
}

void ReportExportTest::theProposedName_data() {
    QTest::addColumn<QString>("root"); // "folder:<path>", "volume:<label>" or "none"
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QString>("expected");
    // This moment is 23:30 UTC on 3 March 2025, and the next row's is 00:30 UTC on the same day.
    // Between them they would reveal a date taken from local time: zones ahead of UTC shift the
    // first to 4 March, and zones behind shift the second to 2 March.
    QTest::newRow("a folder, late in the day in UTC") << "folder:/srv/Projects" << qint64(1'741'044'600)
                                                      << "Projects 2025-03-03";
    QTest::newRow("a folder, early in the day in UTC") << "folder:/srv/Projects" << qint64(1'740'961'800)
                                                       << "Projects 2025-03-03";
    // A slash would split the name into a folder and a file, so it has to come out as a hyphen.
    QTest::newRow("a volume label with a slash") << "volume:Backup/2024" << qint64(1'741'044'600)
                                                 << "Backup-2024 2025-03-03";
    // The moment is 03:00 UTC on 17 December 2026, and with no scan it can come only from the
    // model's clock.
    QTest::newRow("no root: the application's name and the clock") << "none" << qint64(1'797'476'400)
                                                                   << "Velorin 2026-12-17";
}

void ReportExportTest::theProposedName() {
    QFETCH(QString, root);
    QFETCH(qint64, seconds);
    QFETCH(QString, expected);
    // The date is UTC's, whatever the computer's zone.
    const QByteArray savedZone = qgetenv("TZ");
    // Kiritimati is 14 hours ahead of UTC, so 23:30 UTC on 3 March is 13:30 on 4 March there.
    // Local time would therefore give the wrong day in the first row. The tzset call makes the C
    // library take up the change.
    qputenv("TZ", "Pacific/Kiritimati");
    tzset();
    ExportFixture fixture;
    AppModel& model = *fixture.model;
    const std::chrono::system_clock::time_point at{std::chrono::seconds(seconds)};
    model.clock = [at] { return at; };
    if (root != "none") {
        // Both prefixes, "folder:" and "volume:", are seven characters long, so mid(7) cuts out
        // the path or the label in either case.
        Tarnwick::ScanResult scan = scanOf(projectsTree(root.startsWith("folder:") ? root.mid(7).toStdString() : "/mnt/backup"));
        scan.scannedAt = at;
        if (root.startsWith("volume:")) {
            // The root and the volume entry carry the same id, which ties the scan to the label.
            // The label differs from the mount path, so the expected name shows which of the two
            // was used.
            scan.root = Tarnwick::ScanRoot::volume("/mnt/backup", "uuid-7");
            Tarnwick::VolumeInfo volume;
            volume.id = "uuid-7";
            volume.name = root.mid(7).toStdString();
            volume.path = "/mnt/backup";
            model.setVolumes({volume});
        }
        fixture.show(scan);
    }
    const QString name = model.suggestedReportName();
    // The zone is restored before the comparison, since a failing QCOMPARE leaves the function and
    // would let the changed zone reach later tests.
    qputenv("TZ", savedZone);
    tzset();
    QCOMPARE(name, expected);
}

// The place keyword selects what is planted at the target, and makes says whether the maker
// delivers bytes. Outcome kinds travel as int so that they fit a plain column. A refused place
// gives the same message whatever the cause, while a failure to make the bytes has its own.
void ReportExportTest::savingAReport_data() {
    QTest::addColumn<QString>("place");
    QTest::addColumn<bool>("makes");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("message");
    const int saved = int(Outcome::Case::saved), failed = int(Outcome::Case::failed), cancelled = int(Outcome::Case::cancelled);
    const QString notSaved = QStringLiteral("The report couldn't be saved there.");
    QTest::newRow("cancelled") << "cancel" << true << cancelled << "";
    QTest::newRow("no bytes made") << "new" << false << failed << "The report couldn't be made.";
    QTest::newRow("a new file") << "new" << true << saved << "";
    QTest::newRow("over an earlier file") << "earlier" << true << saved << "";
    QTest::newRow("a regular file where the folder should be") << "underAFile" << true << failed << notSaved;
    QTest::newRow("a name past NAME_MAX") << "longName" << true << failed << notSaved;
    QTest::newRow("a folder at the place") << "aFolder" << true << failed << notSaved;
    QTest::newRow("a folder that vanished") << "vanished" << true << failed << notSaved;
    QTest::newRow("a full disk") << "full" << true << failed << notSaved;
    QTest::newRow("a full tmpfs") << "fullTmpfs" << true << failed << notSaved;
    QTest::newRow("a FIFO at the place") << "fifo" << true << failed << notSaved;
    QTest::newRow("a device at the place") << "device" << true << failed << notSaved;
    QTest::newRow("a link to a device at the place") << "linkToDevice" << true << failed << notSaved;
    QTest::newRow("a link to nothing at the place") << "linkToNothing" << true << failed << notSaved;
    QTest::newRow("a link to an earlier file") << "linkToFile" << true << saved << "";
}

void ReportExportTest::savingAReport() {
    QFETCH(QString, place);
    QFETCH(bool, makes);
    QFETCH(int, outcome);
    QFETCH(QString, message);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QString path = folder.filePath(QStringLiteral("report.csv"));
    const QByteArray earlier("earlier bytes");
    // The full-disk row also starts with an earlier file, so the test can show that a failed write
    // leaves the old contents intact.
    if (place == "earlier" || place == "full") QVERIFY(writeFile(path, earlier));
    if (place == "underAFile") {
        QVERIFY(writeFile(folder.filePath("plain"), "x"));
        path = folder.filePath(QStringLiteral("plain/report.csv"));
    }
    // The name comes to 304 characters with its suffix, above the 255 bytes Linux allows for one
    // name.
    if (place == "longName") path = folder.filePath(QString(300, QLatin1Char('n')) + QStringLiteral(".csv"));
    if (place == "aFolder") QVERIFY(QDir().mkdir(path));
    if (place == "vanished") path = folder.filePath(QStringLiteral("gone/report.csv"));
    // Taken after the path has its final value, because the system calls below plant their objects
    // at this encoded form of it.
    const std::string target = QFile::encodeName(path).toStdString();
    // Opening a FIFO for writing normally blocks until a reader appears, and none does here, so
    // this row would also hang if the save simply opened the place.
    if (place == "fifo") QCOMPARE(::mkfifo(target.c_str(), 0600), 0);
    // A device node of the test's own, with the null device's numbers; never one of /dev.
    const std::string device = QFile::encodeName(folder.filePath("device")).toStdString();
    // Creating a device node takes privileges, so the row is skipped where that is refused. Bytes
    // written to the null device vanish without an error, which is why such a place must be
    // reported as a failure and not as saved.
    if (place == "device" && ::mknod(target.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) QSKIP("needs root");
    if (place == "linkToDevice") {
        if (::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) QSKIP("needs root");
        QCOMPARE(::symlink(device.c_str(), target.c_str()), 0);
    }
    // The link target is relative, so it is resolved in the test folder. A save that followed the
    // link would create elsewhere.csv there, and the later folder listing would show it.
    if (place == "linkToNothing") QCOMPARE(::symlink("elsewhere.csv", target.c_str()), 0);
    if (place == "linkToFile") {
        QVERIFY(writeFile(folder.filePath("real.csv"), earlier));
        QCOMPARE(::symlink("real.csv", target.c_str()), 0);
    }
    // Declared after the temporary folder, so it is destroyed before that folder is removed.
    std::optional<SmallDisk> disk;
    if (place == "fullTmpfs") {
        disk.emplace(folder.path().toStdString());
        if (!disk->mounted()) QSKIP(disk->reason().c_str());
        // The earlier file is written once the disk is mounted, as a mount hides what the folder
        // held before. Filling comes last, or there would be no room for this file.
        QVERIFY(writeFile(path, earlier));
        QVERIFY(disk->fill());
    }
    // lstat describes a link itself and not what it points to, so a link swapped for a regular
    // file would be noticed. Where nothing stands at the place, the call fails and the zeroed
    // struct is compared with another zeroed one.
    struct stat planted {};
    ::lstat(target.c_str(), &planted);
    // Taken after all planting, including whatever fills the small disk, so that a later
    // difference can only come from the save.
    const QStringList before = entriesOf(folder.path());

    ExportFixture fixture;
    AppModel& model = *fixture.model;
    // The flag is down again once the work is finished, so an observer records whether it was ever
    // up. A cancelled save must not raise it even briefly.
    bool everExporting = false;
    QObject::connect(&model.observation, &ObservationRegistrar::changed, &model, [&](int id) {
        if (id == int(AppModelProperty::isExporting) && model.isExporting()) everExporting = true;
    });
    QString askedName, askedType;
    const auto chooser = [&](const QString& name, const QString& type, ReportWriter::ChoiceDone done) {
        askedName = name;
        askedType = type;
        if (place == "cancel") done(std::nullopt);
        else done(ReportWriter::Choice{path, {.hideFileNames = true, .allItems = false}});
    };
    const QByteArray bytes = QByteArray(100'000, 'r');
    std::optional<ReportOptions> madeWith;
    bool exportingWhileMade = false;
    const ReportWriter::Maker maker = [&](ReportOptions options, ReportWriter::BytesDone done) {
        madeWith = options;
        exportingWhileMade = model.isExporting();
        // The answer is handed over through the fixture's gui queue and not from inside the maker,
        // so saving has to cope with bytes that arrive later.
        fixture.gui.run([done, bytes, makes] { done(makes ? std::optional(bytes) : std::nullopt); });
    };
    std::optional<Outcome> result;
    model.saveReport(chooser, QStringLiteral("Largest files.csv"), QLatin1String(ReportWriter::csvType), maker,
                     [&](Outcome o) { result = o; });
    {
        std::optional<FileSizeLimit> limit;
        // The report is 100,000 bytes long, so with 1,000 allowed the write breaks off partway and
        // does not fail at the outset.
        if (place == "full") limit.emplace(1'000);
        fixture.runAll();
    }
    QVERIFY(result.has_value());
    QCOMPARE(askedName, QStringLiteral("Largest files.csv"));
    QCOMPARE(askedType, QStringLiteral("text/csv"));
    QCOMPARE(int(result->kind), outcome);
    QCOMPARE(result->message, message);
    QVERIFY(!model.isExporting());
    if (place == "cancel") {
        QVERIFY(!everExporting);
        QVERIFY(!madeWith.has_value());
    } else {
        // The maker must find the model already marked as exporting, and must receive the options
        // exactly as the chooser gave them.
        QVERIFY(exportingWhileMade);
        QCOMPARE(madeWith, std::optional(ReportOptions{.hideFileNames = true, .allItems = false}));
    }
    if (result->kind == Outcome::Case::saved) {
        // The result names the place that was chosen, even when that is a link to another file.
        QCOMPARE(result->path, path);
        QCOMPARE(contentsOf(path), bytes);
        if (place == "linkToFile") {
            // The link stays, and the file it names is the one replaced.
            QVERIFY(QFileInfo(path).isSymLink());
            QCOMPARE(entriesOf(folder.path()), (QStringList{"real.csv", "report.csv"}));
            QVERIFY(!model.actionProblem().has_value());
            return;
        }
        // The exact listing also proves that no temporary file is left beside the report.
        QCOMPARE(entriesOf(folder.path()), QStringList{"report.csv"});
        QVERIFY(!model.actionProblem().has_value());
        return;
    }
    // Nothing new in the folder, no temporary file, and the earlier file as it was.
    QCOMPARE(entriesOf(folder.path()), before);
    // Half-written bytes must not reach the place: the earlier contents survive a write that runs
    // out of room.
    if (place == "full" || place == "fullTmpfs") QCOMPARE(contentsOf(path), earlier);
    // What stood at the place is still there, not replaced by a file.
    struct stat after {};
    ::lstat(target.c_str(), &after);
    // The type and the inode are compared together, since a new file renamed over an old one has
    // the same type but another inode.
    QCOMPARE(after.st_mode & S_IFMT, planted.st_mode & S_IFMT);
    QCOMPARE(after.st_ino, planted.st_ino);
    if (place == "aFolder") QVERIFY(QFileInfo(path).isDir());
    // A failure is also shown to the user through the model, with the same message as the outcome.
    // Cancelling is no failure and leaves no problem behind.
    if (result->kind == Outcome::Case::failed)
        QCOMPARE(model.actionProblem(),
                 std::optional(ActionProblem{EmptyStateKind::Case::itemChanged, message, std::nullopt, {}}));
    else
        QVERIFY(!model.actionProblem().has_value());
}

void ReportExportTest::aScanClosedWhileTheReportIsMade_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("the PDF report") << "pdf";
    QTest::newRow("the Explore picture") << "image";
    QTest::newRow("the list") << "csv";
}

// The place is chosen, then the scan is closed before the bytes are made: the PDF and the picture are
// made from the model after the panel closed, and so fail; the list was fixed when the command ran.
void ReportExportTest::aScanClosedWhileTheReportIsMade() {
    QFETCH(QString, kind);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("report"));
    ExportFixture fixture;
    AppModel& model = *fixture.model;
    fixture.show(scanOf(projectsTree()));
    model.setInsightRows({{InsightKind::largestFiles, sharedRows({row("/srv/Projects/A/a2.txt", 3'002'368)})}});
    if (kind == "image") fixture.explore("/srv/Projects/A");
    // The CSV export takes the list on screen, so its screen must be open when the command runs.
    // The picture likewise needs Explore, while the PDF row opens no screen of its own.
    if (kind == "csv") model.setDestination(Destination::insight(InsightKind::largestFiles));
    // Replaces the real save panel. Closing the scans before calling done puts the loss exactly
    // between the choice of a place and the making of the bytes.
    model.chooseReportPlace = [&](ReportWriter::Panel) -> ReportWriter::Chooser {
        return [&](const QString&, const QString&, ReportWriter::ChoiceDone done) {
            model.closeAllScans();
            done(ReportWriter::Choice{path, {}});
        };
    };
    std::optional<Outcome> result;
    const auto done = [&](Outcome outcome) { result = outcome; };
    const bool started = kind == "pdf"   ? model.exportPDFReport(done)
                         : kind == "csv" ? model.exportListAsCSV(done)
                                         : model.exportImage(done);
    QVERIFY(started);
    QVERIFY(fixture.runUntil([&] { return result.has_value(); }));
    QVERIFY(!model.isExporting());
    if (kind == "csv") {
        QCOMPARE(result->kind, Outcome::Case::saved);
        // The file begins with the UTF-8 byte-order mark, which lets spreadsheet programs
        // recognise the encoding.
        QVERIFY(contentsOf(path).startsWith("\xEF\xBB\xBF"));
        return;
    }
    QCOMPARE(*result, Outcome::failed(QStringLiteral("The report couldn't be made.")));
    // Since no bytes were made, not even an empty file may appear at the chosen place.
    QVERIFY(!QFile::exists(path));
    QCOMPARE(model.actionProblem()->message, std::optional<QString>(QStringLiteral("The report couldn't be made.")));
}

void ReportExportTest::theSavePanelsCheckboxes_data() {
    QTest::addColumn<int>("panel");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QStringList>("checkboxes");
    QTest::newRow("csv") << int(ReportWriter::Panel::csv) << "text/csv" << "csv" << QStringList{"Hide file names"};
    QTest::newRow("pdf") << int(ReportWriter::Panel::pdf) << "application/pdf" << "pdf"
                         << QStringList{"Hide file names", "List every item, not just the top ones"};
    QTest::newRow("image") << int(ReportWriter::Panel::image) << "image/png" << "png" << QStringList{};
}

void ReportExportTest::theSavePanelsCheckboxes() {
    QFETCH(int, panel);
    QFETCH(QString, type);
    QFETCH(QString, suffix);
    QFETCH(QStringList, checkboxes);
    // The caller owns the returned panel, and here the unique_ptr deletes it.
    std::unique_ptr<QFileDialog> dialog(
        ReportWriter::makeSavePanel(QStringLiteral("Projects 2025-03-03.") + suffix, type, ReportWriter::Panel(panel)));
    QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
    // Extra checkboxes can be placed only in Qt's own dialog, not in a native one.
    QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
    QVERIFY(!dialog->testOption(QFileDialog::ReadOnly));
    QCOMPARE(dialog->defaultSuffix(), suffix);
    QCOMPARE(dialog->nameFilters().size(), 1);
    QVERIFY(dialog->nameFilters().front().contains("*." + suffix));
    QStringList titles;
    // The search covers the whole dialog, so the comparison also fails on an unexpected checkbox,
    // as in the image panel, which must have none. Both options start switched off.
    for (const QCheckBox* box : dialog->findChildren<QCheckBox*>()) {
        titles << box->text();
        QVERIFY(!box->isChecked());
    }
    QCOMPARE(titles, checkboxes);
}

void ReportExportTest::theSavePanelAnswers() {
    QTemporaryDir folder;
    std::vector<std::optional<ReportWriter::Choice>> answers;
    // The panel is modal, yet this call has to return while it is open; otherwise the steps that
    // operate it would never be reached. Answers are collected in order, so a second answer from
    // one panel would show up in the count.
    const auto choose = [&] {
        ReportWriter::chooseWithSavePanel(QStringLiteral("Projects 2025-03-03.pdf"), QLatin1String(ReportWriter::pdfType),
                                          ReportWriter::Panel::pdf,
                                          [&](std::optional<ReportWriter::Choice> choice) { answers.push_back(choice); });
    };
    choose();
    QFileDialog* dialog = shownSavePanel();
    QVERIFY(dialog != nullptr);
    QVERIFY(dialog->isModal());
    dialog->setDirectory(folder.path());
    dialog->selectFile(folder.filePath("Projects.pdf"));
    dialog->findChild<QCheckBox*>("hideFileNames")->setChecked(true);
    // QFileDialog declares accept as protected, so it is called through QDialog, where it is
    // public. The call is virtual and still runs the file dialog's own version.
    static_cast<QDialog*>(dialog)->accept(); // as the Save button does
    QTRY_COMPARE(answers.size(), size_t(1));
    QVERIFY(answers[0].has_value());
    QCOMPARE(answers[0]->path, folder.filePath("Projects.pdf"));
    QCOMPARE(answers[0]->options, (ReportOptions{.hideFileNames = true, .allItems = false}));

    choose();
    dialog = shownSavePanel();
    QVERIFY(dialog != nullptr);
    // Dismissing the panel must still produce an answer, an empty one, or the caller would wait
    // forever.
    dialog->reject();
    QTRY_COMPARE(answers.size(), size_t(2));
    QVERIFY(!answers[1].has_value());
}

void ReportExportTest::copyImagePutsThePictureOnThePasteboard() {
    ExportFixture fixture;
    fixture.show(scanOf(projectsTree()));
    fixture.explore("/srv/Projects/A");
    // Text is planted first, so its absence afterwards shows that the picture replaced the old
    // contents and was not added to them.
    fixture.pasteboard->setText(QStringLiteral("before"));
    fixture.model->copyImage();
    QVERIFY(fixture.model->isExporting());
    QVERIFY(fixture.runUntil([&] { return !fixture.model->isExporting(); }));
    QVERIFY(fixture.pasteboard->text().isEmpty());
    const QByteArray png = fixture.pasteboard->png();
    QVERIFY(png.startsWith("\x89PNG"));
    const auto again = fixture.reportImage();
    QVERIFY(again.has_value());
    // Pixels are compared and not file bytes, since the same picture may be encoded in more than
    // one way.
    QCOMPARE(decoded(png), decoded(*again));
    QCOMPARE(decoded(png).width(), 2400);
}

void ReportExportTest::copyImageThatFailsLeavesThePasteboard() {
    ExportFixture fixture;
    fixture.show(scanOf(projectsTree()));
    fixture.model->setDestination(Destination::overview());
    fixture.pasteboard->setText(QStringLiteral("before"));
    // Comparing the count of clears catches a pasteboard that was emptied and then refilled, which
    // the text alone would not show.
    const int clears = fixture.pasteboard->clearCount();
    fixture.model->copyImage();
    fixture.model->closeAllScans(); // the picture cannot be made any more
    QVERIFY(fixture.runUntil([&] { return !fixture.model->isExporting(); }));
    QCOMPARE(fixture.pasteboard->text(), QStringLiteral("before"));
    QCOMPARE(fixture.pasteboard->clearCount(), clears);
    QVERIFY(fixture.pasteboard->png().isEmpty());
    // Unlike a failed save, a failed copy raises no problem in the model.
    QVERIFY(!fixture.model->actionProblem().has_value());

    // Without a scan the command does nothing at all.
    fixture.model->copyImage();
    QVERIFY(!fixture.model->isExporting());
}

void ReportExportTest::theSystemPasteboardCarriesThePicture() {
    QImage image(4, 3, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::red);
    QByteArray png;
    {
        // The inner scope closes the buffer before the bytes are used.
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(image.save(&buffer, "PNG"));
    }
    SystemPasteboard pasteboard;
    pasteboard.clear();
    pasteboard.setPNG(png);
    QCOMPARE(pasteboard.png(), png);
    // Reading through Qt's clipboard shows that the picture is offered as an image and not just as
    // the bytes that were set. Unequal sides would reveal swapped dimensions.
    QCOMPARE(QGuiApplication::clipboard()->image().size(), QSize(4, 3));
}
