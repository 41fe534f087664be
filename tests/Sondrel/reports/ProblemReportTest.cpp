/*
 * Checks the zip a user can attach to a problem report: its names, order, bytes and permissions,
 * and what is left on disk when making it fails. init() points the XDG folders at a fresh
 * temporary directory, makeLog() and reportsFolder() then resolve to places inside it, and
 * makeProblemReport() packs the log from there. The result is read back through libzip, apart from
 * the code that wrote it. All reports use the same moment, may1, so the package name is known
 * beforehand.
 */
#include "Sondrel/reports/ProblemReportTest.h"

#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>
#include <zip.h>

#include <QTemporaryDir>
#include <QtTest>

#include "Sondrel/reports/DiagnosticsLog.h"
#include "Sondrel/reports/ProblemReport.h"
#include "Tarnwick/platform/SmallDisk.h"
#include "Tarnwick/support/paths/AppDirectories.h"

using namespace Sondrel;

namespace {

const DiagnosticsLog::Date may1 = DiagnosticsLog::Date(std::chrono::seconds(1'714'555'800)); // 2024-05-01T09:30:00Z
// Follows from may1, with the colons of 09:30:00 left out; the two have to be changed together.
const std::string packageName = "Velorin Diagnostics 2024-05-01T093000";

// Replaced by init() and deleted by cleanup(), so a test finds neither logs nor reports of the one
// before.
std::unique_ptr<QTemporaryDir> xdgRoot;

// A function and not a constant, because the path depends on the variables init() sets for the
// test.
std::string reportsFolder() { return Tarnwick::AppDirectories::current().caches() + "/Reports"; }

std::unique_ptr<DiagnosticsLog> makeLog() {
    return std::make_unique<DiagnosticsLog>(Tarnwick::AppDirectories::current().logs(),
                                            Tarnwick::PathRedactor("/home/tester", "salt"));
}

using Entries = std::vector<std::pair<std::string, std::string>>;

// Every entry of the zip, in archive order, with its bytes.
Entries readZip(const std::string& path) {
    Entries entries;
    int error = 0;
    // ZIP_CHECKCONS adds libzip's stricter consistency checks on opening. An archive that fails
    // them gives an empty list, which no caller expects.
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!archive) {
        return entries;
    }
    for (zip_int64_t index = 0; index < zip_get_num_entries(archive, 0); ++index) {
        zip_stat_t status;
        zip_stat_index(archive, zip_uint64_t(index), 0, &status);
        std::string bytes(status.size, '\0');
        if (zip_file_t* file = zip_fopen_index(archive, zip_uint64_t(index), 0)) {
            // Reading one byte past the end makes libzip compare the entry's checksum.
            char past = 0;
            // Both conditions are needed: all the announced bytes arrive, and the next read gives
            // 0 for the end, not -1 for an error. The folder entry passes too, with 0 bytes of 0.
            const bool whole = zip_fread(file, bytes.data(), bytes.size()) == zip_int64_t(bytes.size()) &&
                               zip_fread(file, &past, 1) == 0;
            zip_fclose(file);
            if (!whole) bytes = "<unreadable>";
        }
        entries.emplace_back(status.name, bytes);
    }
    // Discarding closes the archive without writing anything to it.
    zip_discard(archive);
    return entries;
}

// Each entry's Unix mode as the unpacking program will apply it: the high half of its external attributes.
std::vector<uint32_t> modesOf(const std::string& path) {
    std::vector<uint32_t> modes;
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (!archive) return modes;
    for (zip_int64_t index = 0; index < zip_get_num_entries(archive, 0); ++index) {
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        zip_file_get_external_attributes(archive, zip_uint64_t(index), 0, &system, &attributes);
        // A regular file with mode 0600 is stored as 0100600 shifted up by 16 bits. Entries from
        // another system have no Unix mode there and count as 0, which fails the comparison.
        modes.push_back(system == ZIP_OPSYS_UNIX ? attributes >> 16 : 0);
    }
    zip_discard(archive);
    return modes;
}

std::vector<std::string> names(const Entries& entries) {
    std::vector<std::string> result;
    for (const auto& entry : entries) {
        result.push_back(entry.first);
    }
    return result;
}

// Hidden files are listed too, so a forgotten temporary file shows up. readdir() promises no
// order; callers compare a list of one name or just the number.
std::vector<std::string> folderListing(const std::string& path) {
    std::vector<std::string> result;
    if (DIR* folder = ::opendir(path.c_str())) {
        while (const dirent* entry = ::readdir(folder)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") {
                result.push_back(name);
            }
        }
        ::closedir(folder);
    }
    return result;
}

} // namespace

void ProblemReportTest::init() {
    xdgRoot = std::make_unique<QTemporaryDir>();
    // These have to be set before the log or a folder path is asked for, or the test would work in
    // the user's own folders.
    qputenv("XDG_STATE_HOME", (xdgRoot->path() + "/state").toUtf8());
    qputenv("XDG_CACHE_HOME", (xdgRoot->path() + "/cache").toUtf8());
    qputenv("XDG_DATA_HOME", (xdgRoot->path() + "/data").toUtf8());
}

void ProblemReportTest::cleanup() { xdgRoot.reset(); }

void ProblemReportTest::thePackageHoldsTheRunsLinesOnlyWhenAsked_data() {
    QTest::addColumn<bool>("includePaths");
    QTest::newRow("without the box") << false;
    QTest::newRow("with the box") << true;
}

void ProblemReportTest::thePackageHoldsTheRunsLinesOnlyWhenAsked() {
    QFETCH(bool, includePaths);
    auto log = makeLog();
    const std::vector<std::string> paths{"/home/tester/Private/thing"};
    // 600 lines are more than the 500 that the file with paths holds, so the oldest hundred must
    // be missing from it: it starts at 100 and ends at 599.
    for (int index = 0; index < 600; ++index) {
        log->log("Moved /home/tester/Private/thing " + std::to_string(index), paths, may1);
    }
    const auto zip = makeProblemReport(includePaths, *log, reportsFolder(), "Velorin", "1.0.0 (?)", "Debian 12", may1);
    QVERIFY(zip.has_value());
    QCOMPARE(*zip, reportsFolder() + "/" + packageName + ".zip");
    struct stat status {};
    QCOMPARE(::stat(zip->c_str(), &status), 0);
    // Compared exactly, so the result must not depend on the umask of whoever runs the tests.
    QCOMPARE(status.st_mode & 0777, 0600u);
    QCOMPARE(::stat(reportsFolder().c_str(), &status), 0);
    QCOMPARE(status.st_mode & 0777, 0700u);

    const Entries entries = readZip(*zip);
    std::vector<std::string> expected{packageName + "/", packageName + "/about.txt",
                                      packageName + "/diagnostics.log"};
    if (includePaths) {
        expected.push_back(packageName + "/this-session-with-paths.txt");
    }
    QCOMPARE(names(entries), expected);
    // Unpacked, the logs and the unredacted lines are the user's alone.
    std::vector<uint32_t> modes(expected.size(), S_IFREG | 0600);
    // The first entry is the folder itself, which needs the execute bit for its owner to enter it.
    modes.front() = S_IFDIR | 0700;
    QCOMPARE(modesOf(*zip), modes);
    QCOMPARE(entries[1].second, std::string("Velorin 1.0.0 (?)\nDebian 12\n"));
    // The log file holds the redacted form whether or not the box was ticked; the full path may
    // appear just in the extra file.
    QVERIFY(entries[2].second.find("Private") == std::string::npos);
    if (includePaths) {
        const std::string& lines = entries[3].second;
        QCOMPARE(std::count(lines.begin(), lines.end(), '\n'), 500);
        QVERIFY(lines.ends_with("Moved /home/tester/Private/thing 599\n"));
        QVERIFY(lines.starts_with("2024-05-01T09:30:00Z Moved /home/tester/Private/thing 100\n"));
    }
    // The zip is the one thing left, so whatever was used to build it has gone.
    QCOMPARE(folderListing(reportsFolder()), std::vector<std::string>{packageName + ".zip"});
}

void ProblemReportTest::withoutLogFilesThePackageHoldsAboutText() {
    for (DiagnosticsLog* log : {makeLog().release(), &DiagnosticsLog::disabled()}) {
        // The log from makeLog() was released and needs an owner again. disabled() returns a
        // shared object that must not be deleted, so there the owner stays empty.
        const std::unique_ptr<DiagnosticsLog> owned(log == &DiagnosticsLog::disabled() ? nullptr : log);
        const auto zip = makeProblemReport(false, *log, reportsFolder(), "Velorin", "1.0.0 (?)", "Debian 12", may1);
        QVERIFY(zip.has_value());
        QCOMPARE(names(readZip(*zip)), (std::vector<std::string>{packageName + "/", packageName + "/about.txt"}));
    }
}

void ProblemReportTest::anEmptyBundleNameFallsBackInTheName() {
    auto log = makeLog();
    const auto zip = makeProblemReport(false, *log, reportsFolder(), "", "1.0.0 (?)", "Debian 12", may1);
    QVERIFY(zip.has_value());
    const Entries entries = readZip(*zip);
    QCOMPARE(entries.at(1).first, packageName + "/about.txt");
    // The empty name stays empty in the text, hence the leading space; only the package's file
    // name falls back to "Velorin".
    QCOMPARE(entries.at(1).second, std::string(" 1.0.0 (?)\nDebian 12\n"));
    // The first 30 characters reach just past the subject, so "&bo" proves that nothing more
    // follows in it.
    QCOMPARE(problemReportMailURL("", "x.zip", "the file manager is showing it").query(QUrl::FullyEncoded).left(30),
             QStringLiteral("subject=%20problem%20report&bo"));
}

void ProblemReportTest::aLogWithInvalidUtf8IsPackagedByteForByte() {
    auto log = makeLog();
    // Writing a line first makes the log folder exist, which the stream below can't do for itself.
    log->log("first", {}, may1);
    // The length is given because a NUL stands in the middle: built from the pointer alone, the
    // string would stop after 6 bytes.
    const std::string bytes = std::string("odd \xff\xfe\0 bytes\n", 13);
    // The stream is a temporary, closed at the end of the statement, so the bytes are on disk
    // before the package is made.
    std::ofstream(Tarnwick::AppDirectories::current().logs() + "/diagnostics.1.log", std::ios::binary) << bytes;
    const auto zip = makeProblemReport(false, *log, reportsFolder(), "Velorin", "v", "s", may1);
    QVERIFY(zip.has_value());
    const Entries entries = readZip(*zip);
    QCOMPARE(entries.at(2).first, packageName + "/diagnostics.1.log");
    QCOMPARE(entries.at(2).second, bytes);
}

void ProblemReportTest::aReportsPathThatIsAFileFailsAndLeavesNothing() {
    auto log = makeLog();
    log->log("first", {}, may1);
    const std::string caches = Tarnwick::AppDirectories::current().caches();
    // Only the parent is made, so that a plain file can take the name the report needs for its
    // folder.
    QVERIFY(QDir().mkpath(QString::fromStdString(caches)));
    std::ofstream(reportsFolder()) << "not a folder";
    const auto zip = makeProblemReport(true, *log, reportsFolder(), "Velorin", "v", "s", may1);
    QVERIFY(!zip.has_value());
    QCOMPARE(folderListing(caches), std::vector<std::string>{"Reports"});
}

// A FIFO or a device under the package's name is never opened nor replaced; a full disk is a failure
// that leaves the earlier package as it was, and nothing else behind.
void ProblemReportTest::aZipThatCannotBeWrittenWholeKeepsWhatWasThere() {
    auto log = makeLog();
    log->log("first", {}, may1);
    const std::string zipPath = reportsFolder() + "/" + packageName + ".zip";
    QVERIFY(QDir().mkpath(QString::fromStdString(reportsFolder())));
    // Opening a FIFO for writing waits until someone reads from it, so a careless open would hang
    // here instead of failing.
    QCOMPARE(::mkfifo(zipPath.c_str(), 0600), 0);
    auto zip = makeProblemReport(true, *log, reportsFolder(), "Velorin", "v", "s", may1);
    QVERIFY(!zip.has_value());
    struct stat status {};
    // lstat() looks at the entry itself, which must still be the FIFO and not a file put in its
    // place.
    QCOMPARE(::lstat(zipPath.c_str(), &status), 0);
    QVERIFY(S_ISFIFO(status.st_mode));
    QCOMPARE(folderListing(reportsFolder()), std::vector<std::string>{packageName + ".zip"});
    QCOMPARE(::unlink(zipPath.c_str()), 0);

    // Mounting may not be possible where the tests run; the FIFO half has been checked by then and
    // the rest is skipped.
    SmallDisk disk(reportsFolder());
    if (!disk.mounted()) QSKIP(disk.reason().c_str());
    std::ofstream(zipPath) << "the earlier package";
    // Over 200 lines of more than 200 characters each, the log comes to over 40,000 bytes before
    // compression. It is written before fill() uses up the space on the small disk.
    for (int index = 0; index < 200; ++index) log->log("line " + std::to_string(index) + std::string(200, 'x'), {}, may1);
    QVERIFY(disk.fill());
    zip = makeProblemReport(true, *log, reportsFolder(), "Velorin", "v", "s", may1);
    QVERIFY(!zip.has_value());
    // The system's own error has to reach the caller, so that a full disk can be told from other
    // failures.
    QCOMPARE(zip.error(), std::error_code(ENOSPC, std::generic_category()));
    std::ifstream in(zipPath);
    std::string kept;
    std::getline(in, kept);
    QCOMPARE(kept, std::string("the earlier package"));
    QCOMPARE(folderListing(reportsFolder()).size(), std::size_t(2)); // the package and the filler
}

void ProblemReportTest::theVersionText() {
    const QString text = appVersionText();
    // The form is the one the other tests pass in by hand, such as "1.0.0 (?)".
    QVERIFY2(text.startsWith("1.") && text.endsWith(")"), qPrintable(text));
}

void ProblemReportTest::theMailUrl() {
    const QUrl url = problemReportMailURL("Velorin", QString::fromStdString(packageName + ".zip"),
                                          "the file manager is showing it");
    // There is no address after "mailto:", so the user picks the recipient. The third argument is
    // set into the sentence about the attachment, and the three %0A leave blank lines to write in.
    QCOMPARE(url.toString(QUrl::FullyEncoded),
             QStringLiteral("mailto:?subject=Velorin%20problem%20report&body=What%20happened,%20and%20what%20you%20"
                            "expected:%0A%0A%0APlease%20attach%20Velorin%20Diagnostics%202024-05-01T093000.zip:%20"
                            "the%20file%20manager%20is%20showing%20it.%20The%20app%20doesn't%20send%20anything%20"
                            "itself."));
}
