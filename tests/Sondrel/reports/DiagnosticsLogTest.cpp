/*
 * Runs DiagnosticsLog against real files in a temporary folder and compares its two outputs: the
 * lines kept in memory and the lines on disk. Before a test, init points the XDG variables at a
 * fresh root, and the log folder is derived from them, so no test sees another's files. Messages
 * usually carry a fixed time, which makes whole lines comparable. Several tests log once to get
 * the folder created, replace files by hand, log again and look at what was rotated, written or
 * left alone. The later tests cover special files and parallel writers.
 */
#include "Sondrel/reports/DiagnosticsLogTest.h"

#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <algorithm>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <QtTest>

#include "Sondrel/model/base/MemoryDefaultsStore.h"
#include "Sondrel/reports/DiagnosticsLog.h"
#include "Tarnwick/support/paths/AppDirectories.h"

using namespace Sondrel;

namespace {

const DiagnosticsLog::Date may1 = DiagnosticsLog::Date(std::chrono::seconds(1'714'555'800)); // 2024-05-01T09:30:00Z
const std::string stamp = "2024-05-01T09:30:00Z";
// Time stamp, space and line feed around every message.
constexpr std::size_t lineOverhead = 22;

// Owns the temporary root of the running test; resetting it deletes the folder with its contents.
std::unique_ptr<QTemporaryDir> xdgRoot;

// Asked for anew on each call, so it follows the variables that init has set for the current test.
std::string logFolder() { return Tarnwick::AppDirectories::current().logs(); }

std::unique_ptr<DiagnosticsLog> makeLog() {
    // A fixed home folder and salt keep redaction independent of the machine and account running
    // the tests.
    return std::make_unique<DiagnosticsLog>(logFolder(), Tarnwick::PathRedactor("/home/tester", "salt"));
}

std::string readFile(const std::string& path) {
    std::ifstream stream(path, std::ios::binary);
    std::ostringstream contents;
    // A file that cannot be opened gives an empty string, so a test that must tell missing from
    // empty uses exists() as well.
    contents << stream.rdbuf();
    return contents.str();
}

void writeFile(const std::string& path, std::size_t size) {
    // Replaces the content but creates no folder. Tests therefore log a first line before calling
    // this.
    std::ofstream stream(path, std::ios::binary | std::ios::trunc);
    stream << std::string(size, 'o');
}

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    // The final line feed adds no empty entry, so the count equals the number of finished lines.
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    return lines;
}

std::string file(int number) { return logFolder() + "/" + DiagnosticsLog::fileName(number); }

bool exists(const std::string& path) {
    struct stat status {};
    // lstat looks at the entry itself, so a link with no target still counts as existing.
    return ::lstat(path.c_str(), &status) == 0;
}

Tarnwick::ScanResult resultFor(Tarnwick::ScanRoot root) {
    // An unfinished scan without a tree; the summary reports it as 0 items, and tests set the
    // fields they need.
    return {.root = std::move(root), .tree = nullptr, .issues = {}, .completed = false, .scannedAt = {},
            .duration = {}, .volumeUsedBytes = std::nullopt};
}

} // namespace

void DiagnosticsLogTest::init() {
    // Assigning the new root also destroys one that might be left over, before the variables are
    // pointed at the new paths.
    xdgRoot = std::make_unique<QTemporaryDir>();
    qputenv("XDG_STATE_HOME", (xdgRoot->path() + "/state").toUtf8());
    qputenv("XDG_CACHE_HOME", (xdgRoot->path() + "/cache").toUtf8());
    qputenv("XDG_DATA_HOME", (xdgRoot->path() + "/data").toUtf8());
}

void DiagnosticsLogTest::cleanup() { xdgRoot.reset(); }

void DiagnosticsLogTest::lineBreaksBecomeSpacesInMemoryAndFile() {
    auto log = makeLog();
    log->log("a\r\nb", {}, may1);
    // CR and LF are replaced one by one, which is why there are two spaces between "a" and "b".
    QCOMPARE(log->session(), std::vector<std::string>{stamp + " a  b"});
    QCOMPARE(readFile(file(0)), stamp + " a  b\n");
    struct stat status {};
    QCOMPARE(::stat(logFolder().c_str(), &status), 0);
    // Masking with 0777 drops the file type bits. Folder and file must be accessible to their
    // owner alone.
    QCOMPARE(status.st_mode & 0777, 0700u);
    QCOMPARE(::stat(file(0).c_str(), &status), 0);
    QCOMPARE(status.st_mode & 0777, 0600u);
}

void DiagnosticsLogTest::theLineAfterTheLimitDropsTheOldestFromMemory() {
    auto log = makeLog();
    for (int index = 1; index <= 501; ++index) {
        log->log("line " + std::to_string(index), {}, may1);
    }
    const auto session = log->session();
    QCOMPARE(session.size(), std::size_t{500});
    QCOMPARE(session.front(), stamp + " line 2");
    QCOMPARE(session.back(), stamp + " line 501");
    QCOMPARE(splitLines(readFile(file(0))).size(), std::size_t{501});
}

void DiagnosticsLogTest::rotationStartsWhenALineWouldPassTheLimit_data() {
    QTest::addColumn<int>("existingBytes");
    QTest::addColumn<bool>("rotates");
    // The message logged by the test has 10 characters, so its line takes 32 bytes.
    const std::size_t line = lineOverhead + 10;
    // 4,999,968 existing bytes plus 32 give exactly 5,000,000, which is still allowed. One byte
    // more gives 5,000,001 and rotates.
    QTest::newRow("reaches the limit") << int(5'000'000 - line) << false;
    QTest::newRow("passes it by one") << int(5'000'000 - line + 1) << true;
}

void DiagnosticsLogTest::rotationStartsWhenALineWouldPassTheLimit() {
    QFETCH(int, existingBytes);
    QFETCH(bool, rotates);
    auto log = makeLog();
    log->log("first", {}, may1); // creates the folder
    writeFile(file(0), std::size_t(existingBytes));
    log->log("0123456789", {}, may1);
    if (rotates) {
        // After a rotation the new line stands alone in file 0, and the old content has moved to
        // file 1 with its size unchanged.
        QCOMPARE(readFile(file(0)), stamp + " 0123456789\n");
        QCOMPARE(readFile(file(1)).size(), std::size_t(existingBytes));
    } else {
        QCOMPARE(readFile(file(0)).size(), std::size_t{5'000'000});
        QVERIFY(!exists(file(1)));
    }
}

void DiagnosticsLogTest::anEmptyOrMissingFileNeverRotates_data() {
    QTest::addColumn<bool>("emptyFile");
    QTest::newRow("missing") << false;
    QTest::newRow("empty") << true;
}

void DiagnosticsLogTest::anEmptyOrMissingFileNeverRotates() {
    QFETCH(bool, emptyFile);
    auto log = makeLog();
    log->log("first", {}, may1);
    if (emptyFile) {
        writeFile(file(0), 0);
    } else {
        ::unlink(file(0).c_str());
    }
    // This line alone exceeds the limit. With nothing in the current file there is nothing to
    // rotate, so it is written whole and file 1 does not appear.
    const std::string huge(6'000'000, 'h');
    log->log(huge, {}, may1);
    QCOMPARE(readFile(file(0)).size(), huge.size() + lineOverhead);
    QVERIFY(!exists(file(1)));
}

void DiagnosticsLogTest::rotationWithAGapInTheNumbers() {
    auto log = makeLog();
    log->log("first", {}, may1);
    writeFile(file(0), 5'000'000);
    // File 1 is left out on purpose. Rotation still drops file 2 as the oldest and moves file 0 to
    // number 1, even though that number was free.
    writeFile(file(2), 7);
    log->log("next", {}, may1);
    QCOMPARE(readFile(file(0)), stamp + " next\n");
    QCOMPARE(readFile(file(1)).size(), std::size_t{5'000'000});
    QVERIFY(!exists(file(2)));
}

void DiagnosticsLogTest::logFilesAreOldestFirst() {
    auto log = makeLog();
    QVERIFY(log->logFiles().empty());
    log->log("first", {}, may1);
    QCOMPARE(log->logFiles(), std::vector<std::string>{file(0)});
    // Created in the order 0, 2, 1, so the expected result follows from the numbers, highest
    // first, and not from the order of creation.
    writeFile(file(2), 1);
    writeFile(file(1), 1);
    QCOMPARE(log->logFiles(), (std::vector<std::string>{file(2), file(1), file(0)}));
}

void DiagnosticsLogTest::disabledCreatesNothingAndKeepsLines() {
    // This instance is returned by reference and may be shared, so the test looks at the last line
    // and does not count lines.
    DiagnosticsLog& log = DiagnosticsLog::disabled();
    log.log("kept in memory", {}, may1);
    QCOMPARE(log.session().back(), stamp + " kept in memory");
    QVERIFY(!exists("/nonexistent-diagnostics-off"));
    QVERIFY(log.logFiles().empty());
    // The root is new for this test, so a log folder here could only come from the disabled log.
    QVERIFY(!exists(logFolder()));
}

void DiagnosticsLogTest::scanSummaryLines_data() {
    QTest::addColumn<int>("issueCount");
    QTest::addColumn<int>("lineCount");
    QTest::addColumn<QString>("lastLine");
    // The summary is one line, and 12,700 ms is cut to 12 s.
    QTest::newRow("none") << 0 << 1 << "Scan finished (complete): 0 items, 0 issues, 12 s";
    // Twenty issues are all listed: one summary line plus 20 gives 21. Numbering starts at 0, so
    // the last is item 19.
    QTest::newRow("twenty") << 20 << 21 << "Issue: vanished at /srv/data/item 19";
    // The list stops at twenty issues, and one closing line counts the rest: 1 + 20 + 1 gives 22
    // lines.
    QTest::newRow("twenty-one") << 21 << 22 << QString::fromUtf8("\u2026 and 1 more issues");
}

void DiagnosticsLogTest::scanSummaryLines() {
    QFETCH(int, issueCount);
    QFETCH(int, lineCount);
    QFETCH(QString, lastLine);
    Tarnwick::ScanResult result = resultFor(Tarnwick::ScanRoot::folder("/srv/data"));
    result.completed = true;
    result.duration = std::chrono::milliseconds(12'700);
    for (int index = 0; index < issueCount; ++index) {
        result.issues.push_back({"/srv/data/item " + std::to_string(index), Tarnwick::ListingError::vanished()});
    }
    auto log = makeLog();
    log->logScanSummary(result);
    const auto session = log->session();
    QCOMPARE(int(session.size()), lineCount);
    // logScanSummary takes no date, so the stamp is unknown here. It is skipped by its fixed
    // length together with the space after it.
    QCOMPARE(QString::fromStdString(session.back().substr(stamp.size() + 1)), lastLine);
    QCOMPARE(int(splitLines(readFile(file(0))).size()), lineCount);
}

void DiagnosticsLogTest::scanSummaryDropsFractionsAndShowsErrorNumbers() {
    Tarnwick::ScanResult result = resultFor(Tarnwick::ScanRoot::startupDisk());
    // 900 ms must read as 0 s, cut and not rounded up.
    result.duration = std::chrono::milliseconds(900);
    // An error without a name of its own is written with its number, as other(5).
    result.issues.push_back({"/mnt/odd", Tarnwick::ListingError::other(5)});
    auto log = makeLog();
    log->logScanSummary(result);
    const auto session = log->session();
    QCOMPARE(session.size(), std::size_t{2});
    QVERIFY(session[0].ends_with(" Scan finished (incomplete): 0 items, 1 issues, 0 s"));
    QVERIFY(session[1].ends_with(" Issue: other(5) at /mnt/odd"));
}

void DiagnosticsLogTest::anEmptySaltIsReplaced() {
    MemoryDefaultsStore defaults;
    // The key exists but holds an empty value, which must be treated like no salt.
    defaults.setValue("diagnostics.salt", QString());
    const std::string salt = DiagnosticsLog::storedSalt(defaults);
    QCOMPARE(salt.size(), std::size_t{72});
    QVERIFY(salt.find_first_not_of("0123456789ABCDEF-") == std::string::npos);
    // The new salt has to be stored as well as returned; otherwise the next call would make
    // another, and tokens would differ between runs.
    QCOMPARE(defaults.value("diagnostics.salt").toString().toStdString(), salt);
    QCOMPARE(DiagnosticsLog::storedSalt(defaults), salt);
    defaults.setValue("diagnostics.salt", QStringLiteral("kept"));
    // A non-empty value is returned as it is, whatever its length or characters.
    QCOMPARE(DiagnosticsLog::storedSalt(defaults), std::string("kept"));
}

void DiagnosticsLogTest::aKnownPathIsRedactedWhole() {
    auto log = makeLog();
    // The path contains spaces and a colon, where a search for paths in plain text could stop
    // early. Passing it separately lets the log replace it whole.
    const std::vector<std::string> paths{"/home/tester/Secret Plans: 2024/notes.txt"};
    log->log("Moved /home/tester/Secret Plans: 2024/notes.txt to the Bin", paths, may1);
    const std::string written = readFile(file(0));
    QVERIFY(written.find("Secret") == std::string::npos);
    QVERIFY(written.find("2024/") == std::string::npos);
    QVERIFY(written.find("notes") == std::string::npos);
    QVERIFY(written.ends_with(" to the Bin\n"));
    // Redaction applies to the file; the line in memory keeps the full path.
    QCOMPARE(log->session().back(), stamp + " Moved " + paths[0] + " to the Bin");
}

void DiagnosticsLogTest::oddBytesAreWrittenUncut() {
    auto log = makeLog();
    // The explicit length keeps the NUL in the middle. The text has 15 characters, so 16 also
    // takes in the literal's closing NUL, and the message ends with one.
    const std::string message = std::string("nul\0byte \xff\xfe bad", 16);
    log->log(message, {}, may1);
    QCOMPARE(readFile(file(0)), stamp + " " + message + "\n");
    QCOMPARE(log->session().back(), stamp + " " + message);
}

void DiagnosticsLogTest::aFifoOrLinkInPlaceOfTheFileIsSkipped_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("fifo") << "fifo";
    QTest::newRow("file link") << "file link";
    QTest::newRow("folder link") << "folder link";
    QTest::newRow("folder") << "folder";
}

void DiagnosticsLogTest::aFifoOrLinkInPlaceOfTheFileIsSkipped() {
    QFETCH(QString, kind);
    auto log = makeLog();
    // The log has not written yet, so the folders are made by hand. The target is a real folder
    // outside the log folder, where anything written through a link would show up.
    const std::string target = xdgRoot->path().toStdString() + "/target";
    ::mkdir(target.c_str(), 0700);
    ::mkdir((xdgRoot->path().toStdString() + "/state").c_str(), 0700);
    if (kind == "folder link") {
        // Here the log folder itself is the link; in the other cases it is a real folder and the
        // odd entry takes the place of the file.
        QCOMPARE(::symlink(target.c_str(), logFolder().c_str()), 0);
    } else {
        ::mkdir(logFolder().c_str(), 0700);
    }
    if (kind == "fifo") {
        QCOMPARE(::mkfifo(file(0).c_str(), 0600), 0);
    } else if (kind == "file link") {
        // The link's target does not exist, so following it while creating the log file would make
        // "elsewhere" appear.
        QCOMPARE(::symlink((target + "/elsewhere").c_str(), file(0).c_str()), 0);
    } else if (kind == "folder") {
        QCOMPARE(::mkdir(file(0).c_str(), 0700), 0);
    }
    log->log("still in memory", {}, may1);
    QCOMPARE(log->session().back(), stamp + " still in memory");
    QVERIFY(!exists(target + "/elsewhere"));
    QVERIFY(!exists(target + "/diagnostics.log"));
}

namespace {

// The names in `folder` that were opened since the watch began.
class OpenWatch {
public:
    // The watch starts here, so earlier opens are not reported. Non-blocking mode lets opened()
    // stop once the queue is empty instead of waiting for more events.
    explicit OpenWatch(const std::string& folder) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (fd_ >= 0) ::inotify_add_watch(fd_, folder.c_str(), IN_OPEN);
    }
    ~OpenWatch() { ::close(fd_); }
    std::vector<std::string> opened() const {
        std::vector<std::string> names;
        // The buffer is read as inotify_event records, so it needs their alignment.
        alignas(inotify_event) char buffer[4096];
        // One read can return several events. The loop ends when read gives -1 because nothing is
        // left; a second call to opened() reports only what came later.
        for (ssize_t size; (size = ::read(fd_, buffer, sizeof buffer)) > 0;) {
            for (char* at = buffer; at < buffer + size;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                // An event about the watched folder itself carries no name. For the others, the
                // name is padded with NULs, and the string stops at the first.
                if (event->len > 0) names.emplace_back(event->name);
                // Events vary in size: the fixed header is followed by len bytes of name and
                // padding.
                at += sizeof(inotify_event) + event->len;
            }
        }
        return names;
    }

private:
    int fd_;
};

} // namespace

// A device or a FIFO where a log file belongs is never opened (opening a device can act on it), and a
// rotation that would remove or rename over one does not happen; the line stays in memory.
void DiagnosticsLogTest::aDeviceOrFifoInPlaceOfALogFileIsNeverOpened_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("number");
    QTest::newRow("fifo as the current file") << "fifo" << 0;
    QTest::newRow("device as the current file") << "device" << 0;
    // Number 2 is the file a rotation would remove, so the special file blocks the rotation
    // instead of the write.
    QTest::newRow("fifo as the oldest file") << "fifo" << 2;
    QTest::newRow("device as the oldest file") << "device" << 2;
}

void DiagnosticsLogTest::aDeviceOrFifoInPlaceOfALogFileIsNeverOpened() {
    QFETCH(QString, kind);
    QFETCH(int, number);
    auto log = makeLog();
    log->log("first", {}, may1);
    // For number 0 the regular file must make room for the special one. For number 2 the current
    // file is filled so that the next line forces a rotation: 4,999,990 + 22 + 28 is 5,000,040,
    // above the limit.
    if (number == 0) QCOMPARE(::unlink(file(0).c_str()), 0);
    else writeFile(file(0), 4'999'990);
    if (kind == "fifo") {
        QCOMPARE(::mkfifo(file(number).c_str(), 0600), 0);
    } else if (::mknod(file(number).c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
        // Without the privilege to create device nodes the case is skipped, not failed.
        QSKIP("making a device node needs root");
    }
    // A reader holds the FIFO open, so that a writer's open would succeed rather than fail with ENXIO.
    const int reader = kind == "fifo" ? ::open(file(number).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
    // Created after the reader above has opened the FIFO, so that open does not appear in the
    // result.
    const OpenWatch watch(logFolder());

    log->log("a line long enough to rotate", {}, may1);
    const std::vector<std::string> opened = watch.opened();
    // Closed before the checks, because a failing check returns at once and would leave it open.
    if (reader >= 0) ::close(reader);
    QCOMPARE(log->session().back(), stamp + " a line long enough to rotate");
    QVERIFY2(std::ranges::find(opened, DiagnosticsLog::fileName(number)) == opened.end(), "the log opened it");
    struct stat status {};
    // lstat describes the entry without opening it or following a link, which shows that the
    // special file was neither removed nor replaced.
    QCOMPARE(::lstat(file(number).c_str(), &status), 0);
    QVERIFY(kind == "fifo" ? S_ISFIFO(status.st_mode) : S_ISCHR(status.st_mode));
    if (number != 0) {
        // The size is unchanged, so the line was not added to the full file either, and file 1
        // shows that no rotation was begun.
        QCOMPARE(readFile(file(0)).size(), std::size_t(4'999'990));
        QVERIFY(!exists(file(1)));
    }
}

void DiagnosticsLogTest::concurrentWritersKeepLinesWholeAndInOrder() {
    auto log = makeLog();
    constexpr int threads = 8;
    constexpr int lines = 1000;
    {
        // jthread joins when destroyed, so the closing brace of this block waits for all writers.
        // The file and the session are read only after that.
        std::vector<std::jthread> writers;
        for (int thread = 0; thread < threads; ++thread) {
            writers.emplace_back([&log, thread] {
                for (int index = 0; index < lines; ++index) {
                    log->log("Line " + std::to_string(thread) + "-" + std::to_string(index), {},
                             std::chrono::system_clock::now());
                }
            });
        }
    }
    const auto written = splitLines(readFile(file(0)));
    // 8 threads with 1,000 lines each give 8,000 lines of at most 32 bytes, about 256,000 bytes.
    // That is far below the rotation limit, so all of them are in file 0.
    QCOMPARE(int(written.size()), threads * lines);
    // Holds the index expected next for each thread; a new entry starts at 0.
    std::map<int, int> next;
    for (const std::string& line : written) {
        int thread = -1;
        int index = -1;
        // The stamps come from the real clock here, so only their length is used.
        QCOMPARE(std::sscanf(line.c_str() + stamp.size(), " Line %d-%d", &thread, &index), 2);
        // sscanf would accept extra text after the numbers. Rebuilding the line and comparing it
        // catches lines that ran into each other.
        QCOMPARE(line, line.substr(0, stamp.size()) + " Line " + std::to_string(thread) + "-" + std::to_string(index));
        // Threads may interleave in any way, but the lines of one thread must appear in the order
        // it logged them, without gaps.
        QCOMPARE(index, next[thread]++);
    }
    const auto session = log->session();
    QCOMPARE(session.size(), DiagnosticsLog::sessionLimit);
    // Memory must hold the last lines of the file in the same order, so both outputs have to
    // receive a line in one common sequence.
    QVERIFY(std::equal(session.begin(), session.end(), written.end() - long(session.size())));
}
