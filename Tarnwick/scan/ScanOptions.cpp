/*
 * Gives a scan its default settings and reads single items of the file system into entries. The
 * constructor takes only the scope and chooses the rest, with this file's own functions as guard
 * installer and path reader. Both path readers go through one routine and differ only in whether a
 * link at the end of the path is followed.
 */
#include "Tarnwick/scan/ScanOptions.h"

#include <sched.h>
#include <sys/stat.h>

#include <thread>

#include "Tarnwick/classify/CategoryClassifier.h"
#include "Tarnwick/platform/DeviceNumber.h"
#include "Tarnwick/scan/SystemMountTable.h"
#include "Tarnwick/scan/UnclassifiedEntryClassifier.h"

namespace Tarnwick {

namespace {

// The shared classifier, or, when its data files cannot be loaded, one that leaves every file in
// `other`: a scan still runs.
std::shared_ptr<const EntryClassifier> defaultClassifier() {
    if (auto shared = CategoryClassifier::shared()) return shared;
    return std::make_shared<UnclassifiedEntryClassifier>();
}

// The processors this process may run on (a container or a CPU set may allow fewer than the
// machine has).
int64_t activeProcessorCount() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    // The call fails when the kernel's mask is larger than cpu_set_t; the fallback may report 0
    // for unknown, so the result is at least 1.
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0) return CPU_COUNT(&allowed);
    const unsigned count = std::thread::hardware_concurrency();
    return count == 0 ? 1 : int64_t(count);
}

// Trailing slashes are skipped first: "/a/b//" ends after 4 characters, the slash before that is
// at 2, and "b" is left. An empty path gives an empty name.
std::string lastPiece(const std::string& path) {
    if (path == "/") return "/";
    size_t end = path.size();
    while (end > 0 && path[end - 1] == '/') --end;
    size_t start = path.rfind('/', end == 0 ? 0 : end - 1);
    start = start == std::string::npos ? 0 : start + 1;
    return start >= end ? std::string() : path.substr(start, end - start);
}

EntryKind kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return EntryKind::directory;
    if (S_ISREG(mode)) return EntryKind::file;
    if (S_ISLNK(mode)) return EntryKind::symlink;
    return EntryKind::special;
}

} // namespace

ScanOptions::ScanOptions(ScanScope scope)
    : scope(std::move(scope)), workerCount(activeProcessorCount()), packageDetector(PackageDetector::fromResource()),
      classifier(defaultClassifier()), mounts(std::make_shared<SystemMountTable>()),
      installGuard(defaultInstallGuard), statPath(defaultStatPath) {}

std::expected<void, MaterializationGuardError> ScanOptions::defaultInstallGuard() {
    return MaterializationGuard::install();
}

std::optional<RawEntry> ScanOptions::defaultStatPath(const std::string& path) { return examined(path, false); }

std::optional<RawEntry> ScanOptions::followedStatPath(const std::string& path) { return examined(path, true); }

// Any failure gives nullopt, including a dangling link when followed. A followed link keeps its
// own name but takes its target's kind, sizes and identity.
std::optional<RawEntry> ScanOptions::examined(const std::string& path, bool followLink) {
    struct stat status {};
    if ((followLink ? ::stat(path.c_str(), &status) : ::lstat(path.c_str(), &status)) != 0) return std::nullopt;
    RawEntry entry;
    entry.name = lastPiece(path);
    entry.kind = kindOf(status.st_mode);
    const uint64_t size = entry.kind != EntryKind::directory && status.st_size > 0 ? uint64_t(status.st_size) : 0;
    entry.logicalSize = size;
    entry.dataLength = size;
    // st_blocks counts units of 512 bytes whatever the file system's block size, so 8 blocks are
    // 4096 bytes.
    entry.allocatedSize = status.st_blocks > 0 ? uint64_t(status.st_blocks) * 512 : 0;
    entry.identity = FileIdentity{encodedDevice(status.st_dev), uint64_t(status.st_ino)};
    entry.linkCount = uint32_t(status.st_nlink);
    entry.modified = FileTimestamp::narrowing(status.st_mtim.tv_sec, status.st_mtim.tv_nsec);
    // Linux has no dataless files; every examined item is local.
    entry.residency = Residency::local;
    return entry;
}

} // namespace Tarnwick
