/*
 * Keeps saved scans as files and treats the folder itself as the only record: a root's file name
 * is a hash of its identity key, so save() and load() go straight to it without an index. Once
 * create() has checked and made the folder, save() writes through SavedScanWriter and then calls
 * prune(), which relies on list() to read each candidate's metadata and order them by date. list()
 * and load() delete a file whose content was refused, but through removeIfStill(), so that a newer
 * file under the same name survives.
 */
#include "Tarnwick/store/ScanStore.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "Tarnwick/platform/LeftoverFiles.h"
#include "Tarnwick/store/FileByteSource.h"
#include "Tarnwick/store/SavedScanWriter.h"
#include "Tarnwick/store/ScanFileFormat.h"
#include "Tarnwick/support/Sha256.h"

namespace Tarnwick {

namespace {

std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// Like mkdir -p, new folders private to the user.
bool makeDirectories(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0) return S_ISDIR(status.st_mode);
    // The search starts at 1 to skip the leading slash, which would give an empty prefix. "/a/b"
    // makes "/a", then finds no further slash, so substr() up to npos yields the whole path and
    // the loop ends.
    for (size_t slash = path.find('/', 1); ; slash = path.find('/', slash + 1)) {
        const std::string prefix = path.substr(0, slash);
        if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) break;
    }
    // EEXIST also comes back for a plain file of that name, so only this second look proves that a
    // folder is there.
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Deletes the file at `path` only when it is still the one that was read: a good scan saved over
// it in the meantime stays.
void removeIfStill(const std::string& path, const FileByteSource& read) {
    struct stat status {};
    // lstat() judges the name itself: a symbolic link put there meanwhile fails the regular-file
    // test instead of being followed.
    if (::lstat(path.c_str(), &status) != 0) return;
    if (S_ISREG(status.st_mode) && status.st_dev == read.device() && status.st_ino == read.inode())
        ::unlink(path.c_str());
}

} // namespace

std::expected<ScanStore, ScanStoreError> ScanStore::create(std::string directory, int64_t maxRoots,
                                                           const AppDirectories& folders, SystemLog log,
                                                           FileCalls calls) {
    directory = withoutTrailingSlashes(std::move(directory));
    // Tested before anything is made, so a refused folder leaves no trace on disk.
    if (!folders.contains(directory)) return std::unexpected(ScanStoreError::outsideAppDirectories);
    if (!directory.starts_with('/') || !makeDirectories(directory))
        return std::unexpected(ScanStoreError::cannotCreateDirectory);
    // At least 1 keeps prune() from starting at index 0, where it would delete every listed scan,
    // or from turning a negative number into a huge size_t.
    ScanStore store(std::move(directory), std::max<int64_t>(maxRoots, 1), std::move(log), std::move(calls));
    for (const std::string& name : store.names())
        if (isTemporaryName(name)) LeftoverFiles::removeUnlessInUse(AT_FDCWD, store.pathOf(name).c_str());
    return store;
}

std::string ScanStore::fileName(const ScanRoot& root) {
    // Eight digest bytes give the 16 hex digits. Two roots could share them, which is why load()
    // compares the full identity key afterwards.
    const Sha256::Digest digest = Sha256::digest(root.identityKey());
    return "scan-" + Sha256::hex(std::span(digest).first(8)) + ".dscan";
}

bool ScanStore::isSavedScanName(std::string_view name) {
    return name.starts_with("scan-") && name.ends_with(".dscan");
}

bool ScanStore::isTemporaryName(std::string_view name) { return name.starts_with('.') && name.ends_with(".tmp"); }

// Collects the names before returning, so callers may delete files without disturbing a folder
// read in progress. A folder that cannot be opened gives an empty list.
std::vector<std::string> ScanStore::names() const {
    std::vector<std::string> found;
    struct CloseFolder {
        void operator()(DIR* folder) const { ::closedir(folder); }
    };
    const std::unique_ptr<DIR, CloseFolder> folder(::opendir(directory_.c_str()));
    if (!folder) return found;
    while (const dirent* entry = ::readdir(folder.get())) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") found.emplace_back(name);
    }
    return found;
}

std::expected<void, ScanStore::SaveError> ScanStore::save(const ScanResult& result) const {
    const auto written = SavedScanWriter::save(directory_, fileName(result.root), result, calls_);
    if (!written) return std::unexpected(SaveError{written.error().description});
    // Reached only after a successful write, so a failed save costs no older scan. Ranking goes by
    // scan date, not by time of saving.
    prune();
    return {};
}

bool ScanStore::saveOrLog(const ScanResult& result) const {
    const auto saved = save(result);
    if (!saved) log_.error("Couldn't save a scan: " + saved.error().description);
    return saved.has_value();
}

std::vector<ScanStore::Listed> ScanStore::list() const {
    std::vector<Listed> listed;
    for (const std::string& name : names()) {
        if (!isSavedScanName(name)) continue;
        const std::string path = pathOf(name);
        // Links, FIFOs and anything else that is not a regular file are left alone, and so is a file
        // that cannot be opened now (EMFILE, EACCES): it may well be a good scan.
        auto source = FileByteSource::open(path, calls_);
        if (!source) continue;
        auto header = ScanFileFormat::examineMetadata(*source);
        if (!header) {
            if (header.error() != ScanFileFormat::Refusal::unreadable) removeIfStill(path, *source);
            continue;
        }
        ScanFileFormat::Metadata& meta = header->metadata;
        listed.push_back(Listed{
            SavedScanSummary{std::move(meta.root), meta.scannedAt, meta.completed, meta.total, meta.nodeCount},
            name,
        });
    }
    std::stable_sort(listed.begin(), listed.end(),
                     [](const Listed& a, const Listed& b) { return a.summary.scannedAt > b.summary.scannedAt; });
    return listed;
}

std::vector<SavedScanSummary> ScanStore::summaries() const {
    std::vector<SavedScanSummary> result;
    for (Listed& entry : list()) result.push_back(std::move(entry.summary));
    return result;
}

std::optional<ScanResult> ScanStore::load(const ScanRoot& root) const {
    const std::string path = pathOf(fileName(root));
    auto source = FileByteSource::open(path, calls_);
    if (!source) return std::nullopt;
    auto result = ScanFileFormat::examine(*source);
    if (!result) {
        if (result.error() == ScanFileFormat::Refusal::unreadable) return std::nullopt;
        log_.notice("Discarded an unreadable saved scan");
        removeIfStill(path, *source);
        return std::nullopt;
    }
    // The file may have been replaced by another root's since it was listed, or name a colliding root.
    if (result->root.identityKey() != root.identityKey()) return std::nullopt;
    return std::move(*result);
}

void ScanStore::prune() const {
    const std::vector<Listed> listed = list();
    // With a maximum of 3 and five listed scans, indexes 3 and 4 go, the two oldest. Files that
    // list() skipped neither count towards the maximum nor are deleted here.
    for (size_t i = static_cast<size_t>(maxRoots_); i < listed.size(); ++i) ::unlink(pathOf(listed[i].fileName).c_str());
}

std::expected<void, int> ScanStore::removeAll() const {
    for (const std::string& name : names()) {
        if (isTemporaryName(name)) {
            // Another window's save in progress is left to finish.
            if (const int error = LeftoverFiles::removeUnlessInUse(AT_FDCWD, pathOf(name).c_str()); error != 0)
                return std::unexpected(error);
            continue;
        }
        if (!isSavedScanName(name)) continue;
        // ENOENT counts as success: another thread or process may have removed the file since
        // names() read the folder.
        if (::unlink(pathOf(name).c_str()) != 0 && errno != ENOENT) return std::unexpected(errno);
    }
    return {};
}

} // namespace Tarnwick
