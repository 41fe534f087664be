/*
 * Checks how the provider turns a file's access time into a last-used date, and when it gives no
 * date at all. The provider is built from two replaceable calls, one that fills a statx structure
 * for a path and one that lists the mounts. Some tests use real files with the real status call,
 * others feed made-up answers for cases a disk cannot easily produce. The mount ID in the status
 * is what ties a file to its mount's options, where noatime means the access time must not be
 * believed. Counting the calls to the mount lookup shows when the table is read again.
 */
#include "Ellesmoor/AccessTimeLastUsedProvider.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Tarnwick/scan/TempFolder.h"

using Ellesmoor::AccessTimeLastUsedProvider;
using Tarnwick::MountInfoEntry;
using TimePoint = std::chrono::system_clock::time_point;

namespace {

// The sum is in nanoseconds and is cast to the clock's own tick, so the expected values have the
// same type and precision as the provider's answers.
TimePoint at(int64_t seconds, int64_t nanoseconds) {
    return TimePoint(std::chrono::duration_cast<TimePoint::duration>(std::chrono::seconds(seconds) +
                                                                     std::chrono::nanoseconds(nanoseconds)));
}

// UTIME_OMIT leaves the modification time alone, and AT_SYMLINK_NOFOLLOW stamps a link itself
// instead of its target. The assertion returns only from this helper: the test is marked failed
// but goes on.
void setAccessTime(const std::string& path, int64_t seconds, long nanoseconds) {
    const struct timespec times[2] = {{seconds, nanoseconds}, {0, UTIME_OMIT}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << errno;
}

// With no mounts listed, none can be noatime, so tests using this do not depend on how the
// machine's temporary folder is mounted.
std::vector<MountInfoEntry> noMounts() { return {}; }

// Keeps the machine's real mount IDs, so the file's own mount is found in the table, and adds the
// option to each entry.
std::vector<MountInfoEntry> everyMountNoAccessTime() {
    std::vector<MountInfoEntry> mounts = Tarnwick::readMountInfo();
    for (MountInfoEntry& mount : mounts) mount.options += ",noatime";
    return mounts;
}

// A status call that answers for any path with the given fields.
AccessTimeLastUsedProvider::StatusCall fakeStatus(uint32_t mask, int64_t seconds, uint32_t nanoseconds,
                                                  uint64_t mountID = 7, int error = 0) {
    // The values are captured by copy, since the returned call outlives this function's
    // parameters. An error is returned as its number and leaves the status untouched.
    return [=](const std::string&, struct statx& status) {
        if (error != 0) return error;
        status.stx_mask = mask;
        status.stx_atime.tv_sec = seconds;
        status.stx_atime.tv_nsec = nanoseconds;
        status.stx_mnt_id = mountID;
        return 0;
    };
}

MountInfoEntry mount(int32_t id, std::string options) {
    MountInfoEntry entry;
    entry.mountID = id;
    entry.options = std::move(options);
    return entry;
}

} // namespace

TEST(AccessTimeLastUsedProvider, AnswersTheAccessTimeSetOnAFileToTheNanosecond) {
    TempFolder folder;
    const std::string file = folder.file("photo.raw", 10);
    setAccessTime(file, 1'600'000'000, 123'456'789);

    // The status call is the real one, so this also covers the way from utimensat through the file
    // system and back.
    const AccessTimeLastUsedProvider provider(AccessTimeLastUsedProvider::systemStatus, noMounts);
    EXPECT_EQ(provider.lastUsed(file), at(1'600'000'000, 123'456'789));
    // Asking is no use: the answer stays the same.
    EXPECT_EQ(provider.lastUsed(file), at(1'600'000'000, 123'456'789));
}

TEST(AccessTimeLastUsedProvider, OnTheRealMountTableAnswersUnlessTheFolderIsMountedNoatime) {
    TempFolder folder;
    const std::string file = folder.file("movie.mkv", 10);
    setAccessTime(file, 1'500'000'000, 5);

    // Works out from the same status and mount table what the provider should say, as the machine
    // running the test may or may not use noatime.
    struct statx status {};
    ASSERT_EQ(AccessTimeLastUsedProvider::systemStatus(file, status), 0);
    bool noAccessTime = false;
    for (const MountInfoEntry& entry : Tarnwick::readMountInfo())
        if (uint64_t(entry.mountID) == status.stx_mnt_id)
            noAccessTime = AccessTimeLastUsedProvider::hasNoAccessTimeOption(entry.options);

    // Made without arguments, so it uses its own default calls rather than replacements.
    const AccessTimeLastUsedProvider provider;
    if (noAccessTime) {
        EXPECT_EQ(provider.lastUsed(file), std::nullopt);
    } else {
        EXPECT_EQ(provider.lastUsed(file), at(1'500'000'000, 5));
    }
}

TEST(AccessTimeLastUsedProvider, AnswersNoDateOnANoatimeMount) {
    TempFolder folder;
    const std::string file = folder.file("old.iso", 10);
    setAccessTime(file, 1'600'000'000, 0);

    // The file does have a valid access time; only the mount's option may suppress it.
    const AccessTimeLastUsedProvider provider(AccessTimeLastUsedProvider::systemStatus, everyMountNoAccessTime);
    EXPECT_EQ(provider.lastUsed(file), std::nullopt);
}

TEST(AccessTimeLastUsedProvider, AnswersNoDateForMissingAndUnreadablePaths) {
    TempFolder folder;
    const AccessTimeLastUsedProvider provider(AccessTimeLastUsedProvider::systemStatus, noMounts);
    EXPECT_EQ(provider.lastUsed(folder / "gone"), std::nullopt);
    EXPECT_EQ(provider.lastUsed(""), std::nullopt);
    EXPECT_EQ(provider.lastUsed(folder.file("plain") + "/below"), std::nullopt); // ENOTDIR

    // The mask claims a valid access time, yet the error must win and no date be given.
    const AccessTimeLastUsedProvider refused(fakeStatus(STATX_ATIME | STATX_MNT_ID, 1, 0, 7, EACCES), noMounts);
    EXPECT_EQ(refused.lastUsed("/anything"), std::nullopt);
}

// The link and its target get different times, so following the link would give 1'000'000'000 and
// fail the comparison.
TEST(AccessTimeLastUsedProvider, ExaminesALinkItselfNeverItsTarget) {
    TempFolder folder;
    const std::string target = folder.file("target", 10);
    setAccessTime(target, 1'000'000'000, 0);
    const std::string link = folder / "link";
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    setAccessTime(link, 1'200'000'000, 42);
    const std::string dangling = folder / "dangling";
    // This link has no target at all; an answer is possible only if the link itself is examined.
    ASSERT_EQ(::symlink("nowhere", dangling.c_str()), 0);
    setAccessTime(dangling, 1'300'000'000, 0);

    const AccessTimeLastUsedProvider provider(AccessTimeLastUsedProvider::systemStatus, noMounts);
    EXPECT_EQ(provider.lastUsed(link), at(1'200'000'000, 42));
    EXPECT_EQ(provider.lastUsed(dangling), at(1'300'000'000, 0));
}

TEST(AccessTimeLastUsedProvider, TakesNamesAsExactBytes) {
    TempFolder folder;
    // The bytes e9 and ff do not form valid UTF-8 here, so any conversion of the name on the way
    // would miss the file.
    const std::string file = folder.file("caf\xe9\xff.jpg", 1);
    setAccessTime(file, 1'400'000'000, 7);
    const AccessTimeLastUsedProvider provider(AccessTimeLastUsedProvider::systemStatus, noMounts);
    EXPECT_EQ(provider.lastUsed(file), at(1'400'000'000, 7));
}

// The mask, not the field's value, decides whether a time exists: a time of 0 with the bit set is
// the epoch, and a plausible time without the bit is no date.
TEST(AccessTimeLastUsedProvider, PassesTimesOnUnchangedOrNotAtAll) {
    struct Case {
        const char* what;
        uint32_t mask;
        int64_t seconds;
        uint32_t nanoseconds;
        std::optional<TimePoint> expected;
    };
    // With 64-bit nanosecond ticks the clock reaches about 9.22 thousand million seconds either
    // side of the epoch. So 4'000'000'000 fits, while 10'000'000'000 would overflow and must give
    // no date. A missing mount ID does not withhold the date.
    const Case cases[] = {
        {"the epoch itself", STATX_ATIME | STATX_MNT_ID, 0, 0, at(0, 0)},
        {"before the epoch", STATX_ATIME | STATX_MNT_ID, -86'400, 1, at(-86'400, 1)},
        {"in the future", STATX_ATIME | STATX_MNT_ID, 4'000'000'000, 999'999'999, at(4'000'000'000, 999'999'999)},
        {"no access time given", STATX_MNT_ID, 1'600'000'000, 0, std::nullopt},
        {"no mount ID given", STATX_ATIME, 1'600'000'000, 0, at(1'600'000'000, 0)},
        {"beyond the clock's range", STATX_ATIME | STATX_MNT_ID, 10'000'000'000, 0, std::nullopt},
        {"before the clock's range", STATX_ATIME | STATX_MNT_ID, -10'000'000'000, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        // The fake status reports mount 7 by default, which the table lists as relatime, so the
        // options never suppress an answer in these cases.
        const AccessTimeLastUsedProvider provider(fakeStatus(c.mask, c.seconds, c.nanoseconds),
                                                  [] { return std::vector{mount(7, "rw,relatime")}; });
        EXPECT_EQ(provider.lastUsed("/file"), c.expected) << c.what;
    }
}

TEST(AccessTimeLastUsedProvider, ReadsOptionsPerMountAndReadsTheTableAgainForAnUnknownMount) {
    int reads = 0;
    std::vector<MountInfoEntry> table{mount(7, "rw,relatime")};
    // Returns a copy of the table as it stands at that moment, so entries pushed later are seen
    // only when the provider reads again.
    const auto lookup = [&] {
        ++reads;
        return table;
    };
    uint64_t mountID = 7;
    const AccessTimeLastUsedProvider provider(
        [&](const std::string&, struct statx& status) {
            status.stx_mask = STATX_ATIME | STATX_MNT_ID;
            status.stx_atime.tv_sec = 100;
            status.stx_mnt_id = mountID;
            return 0;
        },
        lookup);
    // The one read so far is made by the constructor, before any question.
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(provider.lastUsed("/a"), at(100, 0));
    EXPECT_EQ(reads, 1);

    // A mount made later, with noatime: read once more, then known.
    table.push_back(mount(9, "ro,noatime,nosuid"));
    mountID = 9;
    EXPECT_EQ(provider.lastUsed("/b"), std::nullopt);
    EXPECT_EQ(provider.lastUsed("/b"), std::nullopt);
    // Two questions about mount 9 cost one read: the first finds it unknown and reads, the second
    // uses what was learnt.
    EXPECT_EQ(reads, 2);

    // A mount the table never names counts as recording access times, and is not read for again.
    mountID = 11;
    EXPECT_EQ(provider.lastUsed("/c"), at(100, 0));
    EXPECT_EQ(provider.lastUsed("/c"), at(100, 0));
    // One read when made, one for mount 9 and one for mount 11.
    EXPECT_EQ(reads, 3);

    mountID = 7;
    // Going back to the first mount shows that the later reads did not lose what was known about
    // it.
    EXPECT_EQ(provider.lastUsed("/a"), at(100, 0));
    EXPECT_EQ(reads, 3);
}

// An empty list stands for a table that could not be read. Access times are then believed, and
// asking twice about mount 3 must not read the table twice.
TEST(AccessTimeLastUsedProvider, AnUnreadableMountTableCountsNoMountAsNoatime) {
    int reads = 0;
    const AccessTimeLastUsedProvider provider(fakeStatus(STATX_ATIME | STATX_MNT_ID, 5, 0, 3), [&] {
        ++reads;
        return std::vector<MountInfoEntry>{};
    });
    EXPECT_EQ(provider.lastUsed("/x"), at(5, 0));
    EXPECT_EQ(provider.lastUsed("/y"), at(5, 0));
    EXPECT_EQ(reads, 2); // made, then once for the mount it did not know
}

// The option must match as a whole word between commas: "noatimex" contains "noatime" but does not
// count, and "nodiratime" is a different option.
TEST(AccessTimeLastUsedProvider, RecognisesTheNoatimeOption) {
    EXPECT_TRUE(AccessTimeLastUsedProvider::hasNoAccessTimeOption("noatime"));
    EXPECT_TRUE(AccessTimeLastUsedProvider::hasNoAccessTimeOption("rw,noatime"));
    EXPECT_TRUE(AccessTimeLastUsedProvider::hasNoAccessTimeOption("rw,noatime,nosuid"));
    EXPECT_FALSE(AccessTimeLastUsedProvider::hasNoAccessTimeOption(""));
    EXPECT_FALSE(AccessTimeLastUsedProvider::hasNoAccessTimeOption("rw,relatime"));
    EXPECT_FALSE(AccessTimeLastUsedProvider::hasNoAccessTimeOption("rw,nodiratime"));
    EXPECT_FALSE(AccessTimeLastUsedProvider::hasNoAccessTimeOption("rw,noatimex"));
}

// Eight threads share one provider, so its memory of known mounts is read and extended at the same
// time. Wrong answers are counted and checked once the threads have ended.
TEST(AccessTimeLastUsedProvider, ManyThreadsAskAtOnceWhileNewMountsTurnUp) {
    std::atomic<int> reads = 0;
    // Mounts 100..149 exist; the odd ones are noatime. Each path names its mount.
    const auto lookup = [&] {
        ++reads;
        std::vector<MountInfoEntry> mounts;
        for (int32_t id = 100; id < 150; ++id) mounts.push_back(mount(id, id % 2 ? "rw,noatime" : "rw,relatime"));
        return mounts;
    };
    const auto status = [](const std::string& path, struct statx& out) {
        out.stx_mask = STATX_ATIME | STATX_MNT_ID;
        // The path is the mount ID in decimal, and the same number becomes the access time. An
        // answer mixed up between threads therefore shows as a wrong date.
        out.stx_mnt_id = std::stoull(path);
        out.stx_atime.tv_sec = int64_t(out.stx_mnt_id);
        return 0;
    };
    const AccessTimeLastUsedProvider provider(status, lookup);

    std::atomic<int> wrong = 0;
    std::vector<std::jthread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 2000; ++i) {
                // With i = 1 and t = 3 this gives 100 + 10 = 110. As 7 and 60 share no factor, 60
                // turns in a row visit each ID from 100 to 159 once, so each thread meets all the
                // unknown mounts.
                const uint64_t id = 100 + uint64_t((i * 7 + t) % 60); // 150..159 are unknown
                const auto answer = provider.lastUsed(std::to_string(id));
                // An unknown mount counts as recording access times, so 151 expects a date
                // although it is odd.
                const bool noAccessTime = id < 150 && id % 2;
                if (answer != (noAccessTime ? std::nullopt : std::optional(at(int64_t(id), 0)))) ++wrong;
            }
        });
    }
    // Destroying a jthread joins it, so the counts below are read only after all the work is done.
    threads.clear();
    EXPECT_EQ(wrong, 0);
    // One read when made plus ten for the IDs 150 to 159. Threads meeting the same unknown mount
    // together must still share a single read.
    EXPECT_LE(reads, 11); // made, and at most once for each unknown mount
}
