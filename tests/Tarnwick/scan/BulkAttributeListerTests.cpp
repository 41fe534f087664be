/*
 * BulkAttributeLister reads a folder by opening it and repeating a bulk read until that answers 0,
 * and these tests script the answers. A Batch holds record bytes or an error number, and FakeCalls
 * hands out one batch per call while logging the opens and clone queries. Opens yield real
 * descriptors, so status calls for attributes a record lacks reach files the test has made. The
 * expectations cover the entries and their order, the meaning given to error numbers, the repairs,
 * and the closing of descriptors.
 */
#include <cerrno>
#include <deque>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "RecordBuilder.h"
#include "TempFolder.h"
#include "Tarnwick/platform/DeviceNumber.h"
#include "Tarnwick/scan/BulkAttributeLister.h"

using Tarnwick::BulkAttributeLister;
using Tarnwick::EntryKind;
using Tarnwick::FinalLink;
using Tarnwick::ListedEntry;
using Tarnwick::ListingCalls;
using Tarnwick::ListingError;
using Tarnwick::RawEntry;
using Tarnwick::Residency;
using Layout = Tarnwick::BulkAttributeLayout;

namespace {

// One answer of the fake bulk read: records, or a failure with an error number.
struct Batch {
    std::vector<std::vector<std::byte>> records;
    // 0 means that the call succeeds; any other value makes it fail with that number and leaves
    // the records unused.
    int error = 0;
    std::optional<int32_t> count{}; // the count the call claims, when not the number of records

    static Batch of(std::vector<RecordBuilder> builders) {
        Batch batch;
        for (const auto& builder : builders) batch.records.push_back(builder.bytes());
        return batch;
    }
    static Batch failing(int error) { return Batch{{}, error}; }
};

// Fake calls: `open` opens a real folder whatever the path, so the lister's own status calls on
// the descriptor work; `bulk` answers from a script, then 0.
struct FakeCalls {
    std::string folder{};
    // Batches are taken from the front, one per bulk call, and an empty script means the end of
    // the folder.
    std::deque<Batch> script{};
    std::vector<std::pair<std::string, int>> opened{}; // path and flags of each open
    // Each descriptor handed out, including a -1 from a failed open, kept for allClosed.
    std::vector<int> descriptors{};
    int bulkCalls = 0;
    std::vector<std::string> cloneQueries{};
    std::optional<uint64_t> cloneAnswer{};

    // The functions refer back to this object, so it must outlive the lister that gets them and
    // must not be moved meanwhile.
    ListingCalls calls() {
        return ListingCalls{
            .open =
                [this](const std::string& path, int32_t flags) {
                    opened.emplace_back(path, flags);
                    // The flags asked for are only logged. The real open uses fixed ones, so a
                    // test can ask for any path, even one that does not exist.
                    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
                    descriptors.push_back(fd);
                    return fd;
                },
            .bulk =
                [this](int32_t, const Tarnwick::AttributeRequest& request, void* buffer, size_t size, uint64_t options) {
                    ++bulkCalls;
                    EXPECT_EQ(request, Layout::listingRequest);
                    EXPECT_EQ(options, 0x29u);
                    // A real bulk read also answers 0 once no entries are left, which is what ends
                    // the lister's loop.
                    if (script.empty()) return 0;
                    Batch batch = std::move(script.front());
                    script.pop_front();
                    if (batch.error != 0) {
                        // errno is set right before returning, so that no other call can overwrite
                        // it before the lister reads it.
                        errno = batch.error;
                        return -1;
                    }
                    size_t position = 0;
                    for (const auto& record : batch.records) {
                        // A record is copied whole or not at all, so nothing is written past the
                        // size the lister gave.
                        if (position + record.size() > size) break;
                        std::memcpy(static_cast<std::byte*>(buffer) + position, record.data(), record.size());
                        position += record.size();
                    }
                    // Whatever earlier listings left in the buffer must not decide what an
                    // overstated count reads.
                    std::memset(static_cast<std::byte*>(buffer) + position, 0, size - position);
                    // An overriding count goes out as it is, even when it promises more records
                    // than were copied.
                    return batch.count.value_or(static_cast<int32_t>(batch.records.size()));
                },
            .fullCloneID =
                [this](int32_t, const std::string& name) {
                    cloneQueries.push_back(name);
                    return cloneAnswer;
                },
        };
    }

    // Asking for the flags of a closed descriptor fails, so any success means one was left open.
    // Numbers are reused by later opens, so this has to be asked before the test opens anything
    // else.
    bool allClosed() const {
        for (int fd : descriptors)
            if (fd >= 0 && ::fcntl(fd, F_GETFD) != -1) return false;
        return true;
    }
};

// Failed entries are listed by name along with the raw ones, so a single comparison checks both
// order and completeness.
std::vector<std::string> namesOf(const std::vector<ListedEntry>& entries) {
    std::vector<std::string> names;
    for (const auto& entry : entries) names.push_back(entry.raw() ? entry.raw()->name : entry.failure()->name);
    return names;
}

// A symbolic link is described itself, not its target. On failure the test is marked as failed,
// but the caller still gets an all-zero status.
struct stat statusOf(const std::string& path) {
    struct stat status{};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return status;
}

} // namespace

TEST(BulkAttributeLister, AnEmptyFolderListsNothingAndClosesItsDescriptor) {
    TempFolder temp;
    FakeCalls fake{.folder = temp.path()};
    const BulkAttributeLister lister(4096, fake.calls());
    const auto listing = lister.list("/anywhere", FinalLink::follow);
    ASSERT_TRUE(listing.has_value());
    EXPECT_TRUE(listing->empty());
    // The first answer is already 0, so a second call would be needless.
    EXPECT_EQ(fake.bulkCalls, 1);
    EXPECT_TRUE(fake.allClosed());
}

TEST(BulkAttributeLister, GathersBatchesInOrder) {
    TempFolder temp;
    std::vector<std::byte> zeroLength = RecordBuilder::file("lost").bytes();
    // The first four bytes of a record are its length, and a length of 0 gives no way to find the
    // next record.
    std::fill_n(zeroLength.begin(), 4, std::byte{0});
    Batch second = Batch::of({RecordBuilder::file("c")});
    second.records.push_back(zeroLength);
    // This record is intact but lies behind the one without a length, so it cannot be reached.
    second.records.push_back(RecordBuilder::file("never").bytes());
    FakeCalls fake{.folder = temp.path(),
                   .script = {Batch::of({RecordBuilder::file("a"), RecordBuilder::directory("b")}), second,
                              Batch::of({RecordBuilder::file("d")})}};
    const auto listing = BulkAttributeLister(4096, fake.calls()).list("/x", FinalLink::follow);
    ASSERT_TRUE(listing.has_value());
    EXPECT_EQ(namesOf(*listing), (std::vector<std::string>{"a", "b", "c", "?", "d"}));
    // The unreadable rest of a batch turns into one failed entry with an unknown name, which tells
    // the reader that something is missing. The listing goes on with the next batch, hence the "d"
    // after it.
    EXPECT_EQ((*listing)[3], ListedEntry::failed("?", ListingError::other(EBADMSG)));
    // Three batches and the final 0 make four calls.
    EXPECT_EQ(fake.bulkCalls, 4);
}

TEST(BulkAttributeLister, ACountBeyondWhatTheBufferHoldsEndsTheBatch) {
    TempFolder temp;
    Batch claimingTooMuch = Batch::of({RecordBuilder::file("a"), RecordBuilder::directory("b")});
    // The fake zeroes the buffer behind the two real records, so the third one claimed has length
    // 0. That ends the batch with a single "?" where a loop trusting the count would run on a
    // billion times.
    claimingTooMuch.count = 1'000'000'000;
    FakeCalls fake{.folder = temp.path(), .script = {claimingTooMuch, Batch::of({RecordBuilder::file("c")})}};
    const auto listing = BulkAttributeLister(4096, fake.calls()).list("/x", FinalLink::follow);
    ASSERT_TRUE(listing.has_value());
    EXPECT_EQ(namesOf(*listing), (std::vector<std::string>{"a", "b", "?", "c"}));
    EXPECT_EQ((*listing)[2], ListedEntry::failed("?", ListingError::other(EBADMSG)));
}

// A worker lists folder after folder into one ListedEntries: a short folder after a long one must
// come out exactly as if listed into new room, with nothing of the long one left in it.
TEST(BulkAttributeLister, ListingIntoEarlierRoomLeavesNothingOfTheEarlierFolder) {
    TempFolder temp;
    // A name this long does not fit inside a string object and needs memory of its own, unlike the
    // one-letter names that later take its place.
    RecordBuilder sharedFile = RecordBuilder::file("a-name-too-long-for-a-short-string.txt");
    sharedFile.extendedFlags = Layout::extendedFlagMayShareBlocks;
    // The missing flags force a status call on this name, so the file has to exist in the listed
    // folder.
    sharedFile.returnedCommon &= ~Layout::commonFlags; // repaired: flags missing
    ::close(::open((temp / sharedFile.name).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    RecordBuilder unreadable = RecordBuilder::file("unreadable");
    unreadable.error = EACCES;
    RecordBuilder folder = RecordBuilder::directory("folder");
    folder.mountStatus = Layout::mountStatusMountPoint;
    Batch longFolder = Batch::of({sharedFile, folder, unreadable, RecordBuilder::file("x")});
    Batch shortFolder = Batch::of({RecordBuilder::file("b"), unreadable, RecordBuilder::directory("c")});

    // Plays a script into the given room, or into new room when there is none, and returns a copy,
    // so that the results can be compared after the room is used again.
    const auto listed = [&](std::deque<Batch> script, Tarnwick::ListedEntries* room) {
        FakeCalls fake{.folder = temp.path(), .script = std::move(script)};
        // The same answer in each run, so a clone identity left over from an earlier entry shows
        // up as a difference between reused and fresh.
        fake.cloneAnswer = 0xC10E;
        const BulkAttributeLister lister(4096, fake.calls());
        if (!room) return *lister.list(temp.path(), FinalLink::follow);
        if (!lister.listInto(temp.path(), FinalLink::follow, *room)) {
            // A failure halfway through must not leave behind the entries read before it.
            EXPECT_TRUE(room->empty());
        }
        return std::vector<ListedEntry>(room->begin(), room->end());
    };
    const struct {
        const char* what;
        std::deque<Batch> first;
        std::deque<Batch> second;
    } cases[] = {
        {"short after long", {longFolder}, {shortFolder}},
        {"long after short", {shortFolder}, {longFolder}},
        {"long in two batches after long", {longFolder}, {shortFolder, longFolder}},
        {"empty after long", {longFolder}, {}},
        {"short after a failure", {longFolder, Batch::failing(EIO)}, {shortFolder}},
    };
    for (const auto& c : cases) {
        Tarnwick::ListedEntries room;
        // This result is ignored: the first listing only serves to fill the room with something to
        // leave behind.
        listed(c.first, &room);
        const std::vector<ListedEntry> reused = listed(c.second, &room);
        // The same script into new room gives the expected value, so the cases need no list of
        // entries of their own.
        const std::vector<ListedEntry> fresh = listed(c.second, nullptr);
        EXPECT_EQ(reused, fresh) << c.what;
        EXPECT_EQ(namesOf(reused), namesOf(fresh)) << c.what; // the exact bytes, too
        EXPECT_EQ(room.size(), fresh.size()) << c.what;
    }
}

// Both ENOTSUP and EINVAL become unsupported, the one answer on which AdaptiveLister turns to its
// fallback. An error without a meaning of its own keeps its number, as EBADF does.
TEST(BulkAttributeLister, MapsBulkReadFailures) {
    const struct {
        std::deque<Batch> script;
        ListingError expected;
    } cases[] = {
        {{Batch::failing(ENOTSUP)}, ListingError::unsupported()},
        {{Batch::failing(EINVAL)}, ListingError::unsupported()},
        // Entries of earlier batches are dropped.
        {{Batch::of({RecordBuilder::file("a")}), Batch::failing(ENOTSUP)}, ListingError::unsupported()},
        {{Batch::failing(EIO)}, ListingError::deviceGone()},
        {{Batch::failing(EACCES)}, ListingError::permissionDenied()},
        {{Batch::failing(EBADF)}, ListingError::other(EBADF)},
    };
    for (const auto& c : cases) {
        TempFolder temp;
        // The script is copied because playing it uses it up.
        FakeCalls fake{.folder = temp.path(), .script = c.script};
        const auto listing = BulkAttributeLister(4096, fake.calls()).list("/x", FinalLink::follow);
        ASSERT_FALSE(listing.has_value());
        EXPECT_EQ(listing.error(), c.expected);
        // The folder was already open when the read failed, so this path has to close it as well.
        EXPECT_TRUE(fake.allClosed());
    }
}

TEST(BulkAttributeLister, RetriesEightInterruptionsButNotNine) {
    // Eight interruptions are retried and the ninth attempt delivers the entry. With nine the
    // lister gives up and reports EINTR, so a call that keeps being interrupted cannot hold it
    // forever.
    for (const int interruptions : {8, 9}) {
        TempFolder temp;
        FakeCalls fake{.folder = temp.path()};
        for (int i = 0; i < interruptions; ++i) fake.script.push_back(Batch::failing(EINTR));
        fake.script.push_back(Batch::of({RecordBuilder::file("a")}));
        const auto listing = BulkAttributeLister(4096, fake.calls()).list("/x", FinalLink::follow);
        if (interruptions == 8) {
            ASSERT_TRUE(listing.has_value());
            EXPECT_EQ(namesOf(*listing), std::vector<std::string>{"a"});
        } else {
            ASSERT_FALSE(listing.has_value());
            EXPECT_EQ(listing.error(), ListingError::other(EINTR));
        }
    }
}

TEST(BulkAttributeLister, RepairsMissingAttributesWithOneStatusCall) {
    TempFolder temp;
    const std::string filePath = temp.file("f", 5000);
    ::link(filePath.c_str(), (temp / "f2").c_str());
    temp.folder("d");
    const struct stat file = statusOf(filePath);

    RecordBuilder bareFile = RecordBuilder::file("f");
    // The returned bits say which attributes a record really carries. With them cleared, the
    // lister must ask the file system and may not use what the record's fields hold.
    bareFile.returnedCommon &= ~Layout::commonFlags;
    bareFile.returnedFile = 0;
    bareFile.flags = Layout::flagDataless; // not returned, so not believed
    RecordBuilder bareFolder = RecordBuilder::directory("d");
    bareFolder.returnedDirectory = 0;
    // The record claims a mount point, but its directory attributes are marked as not returned, so
    // the claim must not count.
    bareFolder.mountStatus = Layout::mountStatusMountPoint;
    // No such file exists in the folder, so its repair fails with a missing name. That costs this
    // one entry and not the listing.
    RecordBuilder gone = RecordBuilder::file("gone");
    gone.returnedFile = 0;
    FakeCalls fake{.folder = temp.path(), .script = {Batch::of({bareFile, bareFolder, gone})}};

    const auto listing = BulkAttributeLister(4096, fake.calls()).list(temp.path(), FinalLink::follow);
    ASSERT_TRUE(listing.has_value());
    ASSERT_EQ(listing->size(), 3u);
    const RawEntry& repairedFile = *(*listing)[0].raw();
    EXPECT_EQ(repairedFile.linkCount, 2u);
    EXPECT_EQ(repairedFile.logicalSize, 5000u);
    EXPECT_EQ(repairedFile.dataLength, 5000u);
    // st_blocks counts units of 512 bytes, whatever block size the file system uses.
    EXPECT_EQ(repairedFile.allocatedSize, static_cast<uint64_t>(file.st_blocks) * 512);
    EXPECT_EQ(repairedFile.residency, Residency::local);
    EXPECT_EQ(repairedFile.identity, (Tarnwick::FileIdentity{7, 42})); // the record's, untouched
    const RawEntry& repairedFolder = *(*listing)[1].raw();
    EXPECT_FALSE(repairedFolder.isMountPoint); // same device as the listed folder
    EXPECT_EQ((*listing)[2], ListedEntry::failed("gone", ListingError::vanished()));
}

TEST(BulkAttributeLister, RepairedMountStatusComparesDevices) {
    const struct stat root = statusOf("/");
    const struct stat proc = statusOf("/proc");
    // The test needs a folder on another device than the root, which not every system offers.
    if (root.st_dev == proc.st_dev) GTEST_SKIP() << "/proc is not a separate mount here";
    RecordBuilder folder = RecordBuilder::directory("proc");
    // Without the directory attributes the lister has to work out the mount status itself, by
    // comparing the folder's device with that of the folder being listed.
    folder.returnedDirectory = 0;
    FakeCalls fake{.folder = "/", .script = {Batch::of({folder})}};
    const auto listing = BulkAttributeLister(4096, fake.calls()).list("/", FinalLink::follow);
    ASSERT_TRUE(listing.has_value());
    EXPECT_TRUE((*listing)[0].raw()->isMountPoint);
    EXPECT_EQ((*listing)[0].raw()->identity.device, 7); // the record's device stays
}

TEST(BulkAttributeLister, AFailedResourceForkSizeFailsTheEntry) {
    TempFolder temp;
    // Two files in one deep folder differ only in the length of their paths. With 990 bytes for
    // the folder, this name adds a slash and 16 bytes and makes 1007, while "s" makes 992.
    const std::string folder = deepFolder(temp.path(), 990);
    const std::string name = "long-enough-name";
    const int fd = ::open((folder + "/" + name).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
    RecordBuilder record = RecordBuilder::file(name);
    // Marking the total size as not returned makes the lister look the size up, the resource
    // fork's included.
    record.returnedFile &= ~Layout::fileTotalSize;
    RecordBuilder shortName = RecordBuilder::file("s"); // 992 bytes in all: the fork size is 0
    shortName.returnedFile &= ~Layout::fileTotalSize;
    ::close(::open((folder + "/s").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    FakeCalls fake{.folder = folder, .script = {Batch::of({record, shortName})}};
    const auto listing = BulkAttributeLister(4096, fake.calls()).list(folder, FinalLink::follow);
    ASSERT_TRUE(listing.has_value());
    // A size that cannot be completed is not reported as if it were: the entry fails with the
    // error number, and its neighbour is still listed.
    EXPECT_EQ((*listing)[0], ListedEntry::failed(name, ListingError::other(ENODATA)));
    ASSERT_NE((*listing)[1].raw(), nullptr);
    EXPECT_EQ((*listing)[1].raw()->logicalSize, 0u);
}

TEST(BulkAttributeLister, AsksForCloneIdentitiesOfSharedRegularFilesOnly) {
    TempFolder temp;
    RecordBuilder shared = RecordBuilder::file("shared");
    shared.extendedFlags = Layout::extendedFlagMayShareBlocks;
    RecordBuilder own = RecordBuilder::file("own");
    RecordBuilder unknown = RecordBuilder::file("unknown");
    // The attributes that say whether blocks may be shared were not returned here, so the flag set
    // on the next line must be ignored.
    unknown.returnedFork = 0;
    unknown.extendedFlags = Layout::extendedFlagMayShareBlocks;
    RecordBuilder link = RecordBuilder::file("link");
    // A link and, further down, a folder carry the same flag but are not regular files, so no
    // query may be made for them.
    link.objectType = Layout::typeSymbolicLink;
    link.extendedFlags = Layout::extendedFlagMayShareBlocks;
    RecordBuilder folder = RecordBuilder::directory("folder");
    folder.extendedFlags = Layout::extendedFlagMayShareBlocks;
    FakeCalls fake{.folder = temp.path(), .script = {Batch::of({shared, own, unknown, link, folder})}};
    fake.cloneAnswer = 0xC10E;
    const auto listing = BulkAttributeLister(4096, fake.calls()).list("/x", FinalLink::follow);
    ASSERT_TRUE(listing.has_value());
    // One query for five entries: the lookup is an extra call per file, so it is kept to those
    // that can have an answer worth knowing.
    EXPECT_EQ(fake.cloneQueries, std::vector<std::string>{"shared"});
    EXPECT_EQ((*listing)[0].raw()->fullCloneID, 0xC10Eu);
    // The fake would have given the same identity for this name, so an empty value proves that it
    // was not asked.
    EXPECT_EQ((*listing)[1].raw()->fullCloneID, std::nullopt);
}

TEST(BulkAttributeLister, OpensShortPathsInOneCallAndRefusesAFinalLinkBelowTheRoot) {
    TempFolder temp;
    FakeCalls fake{.folder = temp.path()};
    const BulkAttributeLister lister(4096, fake.calls());
    // One slash and 998 letters make 999 bytes, the longest path tried here in a single open; the
    // next test shows a relative path of 1000 being refused.
    const std::string path999 = "/" + std::string(998, 'p');
    ASSERT_TRUE(lister.list(path999, FinalLink::refuse).has_value());
    ASSERT_TRUE(lister.list("/root", FinalLink::follow).has_value());
    ASSERT_EQ(fake.opened.size(), 2u);
    EXPECT_EQ(fake.opened[0].first, path999);
    // O_NOFOLLOW makes the open fail if the last part of the path is a symbolic link. It appears
    // only for refuse, so a starting folder listed with follow may itself be a link.
    EXPECT_EQ(fake.opened[0].second, O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    EXPECT_EQ(fake.opened[1].second, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

TEST(BulkAttributeLister, OpensLongPathsPieceByPiece) {
    TempFolder temp;
    const std::string folder = deepFolder(temp.path(), 1500);
    ::close(::open((folder + "/inside").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    // For a long path the lister asks this open for "/" alone, and the fake really opens the root,
    // so the remaining pieces can be opened below it.
    FakeCalls fake{.folder = "/"};
    const BulkAttributeLister lister(4096, fake.calls());
    const auto listing = lister.openDirectory(folder, FinalLink::refuse);
    ASSERT_TRUE(listing.has_value());
    // Equal inode numbers show that the pieces led to the very folder the full path names. The
    // caller owns the returned descriptor, so the test closes it afterwards.
    EXPECT_EQ(statusOf(folder).st_ino, [&] {
        struct stat status{};
        ::fstat(*listing, &status);
        return status.st_ino;
    }());
    ::close(*listing);
    ASSERT_EQ(fake.opened.size(), 1u);
    EXPECT_EQ(fake.opened[0].first, "/");

    // A long relative path has no root to start from, so it is refused before anything is opened,
    // and the number of opens stays at 1.
    const auto relative = lister.openDirectory(std::string(1000, 'r'), FinalLink::follow);
    EXPECT_EQ(relative, std::unexpected(ListingError::other(EINVAL)));
    EXPECT_EQ(fake.opened.size(), 1u);

    // When a piece on the way is missing, the result is the same as for a short path to a missing
    // folder.
    const auto missing = lister.openDirectory(folder + "/" + std::string(10, 'm'), FinalLink::follow);
    EXPECT_EQ(missing, std::unexpected(ListingError::vanished()));
}

TEST(BulkAttributeLister, CutsPathsIntoPiecesBelowTheLimit) {
    // A piece takes in whole names while it stays below the limit. For /a/bb/ccc, "a/bb" has 4
    // bytes and fits a limit of 5, but adding "/ccc" makes 8, too many up to a limit of 7 and fine
    // at 10. Leading, repeated and trailing slashes disappear, so the root has no pieces at all. A
    // single name longer than the limit cannot be cut and stands alone, as the 12 letters do at a
    // limit of 10.
    const struct {
        std::string path;
        size_t limit;
        std::vector<std::string> pieces;
    } cases[] = {
        {"/a/bb/ccc", 5, {"a/bb", "ccc"}},
        {"/a/bb/ccc", 6, {"a/bb", "ccc"}},
        {"/a/bb/ccc", 7, {"a/bb", "ccc"}},
        {"/a/bb/ccc", 10, {"a/bb/ccc"}},
        {"//a///b/", 100, {"a/b"}},
        {"/", 100, {}},
        {"///", 100, {}},
        {"/short/" + std::string(12, 'x') + "/y", 10, {"short", std::string(12, 'x'), "y"}},
    };
    for (const auto& c : cases) EXPECT_EQ(BulkAttributeLister::pathChunks(c.path, c.limit), c.pieces) << c.path;
}
