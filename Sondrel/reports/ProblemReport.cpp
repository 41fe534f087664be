/*
 * Gathers the diagnostics logs and a short description into a zip file, and drafts the mail that
 * asks the user to attach it. makeProblemReport() runs the steps in order: name the package,
 * create the target folder, collect the files in memory, compress them in parallel, build the
 * archive in memory, and put the finished bytes in place. Each step that fails returns its error
 * at once. The archive is complete in memory before the target file is touched. Nothing here sends
 * the mail; problemReportMailURL() only builds the link.
 */
#include "Sondrel/reports/ProblemReport.h"

#include <algorithm>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>

#include <zip.h>

#include <QUrlQuery>

#include "Sondrel/reports/BuildInfo.h"
#include "Sondrel/reports/DeflatedEntry.h"
#include "Sondrel/reports/DiagnosticsLog.h"
#include "Tarnwick/platform/FileReplacement.h"

namespace Sondrel {

namespace {

// Must directly follow the failed call, before anything else can change errno.
std::error_code lastError() { return {errno, std::generic_category()}; }

// The bytes of a file, or empty when it cannot be opened or read (it may have been rotated away).
std::string readBytes(const std::string& path) {
    // O_NONBLOCK keeps the open from waiting on a FIFO in the file's place; the regular-file check
    // below then turns it away. A link fails to open and so reads as empty.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        return {};
    }
    std::string bytes;
    struct stat status {};
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
        // Read straight into the string, without zero-filling it first; it grows only if the file grew
        // since fstat.
        std::size_t capacity = std::size_t(status.st_size) + (1 << 16);
        bool failed = false;
        // Each round keeps the bytes already read and fills the rest of the buffer. A 100-byte
        // file gets room for 65,636 bytes: one read returns 100, the next returns 0 and ends both
        // loops. Only a completely filled buffer leads to another round, with twice the capacity.
        for (bool more = true; more && !failed;) {
            const std::size_t kept = bytes.size();
            bytes.resize_and_overwrite(capacity, [&](char* data, std::size_t size) {
                std::size_t filled = kept;
                while (filled < size) {
                    const ssize_t count = ::read(fd, data + filled, size - filled);
                    if (count < 0 && errno == EINTR) continue;
                    if (count < 0) failed = true;
                    if (count <= 0) {
                        more = false;
                        break;
                    }
                    filled += std::size_t(count);
                }
                return filled;
            });
            capacity *= 2;
        }
        // A partly read log is dropped whole, so a read error gives the same empty result as a
        // file that cannot be opened.
        if (failed) bytes.clear();
    }
    ::close(fd);
    return bytes;
}

// Without a slash, rfind gives npos, and adding 1 wraps to 0, so the whole text is returned.
std::string baseName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// Makes each missing folder from the top down and reports the first failure. An existing prefix is
// accepted whatever it is, so the check at the end makes sure the full path is a folder; that
// check follows links, so a link to a folder passes.
std::error_code createFolders(const std::string& path) {
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string prefix = path.substr(0, slash);
        if (!prefix.empty() && ::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) {
            return lastError();
        }
        if (slash == std::string::npos) {
            break;
        }
    }
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        return lastError();
    }
    if (!S_ISDIR(status.st_mode)) {
        return std::make_error_code(std::errc::not_a_directory);
    }
    return {};
}

// Passes on the system's errno where libzip recorded one, such as a full disk; libzip's own error
// codes have no errno and all become io_error.
std::error_code zipError(zip_error_t* error) {
    const int system = zip_error_code_system(error);
    if (zip_error_system_type(error) == ZIP_ET_SYS && system != 0) {
        return {system, std::generic_category()};
    }
    return std::make_error_code(std::errc::io_error);
}

// Discarding frees the archive without writing it, which is what every early return in zipBytes()
// needs.
struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct SourceFree {
    void operator()(zip_source_t* source) const { zip_source_free(source); }
};

// The package holds the user's logs (and, when asked, unredacted paths): unpacked, its entries are the
// user's alone, whatever the unpacking program's umask. Without this libzip records 0777 and 0666.
bool keepPrivate(zip_t* archive, zip_int64_t index, mode_t mode) {
    // For Unix entries the upper 16 bits of the attributes hold the mode: S_IFREG with 0600 is
    // 0x8180, stored as 0x81800000.
    return zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                            zip_uint32_t(mode) << 16) == 0;
}

// Level 6, the usual default (libzip's own is 9, several times slower on logs), each file on a thread of its
// own: the logs are a few megabytes each and deflating dominates the package's time.
std::vector<DeflatedEntry> deflatedInParallel(const std::vector<ProblemReportFile>& files) {
    // Sized up front and never resized, so each worker can write its own element without a lock.
    std::vector<DeflatedEntry> entries(files.size());
    {
        // The threads join at the end of this block, so no worker is still writing when the
        // entries are returned.
        std::vector<std::jthread> workers;
        for (std::size_t index = 1; index < files.size(); ++index) {
            workers.emplace_back([&, index] { entries[index] = DeflatedEntry::deflate(files[index].contents, 6); });
        }
        // The first file is done on the calling thread: four files need three extra threads.
        if (!files.empty()) entries[0] = DeflatedEntry::deflate(files[0].contents, 6);
    }
    return entries;
}

// The whole archive in memory: at most three logs of about 5 MB each plus 500 lines.
std::expected<std::string, std::error_code> zipBytes(const std::string& folder,
                                                     const std::vector<ProblemReportFile>& files) {
    // Declared before the archive and so destroyed after it: the archive's sources point into
    // these entries, also when an early return discards it.
    const std::vector<DeflatedEntry> entries = deflatedInParallel(files);
    if (std::ranges::any_of(entries, &DeflatedEntry::failed)) {
        return std::unexpected(std::make_error_code(std::errc::not_enough_memory));
    }
    zip_error_t error;
    zip_error_init(&error);
    std::unique_ptr<zip_source_t, SourceFree> target(zip_source_buffer_create(nullptr, 0, 0, &error));
    if (!target) {
        return std::unexpected(zipError(&error));
    }
    // The archive takes over one reference when it opens the source. This extra one keeps the
    // buffer alive after zip_close(), so the finished bytes can still be read.
    zip_source_keep(target.get());
    std::unique_ptr<zip_t, ArchiveCloser> archive(zip_open_from_source(target.get(), ZIP_TRUNCATE, &error));
    if (!archive) {
        return std::unexpected(zipError(&error));
    }
    const zip_int64_t folderIndex = zip_dir_add(archive.get(), (folder + "/").c_str(), ZIP_FL_ENC_UTF_8);
    if (folderIndex < 0 || !keepPrivate(archive.get(), folderIndex, S_IFDIR | 0700)) {
        return std::unexpected(zipError(zip_get_error(archive.get())));
    }
    for (std::size_t index = 0; index < files.size(); ++index) {
        zip_source_t* source = entries[index].source(archive.get());
        if (!source) {
            return std::unexpected(zipError(zip_get_error(archive.get())));
        }
        const zip_int64_t added =
            zip_file_add(archive.get(), (folder + "/" + files[index].name).c_str(), source, ZIP_FL_ENC_UTF_8);
        if (added < 0) {
            // libzip takes over the source only when adding succeeds, so after a failure it has to
            // be freed here.
            zip_source_free(source);
            return std::unexpected(zipError(zip_get_error(archive.get())));
        }
        if (!keepPrivate(archive.get(), added, S_IFREG | 0600)) {
            return std::unexpected(zipError(zip_get_error(archive.get())));
        }
    }
    // Here libzip reads the entries and writes the archive to the buffer; adding them only
    // registered their sources. On failure the handle stays open and its owner discards it.
    if (zip_close(archive.get()) < 0) {
        return std::unexpected(zipError(zip_get_error(archive.get())));
    }
    // A successful close has already freed the handle, so its owner must let go without discarding
    // it a second time.
    archive.release();
    if (zip_source_open(target.get()) < 0) {
        return std::unexpected(zipError(zip_source_error(target.get())));
    }
    std::string bytes;
    zip_stat_t status;
    zip_stat_init(&status);
    // The size only saves regrowing the string; if it is not known, the appends below still work.
    if (zip_source_stat(target.get(), &status) == 0 && (status.valid & ZIP_STAT_SIZE)) bytes.reserve(status.size);
    char buffer[1 << 16];
    for (zip_int64_t count; (count = zip_source_read(target.get(), buffer, sizeof buffer)) > 0;) {
        bytes.append(buffer, std::size_t(count));
    }
    zip_source_close(target.get());
    return bytes;
}

} // namespace

std::string problemReportPackageName(std::string_view bundleName, std::chrono::system_clock::time_point date) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(date));
    std::tm parts{};
    ::gmtime_r(&seconds, &parts);
    char stamp[64];
    // The time is written without colons, unlike in the log lines, because this text becomes a
    // file and folder name.
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02dT%02d%02d%02d", parts.tm_year + 1900, parts.tm_mon + 1,
                  parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
    return std::string(bundleName.empty() ? std::string_view("Velorin") : bundleName) + " Diagnostics " + stamp;
}

std::vector<ProblemReportFile> problemReportFiles(const DiagnosticsLog& log, bool includePaths,
                                                  std::string_view bundleName, std::string_view versionText,
                                                  std::string_view systemText) {
    std::vector<ProblemReportFile> files;
    files.push_back({"about.txt", std::string(bundleName) + " " + std::string(versionText) + "\n" +
                                      std::string(systemText) + "\n"});
    for (const std::string& path : log.logFiles()) {
        // Entries take only the last part of the path, so the user's folder names do not end up in
        // the archive's listing.
        files.push_back({baseName(path), readBytes(path)});
    }
    if (includePaths) {
        std::string lines;
        // session() returns a copy, so the log can take new lines from other threads while this
        // text is built.
        for (const std::string& line : log.session()) {
            lines += line;
            lines += '\n';
        }
        files.push_back({"this-session-with-paths.txt", std::move(lines)});
    }
    return files;
}

std::expected<std::string, std::error_code> makeProblemReport(bool includePaths, const DiagnosticsLog& log,
                                                              const std::string& reportsFolder,
                                                              std::string_view bundleName,
                                                              std::string_view versionText,
                                                              std::string_view systemText,
                                                              std::chrono::system_clock::time_point date) {
    const std::string name = problemReportPackageName(bundleName, date);
    // Done before any file is read or compressed, so an unusable folder ends the call early.
    if (const std::error_code error = createFolders(reportsFolder)) {
        return std::unexpected(error);
    }
    const auto bytes = zipBytes(name, problemReportFiles(log, includePaths, bundleName, versionText, systemText));
    if (!bytes) {
        return std::unexpected(bytes.error());
    }
    // The same name serves the zip file and the single folder inside it, so unpacking gives one
    // folder named like the archive.
    const std::string zipPath = reportsFolder + "/" + name + ".zip";
    if (const std::error_code error = Tarnwick::FileReplacement::replace(zipPath, *bytes, 0600)) {
        return std::unexpected(error);
    }
    return zipPath;
}

QString appVersionText() {
    const auto orUnknown = [](const char* value) {
        return *value == '\0' ? QStringLiteral("?") : QString::fromUtf8(value);
    };
    // An empty version is replaced in the same way, so "1.0.0" with no build number gives "1.0.0
    // (?)".
    return orUnknown(BuildInfo::version) + " (" + orUnknown(BuildInfo::buildNumber) + ")";
}

QUrl problemReportMailURL(const QString& bundleName, const QString& zipFileName, const QString& shownWords) {
    QUrlQuery query;
    // The empty lines in the body leave room for the user's description above the request to
    // attach the file.
    query.setQueryItems({
        {QStringLiteral("subject"), bundleName + QStringLiteral(" problem report")},
        {QStringLiteral("body"), QStringLiteral("What happened, and what you expected:\n\n\nPlease attach ") +
                                     zipFileName + QStringLiteral(": ") + shownWords +
                                     QStringLiteral(". The app doesn't send anything itself.")},
    });
    QUrl url(QStringLiteral("mailto:"));
    url.setQuery(query);
    return url;
}

} // namespace Sondrel
