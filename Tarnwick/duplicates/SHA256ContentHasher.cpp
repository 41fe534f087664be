#include "Tarnwick/duplicates/SHA256ContentHasher.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>
#include <utility>

#include "Tarnwick/cloud/residency/Residency.h"
#include "Tarnwick/platform/DeviceNumber.h"
#include "Tarnwick/support/Sha256.h"

namespace Tarnwick {

namespace {

constexpr int openFlags = O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC;

// The kernel's page-cache census of a byte range (cachestat, Linux 6.5), which the C library of the
// supported systems does not wrap yet. Its number is the same on every architecture of the common
// system-call table.
constexpr long cachestatCall = 451;
struct CachestatRange {
    uint64_t offset;
    uint64_t length;
};
struct Cachestat {
    uint64_t cached;
    uint64_t dirty;
    uint64_t writeback;
    uint64_t evicted;
    uint64_t recentlyEvicted;
};

uint64_t pageBytes() { return uint64_t(::sysconf(_SC_PAGESIZE)); }

// How many of the `pages` pages from `firstPage` on are in the page cache, or nothing where the kernel
// cannot tell. Asks without reading: a read with RWF_NOWAIT starts the disk read of what it does not
// find, and when that read ends at once the probe returns data that was not cached before.
std::optional<uint64_t> pagesInCache(int fd, uint64_t firstPage, uint64_t pages, uint64_t pageSize) {
    CachestatRange range{firstPage * pageSize, pages * pageSize};
    Cachestat census{};
    if (::syscall(cachestatCall, fd, &range, &census, 0) != 0) return std::nullopt;
    return census.cached;
}

// The bytes from `offset` on, up to `length`, that the page cache holds without a gap (whole pages,
// found by halving), or nothing where the kernel cannot tell.
std::optional<size_t> cachedPrefix(int fd, size_t length, off_t offset) {
    const auto pageSize = uint64_t(::sysconf(_SC_PAGESIZE));
    const uint64_t first = uint64_t(offset) / pageSize;
    const uint64_t pages = (uint64_t(offset) + length + pageSize - 1) / pageSize - first;
    const std::optional<uint64_t> all = pagesInCache(fd, first, pages, pageSize);
    if (!all) return std::nullopt;
    if (*all >= pages) return length;
    if (*all == 0) return 0;
    uint64_t low = 0;         // the first `low` pages are cached
    uint64_t high = pages - 1; // the first `high + 1` are not all cached
    while (low < high) {
        const uint64_t middle = (low + high + 1) / 2;
        const std::optional<uint64_t> cached = pagesInCache(fd, first, middle, pageSize);
        if (cached && *cached >= middle) low = middle;
        else high = middle - 1;
    }
    const uint64_t end = (first + low) * pageSize;
    return end <= uint64_t(offset) ? 0 : size_t(std::min<uint64_t>(end - uint64_t(offset), length));
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

bool sameIdentity(const struct stat& status, const FileIdentity& identity) {
    return encodedDevice(status.st_dev) == identity.device && uint64_t(status.st_ino) == identity.inode;
}

bool isRecordedFile(const struct stat& status, const HashTarget& target) {
    return sameIdentity(status, target.identity) && S_ISREG(status.st_mode) && status.st_size >= 0 &&
           uint64_t(status.st_size) == target.dataLength && status.st_mtim.tv_sec == target.modified.seconds &&
           status.st_mtim.tv_nsec == target.modified.nanoseconds;
}

// Whole pages: a read from the disk brought in every page it touched, and the kernel would keep
// the partial pages at the ends of a range.
void dropFromCache(int fd, std::span<const ByteRange> ranges) {
    if (ranges.empty()) return;
    const auto page = uint64_t(::sysconf(_SC_PAGESIZE));
    for (const ByteRange& range : ranges) {
        const uint64_t first = range.offset / page * page;
        const uint64_t end = (range.offset + range.length + page - 1) / page * page;
        ::posix_fadvise(fd, off_t(first), off_t(end - first), POSIX_FADV_DONTNEED);
    }
}

// Starts the disk reads of the ranges after the first, so that a sampled digest waits for its two
// ends together rather than one after the other. Only for a file that the cache did not hold:
// there everything read is dropped afterwards, the pages brought in here included.
void readAheadLaterRanges(int fd, std::span<const ByteRange> ranges) {
    for (const ByteRange& range : ranges.subspan(std::min<size_t>(1, ranges.size())))
        ::posix_fadvise(fd, off_t(range.offset), off_t(range.length), POSIX_FADV_WILLNEED);
}

// Appends a range, merging it with the last one when they touch.
void record(std::vector<ByteRange>& ranges, uint64_t offset, uint64_t length) {
    if (!ranges.empty() && ranges.back().offset + ranges.back().length == offset) {
        ranges.back().length += length;
        return;
    }
    ranges.push_back({offset, length});
}

} // namespace

// The reading of one open file: its digest, its buffer and what it read from the disk.
class SHA256ContentHasher::Reading {
public:
    Reading(const Calls& calls, int fd, uint64_t totalBytes, size_t readBytes, const std::stop_token& stop,
            bool probeCache)
        : calls_(calls), fd_(fd), stop_(stop), probeCache_(probeCache),
          bufferSize_(size_t(std::min<uint64_t>(readBytes, std::max<uint64_t>(totalBytes, 1)))),
          buffer_(std::make_unique_for_overwrite<std::byte[]>(bufferSize_)) {}

    std::expected<void, HashError> read(ByteRange range) {
        uint64_t offset = range.offset;
        const uint64_t end = range.offset + range.length;
        while (offset < end) {
            if (stop_.stop_requested()) return std::unexpected(HashError::cancelled());
            const size_t want = size_t(std::min<uint64_t>(end - offset, bufferSize_));
            bool fromDisk = false;
            const ssize_t got = readBlock(want, offset, fromDisk);
            if (got < 0) {
                if (errno == EINTR) continue;
                if (errno == EDEADLK) return std::unexpected(HashError::notLocal());
                return std::unexpected(HashError::unreadable(errno));
            }
            if (got == 0) return std::unexpected(HashError::unstable()); // ended before its recorded length
            digest_.update(std::span(buffer_.get(), size_t(got)));
            if (fromDisk) record(diskReads_, offset, uint64_t(got));
            offset += uint64_t(got);
        }
        return {};
    }

    ContentDigest finish() {
        const Sha256::Digest bytes = digest_.finish();
        return ContentDigest{std::vector<uint8_t>(bytes.begin(), bytes.end())};
    }

    const std::vector<ByteRange>& diskReads() const { return diskReads_; }

private:
    // Asks the page cache first; only what it does not hold is read from the disk.
    ssize_t readBlock(size_t want, uint64_t offset, bool& fromDisk) {
        if (probeCache_) {
            const ssize_t cached = calls_.readCachedAt(fd_, buffer_.get(), want, off_t(offset));
            if (cached >= 0) return cached;
            if (errno == EAGAIN) {
                fromDisk = true;
            } else if (errno == EOPNOTSUPP || errno == ENOSYS || errno == EINVAL) {
                // The cache cannot be asked here (older kernels refuse the flag with EINVAL): read
                // plainly and leave the cache alone.
                probeCache_ = false;
            } else {
                return cached;
            }
        }
        return calls_.readAt(fd_, buffer_.get(), want, off_t(offset));
    }

    const Calls& calls_;
    int fd_;
    const std::stop_token& stop_;
    bool probeCache_;
    Sha256 digest_;
    size_t bufferSize_;
    std::unique_ptr<std::byte[]> buffer_;
    std::vector<ByteRange> diskReads_;
};

SHA256ContentHasher::Calls SHA256ContentHasher::Calls::system() {
    Calls calls;
    calls.open = [](const char* path, int flags) { return ::open(path, flags); };
    calls.readAt = [](int fd, void* buffer, size_t length, off_t offset) { return ::pread(fd, buffer, length, offset); };
    calls.readCachedAt = [](int fd, void* buffer, size_t length, off_t offset) -> ssize_t {
        if (const std::optional<size_t> cached = cachedPrefix(fd, length, offset)) {
            if (*cached == 0) {
                errno = EAGAIN;
                return -1;
            }
            return ::pread(fd, buffer, *cached, offset);
        }
        // A kernel without the census.
        iovec vector{buffer, length};
        return ::preadv2(fd, &vector, 1, offset, RWF_NOWAIT);
    };
    calls.fileFlags = [](int) { return uint32_t(0); };
    calls.cachedPages = [](int fd, uint64_t first, uint64_t count) {
        return pagesInCache(fd, first, count, pageBytes());
    };
    return calls;
}

SHA256ContentHasher::SHA256ContentHasher(AfterReading afterReading, Calls calls)
    : afterReading(std::move(afterReading)), calls(std::move(calls)) {}

// How one file is read, decided by one census of its pages before the first read.
enum class SHA256ContentHasher::Plan : uint8_t {
    // Every page is cached: plain reads, and nothing of this call to drop afterwards.
    cached,
    // Nothing is cached but what earlier passes read and keep: plain reads with the kernel's
    // read-ahead for a whole file, and the whole file dropped after its last pass.
    uncached,
    // Some pages of others: each block asks the cache first, and only what came from the disk is
    // dropped.
    mixed,
};

SHA256ContentHasher::Plan SHA256ContentHasher::planReading(int fd, uint64_t dataLength, const HashCall& call) const {
    if (!calls.cachedPages) return Plan::mixed;
    const uint64_t page = pageBytes();
    const uint64_t pages = (dataLength + page - 1) / page;
    const std::optional<uint64_t> cached = calls.cachedPages(fd, 0, pages);
    if (!cached) return Plan::mixed;
    if (*cached >= pages) return Plan::cached;
    uint64_t ours = 0;
    for (const ByteRange& range : call.diskReads)
        ours += (range.offset + range.length + page - 1) / page - range.offset / page;
    return *cached == ours ? Plan::uncached : Plan::mixed;
}

std::vector<ByteRange> SHA256ContentHasher::sampledRanges(uint64_t dataLength, int64_t window) {
    const uint64_t w = window >= 2 ? uint64_t(window) : 1;
    // w < dataLength - w rather than 2w < dataLength, which overflows for windows above 2^62.
    if (w <= dataLength && w < dataLength - w) return {{0, w}, {dataLength - w, w}};
    return {{0, dataLength}};
}

ContentHasher::Result SHA256ContentHasher::sampledDigest(const HashTarget& target, int64_t window,
                                                         HashCall& call) const {
    const std::vector<ByteRange> ranges = sampledRanges(target.dataLength, window);
    return digestRanges(target, ranges, call);
}

ContentHasher::Result SHA256ContentHasher::digest(const HashTarget& target, HashCall& call) const {
    const ByteRange whole{0, target.dataLength};
    return digestRanges(target, std::span(&whole, 1), call);
}

int SHA256ContentHasher::openFile(const std::string& path) const {
    const int fd = calls.open(path.c_str(), openFlags | O_NOATIME);
    // O_NOATIME is refused for files of other owners: read those with the access time updated.
    if (fd < 0 && errno == EPERM) return calls.open(path.c_str(), openFlags);
    return fd;
}

std::expected<void, HashError> SHA256ContentHasher::checkOpenFile(int fd, const HashTarget& target) const {
    struct stat status {};
    if (::fstat(fd, &status) != 0) return std::unexpected(HashError::unreadable(errno));
    if (!isRecordedFile(status, target)) return std::unexpected(HashError::unstable());
    if (calls.fileFlags(fd) & datalessFileFlag) return std::unexpected(HashError::notLocal());
    return {};
}

std::expected<void, HashError> SHA256ContentHasher::checkPathAfterReading(int fd, const HashTarget& target) const {
    // A path that names the recorded device and inode names the open file itself, so its status is
    // the open file's status: one lookup proves both that the path still names the file and that the
    // file kept its type, size and modification time while it was read.
    struct stat status {};
    if (::lstat(target.path.c_str(), &status) != 0 || !isRecordedFile(status, target))
        return std::unexpected(HashError::unstable());
    if (calls.fileFlags(fd) & datalessFileFlag) return std::unexpected(HashError::notLocal());
    return {};
}

ContentHasher::Result SHA256ContentHasher::digestRanges(const HashTarget& target, std::span<const ByteRange> ranges,
                                                        HashCall& call) const {
    const Descriptor file(openFile(target.path));
    if (file.get() < 0) {
        if (errno == EDEADLK) return std::unexpected(HashError::notLocal());
        return std::unexpected(HashError::unreadable(errno));
    }
    if (auto checked = checkOpenFile(file.get(), target); !checked) return std::unexpected(checked.error());

    uint64_t total = 0;
    for (const ByteRange& range : ranges) total += range.length;
    const bool wholeFile = total == target.dataLength;
    const Plan plan = total == 0 ? Plan::cached : planReading(file.get(), target.dataLength, call);
    // Read-ahead only where all it brings in is read and then dropped: a whole file that the cache
    // did not hold. Elsewhere it would read, and leave cached, bytes that are never asked for (and
    // a refused cache probe would still start it).
    if (plan == Plan::mixed || (plan == Plan::uncached && !wholeFile))
        ::posix_fadvise(file.get(), 0, 0, POSIX_FADV_RANDOM);
    const size_t readBytes = plan == Plan::cached ? bufferBytes : diskReadBytes;
    Reading reading(calls, file.get(), total, readBytes, call.stop, plan == Plan::mixed);
    if (plan == Plan::uncached) {
        readAheadLaterRanges(file.get(), ranges);
        // Everything read now comes from the disk, read-ahead included.
        if (wholeFile) {
            call.diskReads.assign(1, ByteRange{0, target.dataLength});
        } else {
            for (const ByteRange& range : ranges) record(call.diskReads, range.offset, range.length);
        }
    }
    // Whatever happens next, the file's cache is settled here: kept for a later pass, or dropped.
    auto settle = [&](bool lastPass) {
        if (lastPass) {
            dropFromCache(file.get(), call.diskReads);
            dropFromCache(file.get(), reading.diskReads());
            call.diskReads.clear();
        } else {
            for (const ByteRange& range : reading.diskReads()) record(call.diskReads, range.offset, range.length);
        }
    };
    auto fail = [&](HashError error) -> Result {
        settle(true);
        return std::unexpected(error);
    };

    for (const ByteRange& range : ranges) {
        if (auto done = reading.read(range); !done) return fail(done.error());
    }
    if (afterReading) afterReading(target.path);
    if (auto checked = checkPathAfterReading(file.get(), target); !checked) return fail(checked.error());
    settle(!call.anotherPassMayFollow);
    return reading.finish();
}

void SHA256ContentHasher::releaseCache(const HashTarget& target, std::span<const ByteRange> diskReads) const {
    if (diskReads.empty()) return;
    const Descriptor file(openFile(target.path));
    if (file.get() < 0) return;
    struct stat status {};
    if (::fstat(file.get(), &status) != 0 || !sameIdentity(status, target.identity)) return;
    dropFromCache(file.get(), diskReads);
}

} // namespace Tarnwick
