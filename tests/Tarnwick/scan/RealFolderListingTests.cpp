/*
 * Holds two directory listers to the same expectations on real temporary folders, so that both
 * describe files, links, mounts and failures alike. Each parameterised test builds a small tree,
 * lists it through the fixture's own lister and looks items up by name, as no order of entries is
 * relied on. Expected values come from lstat and errno codes. Where the two listers differ, the
 * test branches on the name of the case. The tests at the end run the bulk lister alone, with
 * buffers of several sizes and from many threads.
 */
#include <cerrno>
#include <cstring>
#include <functional>
#include <set>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <grp.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "TempFolder.h"
#include "Tarnwick/platform/DeviceNumber.h"
#include "Tarnwick/scan/BulkAttributeLister.h"
#include "Tarnwick/scan/FileManagerLister.h"

using Tarnwick::DirectoryLister;
using Tarnwick::EntryKind;
using Tarnwick::FinalLink;
using Tarnwick::ListedEntry;
using Tarnwick::ListingError;
using Tarnwick::RawEntry;
using Tarnwick::Residency;

namespace {

// The name ends up in the test's name and is also compared inside a test, so changing it changes
// both. The factory lets every test start with a lister of its own.
struct ListerCase {
    const char* name;
    std::function<std::unique_ptr<DirectoryLister>()> make;
};

const ListerCase listerCases[] = {
    {"Bulk", [] { return std::make_unique<Tarnwick::BulkAttributeLister>(); }},
    {"FileManager", [] { return std::make_unique<Tarnwick::FileManagerLister>(); }},
};

// The result points into `entries`, so the listing must outlive it. Failed entries have no raw()
// and are skipped; null therefore means either absent or failed.
const RawEntry* find(const std::vector<ListedEntry>& entries, const std::string& name) {
    for (const auto& entry : entries)
        if (entry.raw() && entry.raw()->name == name) return entry.raw();
    return nullptr;
}

struct stat statusOf(const std::string& path) {
    struct stat status{};
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns one.
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return status;
}

// Runs `body` in a child process without root (giving it up when the tests run as root); true
// when the child reported success.
bool asUnprivilegedChild(const std::function<bool()>& body) {
    const pid_t child = ::fork();
    // The child leaves through _exit, which neither unwinds the stack nor runs the exit handlers
    // it inherited; cleaning up stays with the parent.
    if (child == 0) {
        // The groups must go before the user ID: once setuid has given up root, the process may no
        // longer change its groups.
        const bool dropped =
            ::geteuid() != 0 || (::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0);
        ::_exit(dropped && body() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child killed by a signal has no exit status and counts as failed.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class RealFolderListing : public testing::TestWithParam<ListerCase> {
protected:
    std::unique_ptr<DirectoryLister> lister = GetParam().make();
};

} // namespace

TEST_P(RealFolderListing, DescribesEveryKindOfItem) {
    TempFolder temp;
    const std::string file = temp.file("file.txt", 12345);
    ASSERT_EQ(::link(file.c_str(), (temp / "hard").c_str()), 0);
    ASSERT_EQ(::symlink("nowhere", (temp / "dangling").c_str()), 0);
    ASSERT_EQ(::mkfifo((temp / "fifo").c_str(), 0644), 0);
    temp.folder("sub");
    temp.file(".hidden");

    const auto listing = lister->list(temp.path(), FinalLink::follow);
    ASSERT_TRUE(listing.has_value());
    // Six items: file.txt, hard, dangling, fifo, sub and .hidden. The "." and ".." entries must
    // not appear.
    EXPECT_EQ(listing->size(), 6u);

    const struct stat fileStatus = statusOf(file);
    const RawEntry* listedFile = find(*listing, "file.txt");
    ASSERT_NE(listedFile, nullptr);
    EXPECT_EQ(listedFile->kind, EntryKind::file);
    EXPECT_EQ(listedFile->logicalSize, 12345u);
    EXPECT_EQ(listedFile->dataLength, 12345u);
    // st_blocks counts units of 512 bytes, whatever block size the file system uses.
    EXPECT_EQ(listedFile->allocatedSize, static_cast<uint64_t>(fileStatus.st_blocks) * 512);
    EXPECT_EQ(listedFile->linkCount, 2u);
    EXPECT_EQ(listedFile->identity, (Tarnwick::FileIdentity{Tarnwick::encodedDevice(fileStatus.st_dev), fileStatus.st_ino}));
    EXPECT_EQ(listedFile->modified, Tarnwick::FileTimestamp::narrowing(fileStatus.st_mtim.tv_sec, fileStatus.st_mtim.tv_nsec));
    EXPECT_EQ(listedFile->residency, Residency::local);
    EXPECT_FALSE(listedFile->isFirmlink);
    // No value, as opposed to false: the lister makes no statement about shared storage here.
    EXPECT_EQ(listedFile->mayShareStorage, std::nullopt);
    EXPECT_EQ(listedFile->fullCloneID, std::nullopt);
    ASSERT_NE(find(*listing, "hard"), nullptr);
    EXPECT_EQ(find(*listing, "hard")->identity, listedFile->identity);

    ASSERT_NE(find(*listing, "dangling"), nullptr);
    EXPECT_EQ(find(*listing, "dangling")->kind, EntryKind::symlink);
    EXPECT_EQ(find(*listing, "dangling")->logicalSize, 7u); // the link itself, "nowhere"
    ASSERT_NE(find(*listing, "fifo"), nullptr);
    EXPECT_EQ(find(*listing, "fifo")->kind, EntryKind::special);
    const RawEntry* sub = find(*listing, "sub");
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->kind, EntryKind::directory);
    // A folder's own size and real link count are not passed on. lstat may well give it 4096 bytes
    // and two links, yet 0 and 1 are expected.
    EXPECT_EQ(sub->logicalSize, 0u);
    EXPECT_EQ(sub->allocatedSize, 0u);
    EXPECT_EQ(sub->linkCount, 1u);
    EXPECT_FALSE(sub->isMountPoint);
    EXPECT_NE(find(*listing, ".hidden"), nullptr);
}

TEST_P(RealFolderListing, KeepsNonUtf8NamesAsExactBytes) {
    TempFolder temp;
    // These bytes are not valid UTF-8, so any decoding and encoding on the way would change the
    // name and break the comparisons below.
    const std::string odd = "caf\xE9-\xFF\xFE";
    const std::string folder = temp.folder(odd);
    ::close(::open((folder + "/inner\x80").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));

    const auto top = lister->list(temp.path(), FinalLink::follow);
    ASSERT_TRUE(top.has_value());
    ASSERT_NE(find(*top, odd), nullptr);
    // The folder is listable under the name exactly as listed.
    const auto inner = lister->list(temp.path() + "/" + find(*top, odd)->name, FinalLink::refuse);
    ASSERT_TRUE(inner.has_value());
    ASSERT_EQ(inner->size(), 1u);
    EXPECT_EQ((*inner)[0].raw()->name, "inner\x80");
}

TEST_P(RealFolderListing, FollowsALinkOnlyAtTheRoot) {
    TempFolder temp;
    temp.folder("real");
    temp.file("real/inside");
    ASSERT_EQ(::symlink("real", (temp / "swapped").c_str()), 0);
    const auto asRoot = lister->list(temp / "swapped", FinalLink::follow);
    ASSERT_TRUE(asRoot.has_value());
    EXPECT_EQ(asRoot->size(), 1u);
    // A refused link is reported like a missing folder, not with an error code of its own.
    EXPECT_EQ(lister->list(temp / "swapped", FinalLink::refuse), std::unexpected(ListingError::vanished()));
    // Links earlier in the path still lead where they point.
    temp.folder("real/deeper");
    EXPECT_TRUE(lister->list(temp / "swapped/deeper", FinalLink::refuse).has_value());
}

TEST_P(RealFolderListing, ReportsFoldersThatCannotBeOpened) {
    TempFolder temp;
    temp.file("plain");
    EXPECT_EQ(lister->list(temp / "missing", FinalLink::refuse), std::unexpected(ListingError::vanished()));
    // Only the missing path counts as vanished; a plain file keeps its errno value in the error.
    EXPECT_EQ(lister->list(temp / "plain", FinalLink::refuse), std::unexpected(ListingError::other(ENOTDIR)));
}

TEST_P(RealFolderListing, ListsAPathOf999Bytes) {
    TempFolder temp;
    // The longest folder path that both listers must accept; the next test starts one byte further
    // on.
    const std::string folder = deepFolder(temp.path(), 999);
    ::close(::open((folder + "/x").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    const auto listing = lister->list(folder, FinalLink::refuse);
    ASSERT_TRUE(listing.has_value());
    ASSERT_EQ(listing->size(), 1u);
    // The full path of this item is 1001 bytes long; it has no resource fork to ask about.
    EXPECT_EQ((*listing)[0].raw()->logicalSize, 0u);
}

TEST_P(RealFolderListing, PathsOf1000BytesOrMore) {
    TempFolder temp;
    // 4500 is also beyond the 4096 bytes that Linux accepts in a single path argument, so a lister
    // cannot reach that folder with one open call on the full path.
    for (const size_t length : {1000, 4500}) {
        const std::string folder = deepFolder(temp.folder(std::to_string(length)), length);
        fileIn(folder, "x");
        const auto listing = lister->list(folder, FinalLink::refuse);
        // The std::string makes this a comparison of text; two plain character pointers would be
        // compared by address.
        if (GetParam().name == std::string("FileManager")) {
            EXPECT_EQ(listing, std::unexpected(ListingError::nameTooLong()));
        } else {
            ASSERT_TRUE(listing.has_value()) << length;
            EXPECT_EQ(listing->size(), 1u);
        }
    }
}

TEST_P(RealFolderListing, PermissionDeniedWithoutRoot) {
    // The folder is opened to other users next, since the child must be able to pass through it
    // after giving up root.
    TempFolder temp;
    ::chmod(temp.path().c_str(), 0755);
    temp.folder("closed");
    temp.file("closed/secret");
    ::chmod((temp / "closed").c_str(), 0);
    temp.folder("unsearchable");
    temp.file("unsearchable/item");
    ::chmod((temp / "unsearchable").c_str(), 0644); // names readable, items not examinable

    // Root is not bound by mode bits, hence the child. It answers with a bool because expectations
    // that fail in the child would not be recorded in the parent.
    const bool ok = asUnprivilegedChild([&] {
        const auto closed = lister->list(temp / "closed", FinalLink::refuse);
        if (closed != std::unexpected(ListingError::permissionDenied())) return false;
        const auto unsearchable = lister->list(temp / "unsearchable", FinalLink::refuse);
        return unsearchable.has_value() && unsearchable->size() == 1 &&
               (*unsearchable)[0] == ListedEntry::failed("item", ListingError::permissionDenied());
    });
    ::chmod((temp / "closed").c_str(), 0755);
    ::chmod((temp / "unsearchable").c_str(), 0755);
    // The modes are restored first, as an ordinary user could not empty these folders without
    // them.
    EXPECT_TRUE(ok);
}

TEST_P(RealFolderListing, MarksAMountedVolume) {
    TempFolder temp;
    const std::string mountPoint = temp.folder("volume");
    // Mounting needs privileges that a test run often lacks, so failure skips the test.
    if (::mount("velorin-test", mountPoint.c_str(), "tmpfs", 0, "size=1m") != 0)
        GTEST_SKIP() << "cannot mount tmpfs here: " << std::strerror(errno);
    // Listed while mounted and unmounted before the first ASSERT, which could otherwise return
    // early and leave the mount behind.
    const auto listing = lister->list(temp.path(), FinalLink::follow);
    ::umount2(mountPoint.c_str(), MNT_DETACH);
    ASSERT_TRUE(listing.has_value());
    ASSERT_NE(find(*listing, "volume"), nullptr);
    EXPECT_TRUE(find(*listing, "volume")->isMountPoint);
}

INSTANTIATE_TEST_SUITE_P(Listers, RealFolderListing, testing::ValuesIn(listerCases),
                         [](const testing::TestParamInfo<ListerCase>& info) { return info.param.name; });

TEST(BulkAttributeListerOnDisk, ResumesWhenTheBufferIsFull) {
    TempFolder temp;
    constexpr int count = 3000;
    for (int i = 0; i < count; ++i) temp.file("entry-with-a-longer-name-" + std::to_string(i));
    // The names alone take 85,890 bytes (3000 times 25, plus 10,890 digits), so the two smaller
    // buffers cannot take the folder in one go.
    for (const size_t bufferSize : {size_t{512}, size_t{4096}, size_t{262'144}}) {
        const auto listing = Tarnwick::BulkAttributeLister(bufferSize).list(temp.path(), FinalLink::follow);
        ASSERT_TRUE(listing.has_value()) << bufferSize;
        std::set<std::string> names;
        for (const auto& entry : *listing) names.insert(entry.raw()->name);
        EXPECT_EQ(listing->size(), static_cast<size_t>(count)) << bufferSize;
        // The right size with fewer distinct names would mean that one entry was repeated while
        // another was lost.
        EXPECT_EQ(names.size(), static_cast<size_t>(count)) << bufferSize;
    }
}

TEST(BulkAttributeListerOnDisk, ATooSmallBufferFailsInsteadOfLosingEntries) {
    TempFolder temp;
    temp.file("a");
    const auto listing = Tarnwick::BulkAttributeLister(64).list(temp.path(), FinalLink::follow);
    EXPECT_EQ(listing, std::unexpected(ListingError::other(ERANGE)));
}

TEST(BulkAttributeListerOnDisk, ManyThreadsListAtOnce) {
    TempFolder temp;
    constexpr int folders = 8;
    for (int f = 0; f < folders; ++f) {
        temp.folder("f" + std::to_string(f));
        // Folder f gets f * 100 + 1 files, from 1 to 701, so an answer mixed up between threads
        // shows as a wrong count.
        for (int i = 0; i <= f * 100; ++i) temp.file("f" + std::to_string(f) + "/" + std::to_string(i));
    }
    // One lister is shared by all threads, so its list() must keep no state that two calls could
    // disturb.
    const Tarnwick::BulkAttributeLister lister(1024);
    // Sized up front, with one element for each thread, so the threads write without a lock.
    std::vector<size_t> counts(folders);
    std::vector<std::jthread> threads;
    for (int f = 0; f < folders; ++f)
        threads.emplace_back([&, f] {
            for (int round = 0; round < 20; ++round) {
                const auto listing = lister.list(temp / ("f" + std::to_string(f)), FinalLink::refuse);
                // A failed listing stores 0, which no folder expects.
                counts[f] = listing ? listing->size() : 0;
            }
        });
    // Destroying a jthread joins it, so the counts are complete before they are read.
    threads.clear();
    for (int f = 0; f < folders; ++f) EXPECT_EQ(counts[f], static_cast<size_t>(f * 100 + 1));
}
