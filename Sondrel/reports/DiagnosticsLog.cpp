/*
 * Turns events into time-stamped lines and keeps each one twice: unredacted in a bounded list in
 * memory, and redacted in a small set of rotating files. log() formats both forms before it takes
 * the lock, then stores one and passes the other to appendToFile(), which opens the log folder
 * when needed, rotates when the current file would grow too large, and writes. The lock covers the
 * list, the held folder descriptor and the cached decision whether files may be written at all. A
 * disk failure ends the write silently, and the line in memory stays.
 */
#include "Sondrel/reports/DiagnosticsLog.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QString>
#include <QUuid>
#include <QVariant>

#include "Sondrel/model/base/DefaultsStore.h"
#include "Sondrel/model/base/QSettingsDefaultsStore.h"
#include "Tarnwick/support/paths/AppDirectories.h"
#include "Tarnwick/support/UserHome.h"

namespace Sondrel {

namespace {

constexpr std::size_t issuesListed = 20;

// Swaps each break for one space, so the length stays the same and "\r\n" becomes two spaces. A
// break left in a message or path would split one event over several lines of the file.
std::string withoutLineBreaks(std::string_view text) {
    std::string cleaned(text);
    for (char& byte : cleaned) {
        if (byte == '\r' || byte == '\n') {
            byte = ' ';
        }
    }
    return cleaned;
}

// Creates each missing folder of `path` with mode 0700; failures show up when the folder is opened.
void createFolders(const std::string& path) {
    // The search starts at 1 to skip the leading slash: "/a/b" makes "/a", then "/a/b" when no
    // further slash is found.
    for (std::size_t slash = path.find('/', 1); ; slash = path.find('/', slash + 1)) {
        const std::string prefix = path.substr(0, slash);
        if (!prefix.empty()) {
            ::mkdir(prefix.c_str(), 0700);
        }
        if (slash == std::string::npos) {
            break;
        }
    }
}

// A missing name passes because the caller can create it or skip it. The link itself is examined,
// not its target, so a link to a regular file is refused.
bool isMissingOrRegular(int folderFd, const std::string& name) {
    struct stat status {};
    if (::fstatat(folderFd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
    return S_ISREG(status.st_mode);
}

// Sole owner of a descriptor, closed on every way out of the scope. Copying is deleted because two
// owners would close the same number twice.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }

private:
    int fd_;
};

} // namespace

DiagnosticsLog::DiagnosticsLog(std::string directory, Tarnwick::PathRedactor redactor, int64_t maxBytes, int64_t keep,
                               bool insideAppFolders)
    : directory_(std::move(directory)), redactor_(std::move(redactor)), maxBytes_(maxBytes), keep_(keep),
      insideAppFolders_(insideAppFolders) {}

DiagnosticsLog::~DiagnosticsLog() {
    if (folderFd_ >= 0) ::close(folderFd_);
}

// Folders are made only when the first attempt reports ENOENT; a link or a plain file in the
// folder's place fails with another error and is left alone. Returns a negative value on failure.
int DiagnosticsLog::openLogFolder() const {
    const auto open = [this] { return ::open(directory_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC); };
    int fd = open();
    if (fd < 0 && errno == ENOENT) {
        createFolders(directory_);
        fd = open();
    }
    return fd;
}

DiagnosticsLog& DiagnosticsLog::shared() {
    static DiagnosticsLog instance = [] {
        QSettingsDefaultsStore defaults;
        return DiagnosticsLog(Tarnwick::AppDirectories::current().logs(),
                              Tarnwick::PathRedactor(Tarnwick::UserHome::path(), storedSalt(defaults)));
    }();
    return instance;
}

DiagnosticsLog& DiagnosticsLog::disabled() {
    static DiagnosticsLog instance("/nonexistent-diagnostics-off", Tarnwick::PathRedactor(Tarnwick::UserHome::path(), ""));
    return instance;
}

std::string DiagnosticsLog::storedSalt(DefaultsStore& defaults) {
    const QString key = QStringLiteral("diagnostics.salt");
    const QVariant stored = defaults.value(key);
    // A stored value of another type counts as missing and is replaced too.
    if (stored.typeId() == QMetaType::QString && !stored.toString().isEmpty()) {
        return stored.toString().toStdString();
    }
    const QString salt = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() +
                         QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    // Stored before it is returned, so later runs find the same salt.
    defaults.setValue(key, salt);
    return salt.toStdString();
}

std::string DiagnosticsLog::timeStamp(Date date) {
    // Fractions of a second are cut off towards the earlier second: 09:30:00.900 is written as
    // 09:30:00Z. The Z holds because gmtime_r breaks the time down in UTC.
    const std::time_t seconds = std::chrono::system_clock::to_time_t(
        std::chrono::floor<std::chrono::seconds>(date));
    std::tm parts{};
    ::gmtime_r(&seconds, &parts);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", parts.tm_year + 1900, parts.tm_mon + 1,
                  parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
    return text;
}

std::string DiagnosticsLog::fileName(int64_t number) {
    return number == 0 ? std::string("diagnostics.log") : "diagnostics." + std::to_string(number) + ".log";
}

void DiagnosticsLog::log(std::string_view message, std::span<const std::string> paths, Date date) {
    const std::string stamp = timeStamp(date);
    const std::string cleaned = withoutLineBreaks(message);
    std::vector<std::string> cleanedPaths;
    cleanedPaths.reserve(paths.size());
    for (const std::string& path : paths) {
        // Paths get the same treatment as the message, so a path with a line break in its name
        // still equals its copy inside the cleaned message when both reach the redactor.
        cleanedPaths.push_back(withoutLineBreaks(path));
    }
    std::string fileLine = stamp;
    fileLine += ' ';
    fileLine += redactor_.redactPaths(cleaned, cleanedPaths);
    fileLine += '\n';
    std::string sessionLine = stamp;
    sessionLine += ' ';
    sessionLine += cleaned;

    // Held over both the list and the file, so lines from several threads come in the same order
    // in each.
    const std::scoped_lock guard(lock_);
    session_.push_back(std::move(sessionLine));
    while (session_.size() > sessionLimit) {
        session_.pop_front();
    }
    appendToFile(fileLine);
}

void DiagnosticsLog::logScanSummary(const Tarnwick::ScanResult& result) {
    const auto now = [] { return std::chrono::system_clock::now(); };
    // A scan that left no tree is reported as 0 items. The duration below drops fractions, so 2.9
    // seconds reads "2 s".
    const int32_t items = result.tree ? result.tree->nodeCount() : 0;
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(result.duration).count();
    const std::string summary = std::string("Scan finished (") + (result.completed ? "complete" : "incomplete") +
                                "): " + std::to_string(items) + " items, " + std::to_string(result.issues.size()) +
                                " issues, " + std::to_string(seconds) + " s";
    const std::string rootPath = result.root.path();
    log(summary, std::span(&rootPath, 1), now());
    const std::size_t listed = std::min(result.issues.size(), issuesListed);
    for (std::size_t index = 0; index < listed; ++index) {
        const Tarnwick::ScanIssue& issue = result.issues[index];
        // The path is passed on its own as well as in the text, which tells the redactor which
        // part of the message is a path.
        log("Issue: " + listingErrorText(issue.reason) + " at " + issue.path, std::span(&issue.path, 1), now());
    }
    // With 23 issues, 20 are listed and this line counts the other 3; with exactly 20 it is left
    // out.
    if (result.issues.size() > issuesListed) {
        log("\u2026 and " + std::to_string(result.issues.size() - issuesListed) + " more issues", {}, now());
    }
}

std::vector<std::string> DiagnosticsLog::logFiles() const {
    std::vector<std::string> files;
    // Higher numbers are older, so counting down gives the oldest first: with keep_ at 3,
    // "diagnostics.2.log", "diagnostics.1.log", then "diagnostics.log".
    for (int64_t number = keep_ - 1; number >= 0; --number) {
        std::string path = directory_ + "/" + fileName(number);
        struct stat status {};
        if (::lstat(path.c_str(), &status) == 0) {
            files.push_back(std::move(path));
        }
    }
    return files;
}

std::vector<std::string> DiagnosticsLog::session() const {
    const std::scoped_lock guard(lock_);
    return {session_.begin(), session_.end()};
}

// Must be called with lock_ held: it changes folderFd_ and writesFiles_, and the size check,
// rotation and write have to run as one step among threads.
void DiagnosticsLog::appendToFile(std::string_view line) {
    // Resolving the folder is many system calls: it is done once, not for every line.
    if (!writesFiles_) writesFiles_ = !insideAppFolders_ || Tarnwick::AppDirectories::current().contains(directory_);
    if (!*writesFiles_) {
        return;
    }
    // The folder is held open, opened without following a link, and every file operation is relative to
    // it, so a folder swapped for a link is never written through; a folder removed meanwhile is opened
    // again (and made again when missing). Per line: open, fstat, write, close.
    const std::string current = fileName(0);
    constexpr int fileFlags = O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    int fd = -1;
    // The second attempt is for a folder deleted while its descriptor was held: openat then fails
    // with ENOENT, the stale descriptor is closed, and the next round opens or recreates the
    // folder by path.
    for (int attempt = 0; attempt < 2 && fd < 0; ++attempt) {
        if (folderFd_ < 0) folderFd_ = openLogFolder();
        if (folderFd_ < 0) return;
        // Anything but a regular file in the file's place (a FIFO, a device, a socket, a link) is never
        // opened: opening a device can act on it. O_NONBLOCK and the fstat below cover a swap meanwhile.
        if (!isMissingOrRegular(folderFd_, current)) return;
        fd = ::openat(folderFd_, current.c_str(), fileFlags, 0600);
        if (fd < 0 && errno != ENOENT) return;
        if (fd < 0) {
            ::close(folderFd_);
            folderFd_ = -1;
        }
    }
    if (fd < 0) return;
    std::optional<FileDescriptor> file(std::in_place, fd);
    struct stat status {};
    if (::fstat(file->get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return;
    }
    // A line that fits exactly is still appended: at a limit of 5,000,000, a file of 4,999,950
    // bytes takes 50 more but rotates for 51. An empty file never rotates, so a line longer than
    // the limit is written anyway.
    if (status.st_size > 0 && status.st_size + static_cast<int64_t>(line.size()) > maxBytes_) {
        // Closed first, since an open descriptor would follow the file to its new name; the new
        // current file is opened after the rotation.
        file.reset();
        // A rotation removes and renames over the older files: none of them may be anything but a file.
        for (int64_t number = 0; number < keep_; ++number) {
            if (!isMissingOrRegular(folderFd_, fileName(number))) return;
        }
        rotate(folderFd_);
        file.emplace(::openat(folderFd_, current.c_str(), fileFlags, 0600));
        if (!file->valid() || ::fstat(file->get(), &status) != 0 || !S_ISREG(status.st_mode)) {
            return;
        }
    }
    // One write per line: O_APPEND keeps lines whole when two processes append at once.
    std::size_t written = 0;
    while (written < line.size()) {
        // A write may take only part of the line, so the loop goes on from the first unwritten
        // byte. An interrupted call is repeated; other errors drop the rest.
        const ssize_t count = ::write(file->get(), line.data() + written, line.size() - written);
        if (count <= 0) {
            if (count < 0 && errno == EINTR) {
                continue;
            }
            return;
        }
        written += static_cast<std::size_t>(count);
    }
}

void DiagnosticsLog::rotate(int directoryFd) {
    ::unlinkat(directoryFd, fileName(keep_ - 1).c_str(), 0);
    // From the oldest down, so each target name has just been vacated: with keep_ at 3, number 2
    // is removed, 1 becomes 2, and 0 becomes 1. The other direction would overwrite files still to
    // be moved. Results are ignored because some numbers may not exist yet.
    for (int64_t number = keep_ - 1; number >= 1; --number) {
        ::renameat(directoryFd, fileName(number - 1).c_str(), directoryFd, fileName(number).c_str());
    }
}

std::string listingErrorText(const Tarnwick::ListingError& error) {
    using Kind = Tarnwick::ListingError::Kind;
    switch (error.kind) {
    case Kind::permissionDenied: return "permissionDenied";
    case Kind::notAvailableOffline: return "notAvailableOffline";
    case Kind::vanished: return "vanished";
    case Kind::deviceGone: return "deviceGone";
    case Kind::nameTooLong: return "nameTooLong";
    case Kind::unsupported: return "unsupported";
    case Kind::other: return "other(" + std::to_string(error.errorNumber) + ")";
    }
    // Reached only by a value outside the listed cases; it keeps the error number.
    return "other(" + std::to_string(error.errorNumber) + ")";
}

} // namespace Sondrel
