#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "../scan/TempFolder.h"
#include "SavedScanFixtures.h"
#include "Tarnwick/store/ScanStore.h"

using namespace Tarnwick;
using namespace SavedScanFixtures;

namespace {

// A store in the "Scans" folder of a temporary XDG data folder; log lines are kept.
class StoreFixture : public ::testing::Test {
protected:
    TempFolder temp;
    std::vector<std::string> logged;

    AppDirectories folders() const {
        const std::string base = temp.path();
        return AppDirectories(XdgEnvironment(
            [base](std::string_view name) -> std::optional<std::string> {
                if (name == "XDG_DATA_HOME") return base + "/data";
                if (name == "XDG_CACHE_HOME") return base + "/cache";
                if (name == "XDG_STATE_HOME") return base + "/state";
                return std::nullopt;
            },
            base + "/home"));
    }
    std::string scansFolder() const { return folders().applicationSupport() + "/Scans"; }
    SystemLog log() {
        return SystemLog("Tarnwick", "ScanStore", [this](SystemLog::Level, std::string_view line) { logged.emplace_back(line); });
    }
    ScanStore store(int64_t maxRoots = 10, FileCalls calls = FileCalls::system()) {
        return ScanStore::create(scansFolder(), maxRoots, folders(), log(), std::move(calls)).value();
    }
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(scansFolder()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    static ScanResult resultAt(const std::string& path, int64_t second) {
        ScanResult result = sampleResult(sampleTree(path));
        result.scannedAt = std::chrono::system_clock::time_point(std::chrono::seconds(1'700'000'000 + second));
        return result;
    }
    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(scansFolder() + "/" + name, std::ios::binary) << bytes;
    }
};

std::vector<std::string> rootsOf(const std::vector<SavedScanSummary>& summaries) {
    std::vector<std::string> roots;
    for (const auto& summary : summaries) roots.push_back(summary.root.path());
    return roots;
}

} // namespace

TEST_F(StoreFixture, AFolderOutsideTheApplicationsFoldersIsRefusedAndNotMade) {
    const auto refused = ScanStore::create(temp.path() + "/elsewhere/Scans", 10, folders(), log());
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error(), ScanStoreError::outsideAppDirectories);
    EXPECT_FALSE(std::filesystem::exists(temp.path() + "/elsewhere"));
    const auto climbing = ScanStore::create(scansFolder() + "/../../../elsewhere", 10, folders(), log());
    EXPECT_EQ(climbing.error(), ScanStoreError::outsideAppDirectories);
}

TEST_F(StoreFixture, AFolderThatCannotBeMadeMeansNoStore) {
    std::ofstream(temp.path() + "/data") << "a file where the data folder should be";
    const auto refused = ScanStore::create(scansFolder(), 10, folders(), log());
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error(), ScanStoreError::cannotCreateDirectory);
}

TEST_F(StoreFixture, MakesTheFolderPrivateAndKeepsAtLeastOneRoot) {
    const ScanStore made = store(0);
    EXPECT_EQ(made.maxRoots(), 1);
    struct stat status {};
    ASSERT_EQ(::stat(scansFolder().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    ASSERT_TRUE(made.save(resultAt("/a", 1)).has_value());
    ASSERT_TRUE(made.save(resultAt("/b", 2)).has_value());
    EXPECT_EQ(rootsOf(made.summaries()), std::vector<std::string>{"/b"});
    ASSERT_EQ(::stat((scansFolder() + "/" + ScanStore::fileName(ScanRoot::folder("/b"))).c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

TEST_F(StoreFixture, OpeningRemovesLeftoverTemporaryFilesOnly) {
    std::filesystem::create_directories(scansFolder());
    write(".scan-0123456789abcdef.dscan.X.tmp", "half");
    write("notes.txt", "kept");
    const ScanStore opened = store();
    EXPECT_EQ(files(), std::vector<std::string>{"notes.txt"});
    EXPECT_TRUE(opened.list().empty());
}

TEST_F(StoreFixture, SavingARootAgainReplacesItsFile) {
    const ScanStore saved = store();
    ASSERT_TRUE(saved.save(resultAt("/a", 1)).has_value());
    ASSERT_TRUE(saved.save(resultAt("/a", 5)).has_value());
    EXPECT_EQ(files().size(), 1u);
    const auto summaries = saved.summaries();
    ASSERT_EQ(summaries.size(), 1u);
    EXPECT_EQ(summaries[0].scannedAt, resultAt("/a", 5).scannedAt);
    EXPECT_EQ(summaries[0].itemCount, 6);
    EXPECT_EQ(summaries[0].total, resultAt("/a", 5).tree->size(0));
    EXPECT_TRUE(summaries[0].completed);
}

TEST_F(StoreFixture, KeepsTheNewestRootsWhateverTheOrderOfSaving) {
    const ScanStore saved = store(10);
    const int order[] = {7, 2, 10, 0, 5, 9, 1, 8, 3, 6, 4};
    for (int second : order) ASSERT_TRUE(saved.save(resultAt("/r" + std::to_string(second), second)).has_value());
    const auto roots = rootsOf(saved.summaries());
    ASSERT_EQ(roots.size(), 10u);
    EXPECT_EQ(roots.front(), "/r10");
    EXPECT_EQ(roots.back(), "/r1");
    EXPECT_EQ(files().size(), 10u);
}

TEST_F(StoreFixture, ARefusedHeaderIsDeletedAtTheNextListing) {
    const ScanStore saved = store();
    write("scan-0000000000000000.dscan", "DSCN!");
    EXPECT_TRUE(saved.list().empty());
    EXPECT_TRUE(files().empty());
    EXPECT_TRUE(logged.empty());
}

TEST_F(StoreFixture, DamagedColumnsShowInTheListingAndAreDiscardedWhenLoaded) {
    const ScanStore saved = store();
    const ScanResult result = resultAt("/a", 1);
    SavedParts parts = SavedParts::of(encoded(result));
    parts.set<int32_t>(1, 0, 3); // the root gets a parent
    write(ScanStore::fileName(result.root), parts.file());
    EXPECT_EQ(rootsOf(saved.summaries()), std::vector<std::string>{"/a"});
    EXPECT_FALSE(saved.load(result.root).has_value());
    EXPECT_EQ(logged, std::vector<std::string>{"[Tarnwick:ScanStore] Discarded an unreadable saved scan"});
    EXPECT_TRUE(files().empty());
}

TEST_F(StoreFixture, LoadingGivesBackTheSavedScan) {
    const ScanStore saved = store();
    const ScanResult result = resultAt("/a", 1);
    ASSERT_TRUE(saved.save(result).has_value());
    const auto loaded = saved.load(ScanRoot::folder("/a/."));
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->tree->storage(), result.tree->storage());
    EXPECT_EQ(loaded->scannedAt, result.scannedAt);
    EXPECT_FALSE(saved.load(ScanRoot::folder("/nothing")).has_value());
    EXPECT_TRUE(logged.empty());
}

TEST_F(StoreFixture, AFileOfAnotherRootUnderTheNameIsNotLoadedAndKept) {
    const ScanStore saved = store();
    write(ScanStore::fileName(ScanRoot::folder("/b")), encoded(resultAt("/a", 1)));
    EXPECT_FALSE(saved.load(ScanRoot::folder("/b")).has_value());
    EXPECT_EQ(files().size(), 1u);
    EXPECT_TRUE(logged.empty());
}

TEST_F(StoreFixture, AFileThatCannotBeReadIsKept) {
    const ScanStore writer = store();
    ASSERT_TRUE(writer.save(resultAt("/a", 1)).has_value());
    FileCalls failing = FileCalls::system();
    failing.pread = [](int, void*, size_t, off_t) -> ssize_t {
        errno = EIO;
        return -1;
    };
    const ScanStore reader = store(10, failing);
    EXPECT_TRUE(reader.list().empty());
    EXPECT_FALSE(reader.load(ScanRoot::folder("/a")).has_value());
    EXPECT_EQ(files().size(), 1u);
    EXPECT_TRUE(logged.empty());
    EXPECT_EQ(writer.summaries().size(), 1u);
}

TEST_F(StoreFixture, NamesThatAreNotRegularFilesAreLeftAlone) {
    const ScanStore saved = store();
    const std::string fifo = scansFolder() + "/" + ScanStore::fileName(ScanRoot::folder("/fifo"));
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    write("elsewhere.bin", encoded(resultAt("/linked", 1)));
    const std::string link = scansFolder() + "/" + ScanStore::fileName(ScanRoot::folder("/linked"));
    ASSERT_EQ(::symlink((scansFolder() + "/elsewhere.bin").c_str(), link.c_str()), 0);
    std::filesystem::create_directory(scansFolder() + "/scan-folder.dscan");
    EXPECT_TRUE(saved.list().empty());
    EXPECT_FALSE(saved.load(ScanRoot::folder("/fifo")).has_value());
    EXPECT_FALSE(saved.load(ScanRoot::folder("/linked")).has_value());
    EXPECT_EQ(files().size(), 4u);
}

TEST_F(StoreFixture, AFailedSaveLeavesTheEarlierFileAndNoTemporaryOne) {
    const ScanStore good = store();
    ASSERT_TRUE(good.save(resultAt("/a", 1)).has_value());
    const auto failWith = [](int error) {
        return [error](auto...) {
            errno = error;
            return -1;
        };
    };
    FileCalls noSync = FileCalls::system();
    noSync.fsync = failWith(EIO);
    FileCalls noRename = FileCalls::system();
    noRename.rename = failWith(EXDEV);
    FileCalls fullDisk = FileCalls::system();
    fullDisk.write = [](int fd, const void* buffer, size_t count) -> ssize_t {
        // A short write first, as a filling disk gives, then no room.
        static thread_local int calls = 0;
        if (++calls % 2 == 1) return ::write(fd, buffer, std::min<size_t>(count, 100));
        errno = ENOSPC;
        return -1;
    };
    for (const FileCalls& calls : {noSync, noRename, fullDisk}) {
        logged.clear();
        const ScanStore failing = store(10, calls);
        EXPECT_FALSE(failing.save(resultAt("/a", 9)).has_value());
        EXPECT_FALSE(failing.saveOrLog(resultAt("/a", 9)));
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_TRUE(logged[0].starts_with("[Tarnwick:ScanStore] Couldn't save a scan: cannot ")) << logged[0];
        EXPECT_EQ(files().size(), 1u);
        EXPECT_EQ(good.load(ScanRoot::folder("/a"))->scannedAt, resultAt("/a", 1).scannedAt);
    }
}

TEST_F(StoreFixture, ARootThatCannotBeWrittenIsASaveError) {
    const ScanStore saved = store();
    ScanResult result = resultAt("/a", 1);
    result.root = ScanRoot::folder("/a\xff");
    const auto refused = saved.save(result);
    ASSERT_FALSE(refused.has_value());
    EXPECT_TRUE(refused.error().description.starts_with("cannot encode the scan: "));
    EXPECT_TRUE(files().empty());
}

TEST_F(StoreFixture, RemoveAllLeavesOtherNames) {
    const ScanStore saved = store();
    ASSERT_TRUE(saved.save(resultAt("/a", 1)).has_value());
    ASSERT_TRUE(saved.save(resultAt("/b", 2)).has_value());
    write(".left.tmp", "x");
    write("notes.txt", "x");
    write("scan-notes.txt", "x");
    ASSERT_TRUE(saved.removeAll().has_value());
    EXPECT_EQ(files(), (std::vector<std::string>{"notes.txt", "scan-notes.txt"}));
}

TEST_F(StoreFixture, FileNamesFollowTheNormalisedIdentity) {
    const std::string plain = ScanStore::fileName(ScanRoot::folder("/Users/me/Projects"));
    EXPECT_EQ(ScanStore::fileName(ScanRoot::folder("/Users/me/Projects/")), plain);
    EXPECT_EQ(ScanStore::fileName(ScanRoot::folder("/Users/me/./Projects")), plain);
    EXPECT_NE(ScanStore::fileName(ScanRoot::folder("/Users/me/projects")), plain);
    EXPECT_EQ(ScanStore::fileName(ScanRoot::volume("/mnt/a", "U")), ScanStore::fileName(ScanRoot::volume("/mnt/b", "U")));
    // The first 8 bytes of SHA-256("startup"), as sha256sum gives it.
    EXPECT_EQ(ScanStore::fileName(ScanRoot::startupDisk()), "scan-8e7e3ff9c84fb08d.dscan");
    EXPECT_EQ(plain.size(), 5u + 16u + 6u);
}
