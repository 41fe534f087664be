#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "Tarnwick/duplicates/ContentHasher.h"

namespace Tarnwick {

// The system content hasher: SHA-256 over the file's bytes, read with positioned reads into one
// buffer of at most 256 KiB per call. Every read is bracketed by checks that the file is still the
// regular file the scan recorded (device, inode, type, size, modification time): before, on the open
// file; afterwards, on the file its path names, which must be that same file. Reading leaves the
// page cache as it was: blocks already cached are read from the cache and stay, blocks read from
// the disk are dropped after the file's last pass. Files are opened without updating their access
// time where the system permits, so that reading them does not make them look recently used.
class SHA256ContentHasher final : public ContentHasher {
public:
    using AfterReading = std::function<void(const std::string& path)>;

    // The system calls, replaceable so that tests can interrupt reads or mark files as cloud-only.
    struct Calls {
        // open(2): a descriptor, or -1 with errno.
        std::function<int(const char* path, int flags)> open;
        // pread(2).
        std::function<ssize_t(int fd, void* buffer, size_t length, off_t offset)> readAt;
        // A read answered only from the page cache: bytes up to the first block that is not cached,
        // -1 with EAGAIN when the first is not, -1 with EOPNOTSUPP where the file system cannot tell.
        std::function<ssize_t(int fd, void* buffer, size_t length, off_t offset)> readCachedAt;
        // The file flags of an open file; `datalessFileFlag` marks a cloud-only file. Linux has no
        // such files, so the system's answer is 0.
        std::function<uint32_t(int fd)> fileFlags;
        // How many of `count` pages from page `first` on the page cache holds, or nothing where the
        // kernel cannot tell. Asked once per file, so that a file wholly cached, or holding only what
        // earlier passes read, is read without asking the cache block by block.
        std::function<std::optional<uint64_t>(int fd, uint64_t first, uint64_t count)> cachedPages;

        static Calls system();
    };

    // The largest read, and the buffer: a file that the page cache holds whole is read in steps of
    // 256 KiB. The copy out of the cache then lands in a buffer that stays in the processor's own
    // cache until it is digested; measured on 4 MiB files held by the cache, about a tenth less
    // copying time than 1 MiB steps, more than the extra reads cost.
    static constexpr size_t bufferBytes = 256 << 10;
    // The read from the disk: in steps this size the kernel's read-ahead keeps running ahead of the
    // hashing instead of the reader waiting for each step's own I/O, and the buffer stays in the
    // processor's cache between the copy and the digest. Measured on 4 MiB files read cold by four
    // readers: about a sixth less time and a tenth less CPU than 1 MiB reads.
    static constexpr size_t diskReadBytes = 128 << 10;

    // Does nothing.
    static void defaultAfterReading(const std::string&) {}

    explicit SHA256ContentHasher(AfterReading afterReading = defaultAfterReading, Calls calls = Calls::system());

    using ContentHasher::digest;
    using ContentHasher::sampledDigest;
    Result sampledDigest(const HashTarget& target, int64_t window, HashCall& call) const override;
    Result digest(const HashTarget& target, HashCall& call) const override;
    void releaseCache(const HashTarget& target, std::span<const ByteRange> diskReads) const override;

    // The ranges a sampled digest reads: the two ends, or the whole file.
    static std::vector<ByteRange> sampledRanges(uint64_t dataLength, int64_t window);

    // Checks an open file against the target: HashError::unstable on any difference, notLocal for a
    // cloud-only file, unreadable when fstat fails.
    std::expected<void, HashError> checkOpenFile(int fd, const HashTarget& target) const;
    // The closing check after reading: the path still names the recorded file (device and inode),
    // and that file still has the recorded type, size and modification time. HashError::unstable on
    // any difference or when the path names nothing; notLocal for a file that became cloud-only.
    std::expected<void, HashError> checkPathAfterReading(int fd, const HashTarget& target) const;

    AfterReading afterReading;
    Calls calls;

private:
    class Reading;
    enum class Plan : uint8_t;

    Plan planReading(int fd, uint64_t dataLength, const HashCall& call) const;

    Result digestRanges(const HashTarget& target, std::span<const ByteRange> ranges, HashCall& call) const;
    // Opens read-only without following a final link, without the access time where permitted.
    int openFile(const std::string& path) const;
};

} // namespace Tarnwick
