/*
 * Runs SHA256ContentHasher on real files under /tmp and checks its digests, its errors and what it
 * leaves in the page cache. A test writes a file into a Folder, takes its record with recorded(),
 * and compares the answer with sha() of the bytes that should have been read. Conditions a disk
 * won't produce on demand come in through SHA256ContentHasher::Calls, a set of replaceable system
 * calls, or through a hook that runs once the bytes are read. Such a test starts from
 * Calls::system() and replaces what it needs before it builds the hasher.
 */
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "Tarnwick/cloud/residency/Residency.h"
#include "Tarnwick/duplicates/SHA256ContentHasher.h"
#include "Tarnwick/platform/DeviceNumber.h"
#include "Tarnwick/support/Sha256.h"

using namespace Tarnwick;

namespace {

// A folder under /tmp removed with everything in it when the test ends.
class Folder {
public:
    Folder() {
        std::string pattern = "/tmp/velorin-hash-XXXXXX";
        // mkdtemp writes the real name over the X's in place, so the pattern is a usable path only
        // after this call.
        if (!::mkdtemp(pattern.data())) std::abort();
        path_ = pattern;
    }
    ~Folder() {
        // The overload with an error code reports a failed removal instead of throwing it out of
        // the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

    std::string write(const std::string& name, const std::string& bytes) const {
        const std::string path = *this / name;
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        // A short write aborts too: a file of the wrong length would make later digests differ for
        // a reason that has nothing to do with the hasher.
        if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size())) std::abort();
        ::fsync(fd);
        ::close(fd);
        return path;
    }

private:
    std::string path_;
};

// The target as the scan would record the object at the path now (without following a link).
HashTarget recorded(const std::string& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) std::abort();
    return HashTarget(path, FileIdentity{encodedDevice(status.st_dev), uint64_t(status.st_ino)}, uint64_t(status.st_size),
                      FileTimestamp::narrowing(status.st_mtim.tv_sec, status.st_mtim.tv_nsec));
}

ContentDigest sha(std::string_view bytes) {
    const Sha256::Digest digest = Sha256::digest(bytes);
    return ContentDigest{std::vector<uint8_t>(digest.begin(), digest.end())};
}

std::string randomBytes(size_t length, unsigned seed) {
    // The standard fixes the sequence of this generator, so a seed gives the same bytes on each
    // run and a failure can be repeated.
    std::mt19937_64 generator(seed);
    std::string bytes(length, '\0');
    for (char& byte : bytes) byte = char(generator());
    return bytes;
}

const SHA256ContentHasher hasher;

TEST(ContentHasher, DigestsWholeFilesAndSampledEnds) {
    Folder folder;
    const std::string empty = folder.write("empty", "");
    EXPECT_EQ(hasher.digest(recorded(empty)), sha(""));
    EXPECT_EQ(hasher.sampledDigest(recorded(empty), 65'536), sha(""));

    // Up to twice the window, the sampled digest is the full digest.
    const std::string exact = randomBytes(131'072, 1);
    const std::string exactPath = folder.write("exact", exact);
    EXPECT_EQ(hasher.digest(recorded(exactPath)), sha(exact));
    // 131,072 is exactly twice 65,536, so the two windows meet and leave no byte out.
    EXPECT_EQ(hasher.sampledDigest(recorded(exactPath), 65'536), sha(exact));

    // One byte more: byte 65,536 is not read by the sampled digest.
    std::string longer = randomBytes(131'073, 2);
    const std::string a = folder.write("a", longer);
    // XOR with a value other than zero is sure to change the byte. The first window covers bytes 0
    // to 65,535 and the last one 65,537 to 131,072, so this is the single byte between them.
    longer[65'536] = char(longer[65'536] ^ 0x5A);
    const std::string b = folder.write("b", longer);
    const auto sampledA = hasher.sampledDigest(recorded(a), 65'536);
    ASSERT_TRUE(sampledA.has_value());
    EXPECT_EQ(sampledA, hasher.sampledDigest(recorded(b), 65'536));
    // longer holds the bytes of b by now, but the changed byte is cut out here, so the expected
    // digest fits a as well.
    EXPECT_EQ(sampledA, sha(longer.substr(0, 65'536) + longer.substr(65'537)));
    EXPECT_NE(hasher.digest(recorded(a)), hasher.digest(recorded(b)));
    EXPECT_EQ(hasher.digest(recorded(b)), sha(longer));
}

TEST(ContentHasher, WindowsBelowTwoCountAsOneAndHugeWindowsReadTheWholeFile) {
    Folder folder;
    // With a window of 1 the first and last byte are read, which gives "ac"; 0 and -5 have to give
    // the same.
    const std::string path = folder.write("three", "abc");
    for (const int64_t window : {int64_t(0), int64_t(-5), int64_t(1)})
        EXPECT_EQ(hasher.sampledDigest(recorded(path), window), sha("ac")) << window;
    // Twice 2^62 is 2^63, one more than an int64_t can hold, so a plain doubling of the window
    // would overflow before it is compared with the length.
    EXPECT_EQ(hasher.sampledDigest(recorded(path), int64_t(1) << 62), sha("abc"));
    EXPECT_EQ(hasher.sampledDigest(recorded(path), std::numeric_limits<int64_t>::max()), sha("abc"));
}

TEST(ContentHasher, SampledRangesNeverOverflow) {
    using Ranges = std::vector<ByteRange>;
    const uint64_t most = std::numeric_limits<uint64_t>::max();
    const int64_t largest = std::numeric_limits<int64_t>::max();
    // A range is an offset and a length: bytes 0 to 3 and 6 to 9 are read, bytes 4 and 5 are not.
    EXPECT_EQ(SHA256ContentHasher::sampledRanges(10, 4), (Ranges{{0, 4}, {6, 4}}));
    EXPECT_EQ(SHA256ContentHasher::sampledRanges(8, 4), (Ranges{{0, 8}}));
    // The length is exactly twice the window, so this is still one range, although that double
    // fits only in an unsigned number.
    EXPECT_EQ(SHA256ContentHasher::sampledRanges(uint64_t(1) << 63, int64_t(1) << 62), (Ranges{{0, uint64_t(1) << 63}}));
    // Twice 2^63 - 1 is 2^64 - 2, one less than the length, so two ranges are needed and a single
    // byte between them stays unread.
    EXPECT_EQ(SHA256ContentHasher::sampledRanges(most, largest),
              (Ranges{{0, uint64_t(largest)}, {most - uint64_t(largest), uint64_t(largest)}}));
    EXPECT_EQ(SHA256ContentHasher::sampledRanges(3, largest), (Ranges{{0, 3}}));
}

TEST(ContentHasher, AFileChangedSinceTheScanIsUnstableBeforeAByteIsRead) {
    Folder folder;
    const std::string path = folder.write("f", "contents");
    bool read = false;
    // The hook would set the variable once the file had been read. That it is still false at the
    // end shows that each mismatch ended the call before that point.
    const SHA256ContentHasher watching([&](const std::string&) { read = true; });
    struct Case {
        const char* name;
        void (*change)(HashTarget&);
    };
    const Case cases[] = {
        {"size", [](HashTarget& t) { t.dataLength += 1; }},
        {"seconds", [](HashTarget& t) { t.modified.seconds -= 1; }},
        {"nanoseconds", [](HashTarget& t) { t.modified.nanoseconds = (t.modified.nanoseconds + 1) % 1'000'000'000; }},
        {"inode", [](HashTarget& t) { t.identity.inode += 1; }},
        {"device", [](HashTarget& t) { t.identity.device += 1; }},
    };
    for (const Case& c : cases) {
        // The record is altered and the file left alone, so a single wrong field has to be enough.
        // Each case starts from a fresh record, or the changes would add up.
        HashTarget target = recorded(path);
        c.change(target);
        EXPECT_EQ(watching.digest(target), std::unexpected(HashError::unstable())) << c.name;
        EXPECT_EQ(watching.sampledDigest(target, 1), std::unexpected(HashError::unstable())) << c.name;
    }
    EXPECT_FALSE(read);
}

TEST(ContentHasher, AFileChangedOrReplacedWhileItIsReadIsUnstable) {
    struct Case {
        const char* name;
        void (*change)(const std::string& path);
    };
    const Case cases[] = {
        {"grown",
         [](const std::string& path) {
             FILE* file = std::fopen(path.c_str(), "ab");
             std::fputs("more", file);
             std::fclose(file);
         }},
        {"truncated", [](const std::string& path) { (void)::truncate(path.c_str(), 3); }},
        {"touched",
         [](const std::string& path) {
             // UTIME_OMIT leaves the access time as it is; only the modification time moves.
             const timespec times[2] = {{0, UTIME_OMIT}, {12345, 0}};
             ::utimensat(AT_FDCWD, path.c_str(), times, 0);
         }},
        {"replaced",
         [](const std::string& path) {
             // The new file has the same ten bytes, so neither size nor digest gives it away. The
             // rename puts another inode at the path, while the hasher's open descriptor still
             // leads to the old one.
             const std::string other = path + ".new";
             FILE* file = std::fopen(other.c_str(), "wb");
             std::fputs("same size.", file);
             std::fclose(file);
             std::rename(other.c_str(), path.c_str());
         }},
        // Only one field differs from the record in each of these, so each field is compared.
        {"grown, its time put back",
         [](const std::string& path) {
             struct stat before {};
             ::lstat(path.c_str(), &before);
             FILE* file = std::fopen(path.c_str(), "ab");
             std::fputs("more", file);
             std::fclose(file);
             const timespec times[2] = {{0, UTIME_OMIT}, before.st_mtim};
             ::utimensat(AT_FDCWD, path.c_str(), times, 0);
         }},
        {"replaced by a file of the same size and time",
         [](const std::string& path) {
             struct stat before {};
             ::lstat(path.c_str(), &before);
             const std::string other = path + ".new";
             FILE* file = std::fopen(other.c_str(), "wb");
             std::fputs("same size.", file);
             std::fclose(file);
             const timespec times[2] = {{0, UTIME_OMIT}, before.st_mtim};
             ::utimensat(AT_FDCWD, other.c_str(), times, 0);
             std::rename(other.c_str(), path.c_str());
         }},
        {"replaced by a link to it",
         [](const std::string& path) {
             // The file keeps its inode, size and time under its new name and the link leads to
             // it, so a closing check that followed links would find nothing changed.
             const std::string moved = path + ".moved";
             std::rename(path.c_str(), moved.c_str());
             (void)::symlink(moved.c_str(), path.c_str());
         }},
        {"removed", [](const std::string& path) { ::unlink(path.c_str()); }},
    };
    for (const Case& c : cases) {
        // A fresh folder for each case, because the changes leave extra files, a link or no file
        // at all behind.
        Folder folder;
        const std::string path = folder.write("f", "same size.");
        // The change is made after the bytes are read and before digest() returns, so only a
        // second look at the file can notice it. The record passed to digest() is taken earlier,
        // from the unchanged file.
        const SHA256ContentHasher changing([&](const std::string& read) { c.change(read); });
        EXPECT_EQ(changing.digest(recorded(path)), std::unexpected(HashError::unstable())) << c.name;
    }
}

TEST(ContentHasher, AFileThatEndsEarlyWhileItIsReadIsUnstable) {
    Folder folder;
    const std::string path = folder.write("big", randomBytes(3 << 20, 3));
    SHA256ContentHasher::Calls calls = SHA256ContentHasher::Calls::system();
    auto plainRead = calls.readAt;
    // No read succeeds by way of the cache, so the bytes have to come through readAt, where the
    // file is cut short.
    calls.readCachedAt = [](int, void*, size_t, off_t) -> ssize_t {
        errno = EAGAIN;
        return -1;
    };
    // A descriptor of the test's own, since ftruncate needs one that is open for writing.
    const int writable = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    calls.readAt = [&](int fd, void* buffer, size_t length, off_t offset) {
        // The read at offset 0 sees the whole file. Once it is cut to 1 MiB, a read from there on
        // returns 0 bytes and no error, so the hasher must take the early end itself as the sign
        // of a change.
        if (offset > 0) (void)::ftruncate(writable, 1 << 20); // only the first block is left
        return plainRead(fd, buffer, length, offset);
    };
    const SHA256ContentHasher truncating(SHA256ContentHasher::defaultAfterReading, calls);
    EXPECT_EQ(truncating.digest(recorded(path)), std::unexpected(HashError::unstable()));
    ::close(writable);
}

TEST(ContentHasher, LinksFifosFoldersAndDevicesAreNeverRead) {
    Folder folder;
    const std::string target = folder.write("target", "data");
    const std::string link = folder / "link";
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    HashTarget linkTarget = recorded(target);
    linkTarget.path = link; // the scan saw the file; a link now stands at its path
    // O_NOFOLLOW makes the open itself fail with ELOOP, hence unreadable with that code. The FIFO,
    // the folder and the device below are turned down for what they are and come back as unstable.
    EXPECT_EQ(hasher.digest(linkTarget), std::unexpected(HashError::unreadable(ELOOP)));

    const std::string fifo = folder / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // Nobody has the FIFO open for writing, so an open without O_NONBLOCK would wait here for
    // ever.
    EXPECT_EQ(hasher.digest(recorded(fifo)), std::unexpected(HashError::unstable()));

    const std::string sub = folder / "sub";
    ASSERT_EQ(::mkdir(sub.c_str(), 0755), 0);
    EXPECT_EQ(hasher.digest(recorded(sub)), std::unexpected(HashError::unstable()));

    EXPECT_EQ(hasher.digest(recorded("/dev/null")), std::unexpected(HashError::unstable()));
    // There is nothing to lstat, so the record is made up; the failed open is reported before its
    // fields matter.
    EXPECT_EQ(hasher.digest(HashTarget(folder / "missing", {1, 1}, 0, {})),
              std::unexpected(HashError::unreadable(ENOENT)));
}

TEST(ContentHasher, OpensWithoutTheAccessTimeAndRetriesWhenThatIsRefused) {
    Folder folder;
    const std::string path = folder.write("f", "abc");
    std::vector<int> flags;
    SHA256ContentHasher::Calls calls = SHA256ContentHasher::Calls::system();
    calls.open = [&](const char* name, int given) {
        flags.push_back(given);
        if (given & O_NOATIME) {
            errno = EPERM; // a file of another owner
            return -1;
        }
        return ::open(name, given);
    };
    const SHA256ContentHasher refused(SHA256ContentHasher::defaultAfterReading, calls);
    EXPECT_EQ(refused.digest(recorded(path)), sha("abc"));
    // Both attempts must carry the same flags apart from O_NOATIME. Dropping O_NOFOLLOW or
    // O_NONBLOCK on the second try would let a link be followed or a FIFO block the search.
    const int base = O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC;
    EXPECT_EQ(flags, (std::vector<int>{base | O_NOATIME, base}));

    // Here each open fails, and the code of the failure has to reach the caller unchanged.
    calls.open = [](const char*, int) {
        errno = EACCES;
        return -1;
    };
    const SHA256ContentHasher denied(SHA256ContentHasher::defaultAfterReading, calls);
    EXPECT_EQ(denied.digest(recorded(path)), std::unexpected(HashError::unreadable(EACCES)));
}

TEST(ContentHasher, CloudOnlyFilesAreNotLocalAndNotRead) {
    Folder folder;
    const std::string path = folder.write("f", "abc");
    int reads = 0;
    auto counting = [&](SHA256ContentHasher::Calls calls) {
        // A read attempt would show twice: in the count, and as an EIO error in place of notLocal.
        calls.readAt = [&](int, void*, size_t, off_t) -> ssize_t {
            ++reads;
            errno = EIO;
            return -1;
        };
        // The copied lambda still refers to the same counter, so reads by either route are counted
        // together.
        calls.readCachedAt = calls.readAt;
        return calls;
    };
    SHA256ContentHasher::Calls flagged = counting(SHA256ContentHasher::Calls::system());
    // The flags are asked of an open descriptor, so here the open succeeds and the refusal comes
    // between it and the first read.
    flagged.fileFlags = [](int) { return datalessFileFlag; };
    EXPECT_EQ(SHA256ContentHasher({}, flagged).digest(recorded(path)), std::unexpected(HashError::notLocal()));

    SHA256ContentHasher::Calls refusedOpen = counting(SHA256ContentHasher::Calls::system());
    // EDEADLK is told apart from other codes: it means not local, whether the open reports it or,
    // as further below, a read does. EACCES from an open gives unreadable instead.
    refusedOpen.open = [](const char*, int) {
        errno = EDEADLK;
        return -1;
    };
    EXPECT_EQ(SHA256ContentHasher({}, refusedOpen).digest(recorded(path)), std::unexpected(HashError::notLocal()));
    EXPECT_EQ(reads, 0);

    SHA256ContentHasher::Calls refusedRead = SHA256ContentHasher::Calls::system();
    refusedRead.readAt = refusedRead.readCachedAt = [](int, void*, size_t, off_t) -> ssize_t {
        errno = EDEADLK;
        return -1;
    };
    EXPECT_EQ(SHA256ContentHasher({}, refusedRead).digest(recorded(path)), std::unexpected(HashError::notLocal()));

    // Evicted to the cloud while it was read: the closing check sees it.
    bool evicted = false;
    SHA256ContentHasher::Calls evicting = SHA256ContentHasher::Calls::system();
    // The flags are 0 when the file is opened and turn dataless once the hook has run, so the
    // bytes are read in full and the digest is still withheld.
    evicting.fileFlags = [&](int) { return evicted ? datalessFileFlag : 0u; };
    const SHA256ContentHasher hashing([&](const std::string&) { evicted = true; }, evicting);
    EXPECT_EQ(hashing.digest(recorded(path)), std::unexpected(HashError::notLocal()));
}

TEST(ContentHasher, InterruptedReadsAreRepeatedAndUnprobeableCachesReadPlainly) {
    Folder folder;
    const std::string bytes = randomBytes(3 << 20, 4);
    const std::string path = folder.write("f", bytes);
    int interruptions = 0;
    SHA256ContentHasher::Calls calls = SHA256ContentHasher::Calls::system();
    // A kernel that cannot count cached pages: every block asks the cache.
    calls.cachedPages = [](int, uint64_t, uint64_t) { return std::optional<uint64_t>(); };
    auto plainRead = calls.readAt;
    calls.readCachedAt = [&](int fd, void* buffer, size_t length, off_t offset) -> ssize_t {
        // Calls 0, 2, 4 and so on are interrupted and the ones between succeed, so each successful
        // read is preceded by one that must be repeated at the same offset.
        if (interruptions++ % 2 == 0) {
            errno = EINTR;
            return -1;
        }
        return plainRead(fd, buffer, length, offset);
    };
    EXPECT_EQ(SHA256ContentHasher({}, calls).digest(recorded(path)), sha(bytes));
    // At least three successful reads, each after one interruption, make six calls.
    EXPECT_GE(interruptions, 6);

    int plainReads = 0;
    // The cached read is not supported at all now, and the hasher has to go on with plain reads
    // instead of failing.
    calls.readCachedAt = [](int, void*, size_t, off_t) -> ssize_t {
        errno = EOPNOTSUPP;
        return -1;
    };
    calls.readAt = [&](int fd, void* buffer, size_t length, off_t offset) -> ssize_t {
        ++plainReads;
        if (plainReads == 1) {
            errno = EINTR;
            return -1;
        }
        return plainRead(fd, buffer, length, offset);
    };
    HashCall call;
    call.anotherPassMayFollow = true;
    EXPECT_EQ(SHA256ContentHasher({}, calls).digest(recorded(path), call), sha(bytes));
    // One call for each disk step of the 3 MiB, plus one for the EINTR.
    EXPECT_EQ(plainReads, 1 + int(bytes.size() / SHA256ContentHasher::diskReadBytes)); // the interrupted one repeated
    EXPECT_TRUE(call.diskReads.empty()); // read plainly: nothing to drop afterwards
}

TEST(ContentHasher, ReadsFromTheDiskInSmallerStepsThanFromTheCache) {
    Folder folder;
    const std::string bytes = randomBytes(3 << 20, 6);
    const std::string path = folder.write("f", bytes);
    struct Case {
        const char* name;
        bool cached;
        size_t step;
    };
    const Case cases[] = {
        {"held whole by the cache", true, SHA256ContentHasher::bufferBytes},
        {"not cached", false, SHA256ContentHasher::diskReadBytes},
    };
    for (const Case& c : cases) {
        SHA256ContentHasher::Calls calls = SHA256ContentHasher::Calls::system();
        // Claiming that all the pages asked about are cached, or none, selects the step without
        // depending on what the real cache holds.
        calls.cachedPages = [&](int, uint64_t, uint64_t count) { return std::optional<uint64_t>(c.cached ? count : 0); };
        std::vector<size_t> lengths;
        calls.readAt = [&](int fd, void* buffer, size_t length, off_t offset) {
            lengths.push_back(length);
            return ::pread(fd, buffer, length, offset);
        };
        EXPECT_EQ(SHA256ContentHasher({}, calls).digest(recorded(path)), sha(bytes)) << c.name;
        // The step divides 3 MiB evenly, so all reads have full length. A further read to look for
        // the end of the file would make the list too long.
        EXPECT_EQ(lengths, std::vector<size_t>(bytes.size() / c.step, c.step)) << c.name;
    }
}

TEST(ContentHasher, ACancelledSearchStopsBeforeTheFirstRead) {
    Folder folder;
    const std::string path = folder.write("f", "abc");
    const std::string empty = folder.write("empty", "");
    std::stop_source stop;
    // The stop is requested before the calls, so the token is already set when they begin. A file
    // with bytes to read must notice it; the empty one never gets to a read and still has its
    // digest.
    stop.request_stop();
    EXPECT_EQ(hasher.digest(recorded(path), stop.get_token()), std::unexpected(HashError::cancelled()));
    EXPECT_EQ(hasher.sampledDigest(recorded(path), 1, stop.get_token()), std::unexpected(HashError::cancelled()));
    EXPECT_EQ(hasher.digest(recorded(empty), stop.get_token()), sha("")); // nothing to read
}

// Pages of the file in the page cache, seen through a mapping of the test's own.
size_t residentPages(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat status {};
    ::fstat(fd, &status);
    // Mapping a file does not load its pages, whereas reading it would change the very number to
    // be counted. The file must not be empty, since mmap refuses a length of 0.
    void* mapping = ::mmap(nullptr, size_t(status.st_size), PROT_READ, MAP_SHARED, fd, 0);
    ::close(fd);
    const size_t page = size_t(::sysconf(_SC_PAGESIZE));
    // One byte of answer for each page, rounded up so that a partly filled last page has its own.
    std::vector<unsigned char> resident((size_t(status.st_size) + page - 1) / page);
    ::mincore(mapping, size_t(status.st_size), resident.data());
    ::munmap(mapping, size_t(status.st_size));
    size_t count = 0;
    // Only the lowest bit of a mincore byte has a defined meaning; the others must be masked off.
    for (const unsigned char flag : resident) count += flag & 1;
    return count;
}

void evict(const std::string& path) {
    // Only pages already written to the disk can be dropped, so the data is synced before the
    // advice is given. A length of 0 there means up to the end of the file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

void warm(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    std::vector<char> buffer(1 << 20);
    // The bytes are thrown away; reading is what fills the cache. The loop ends when pread returns
    // 0 at the end of the file.
    for (off_t offset = 0; ::pread(fd, buffer.data(), buffer.size(), offset) > 0; offset += off_t(buffer.size())) {
    }
    ::close(fd);
}

TEST(ContentHasher, ReadingLeavesThePageCacheAsItWas) {
    Folder folder;
    // The odd 12,345 bytes keep the length from being a whole number of blocks or pages, so the
    // short tail has to be dropped as well.
    const size_t length = 3 * 1024 * 1024 + 12'345;
    const std::string path = folder.write("f", randomBytes(length, 5));
    const size_t pages = (length + size_t(::sysconf(_SC_PAGESIZE)) - 1) / size_t(::sysconf(_SC_PAGESIZE));
    evict(path);
    // A file system such as tmpfs keeps its data in the page cache itself, so nothing can be
    // evicted and the cold checks below would say nothing about the hasher.
    if (residentPages(path) != 0) GTEST_SKIP() << "this file system keeps its pages cached";

    // Cold: nothing is left behind, in one pass or two, the far end read ahead included.
    ASSERT_TRUE(hasher.digest(recorded(path)).has_value());
    EXPECT_EQ(residentPages(path), 0u);
    ASSERT_TRUE(hasher.sampledDigest(recorded(path), 65'536).has_value());
    EXPECT_EQ(residentPages(path), 0u);
    HashCall first;
    first.anotherPassMayFollow = true;
    ASSERT_TRUE(hasher.sampledDigest(recorded(path), 65'536, first).has_value());
    EXPECT_GT(residentPages(path), 0u); // kept for the full pass
    // One entry for each sampled range, the start and the end of the file.
    EXPECT_EQ(first.diskReads.size(), 2u);
    // The full pass is handed the disk reads of the first one, so that it can give back those
    // pages along with its own; the list is empty when it is done.
    HashCall last{{}, false, first.diskReads};
    ASSERT_TRUE(hasher.digest(recorded(path), last).has_value());
    EXPECT_EQ(residentPages(path), 0u);
    EXPECT_TRUE(last.diskReads.empty());

    // A file that no later pass reads gives its pages back through releaseCache.
    HashCall only;
    only.anotherPassMayFollow = true;
    ASSERT_TRUE(hasher.sampledDigest(recorded(path), 65'536, only).has_value());
    hasher.releaseCache(recorded(path), only.diskReads);
    EXPECT_EQ(residentPages(path), 0u);

    // Warm: everything stays.
    warm(path);
    // An assertion, because the rest compares against a fully cached file and means nothing
    // without one.
    ASSERT_EQ(residentPages(path), pages);
    ASSERT_TRUE(hasher.digest(recorded(path)).has_value());
    EXPECT_EQ(residentPages(path), pages);
    HashCall warmFirst;
    warmFirst.anotherPassMayFollow = true;
    ASSERT_TRUE(hasher.sampledDigest(recorded(path), 65'536, warmFirst).has_value());
    // All bytes came from the cache, so there are no pages of the hasher's own to give back later.
    EXPECT_TRUE(warmFirst.diskReads.empty());
    EXPECT_EQ(residentPages(path), pages);
}

} // namespace
