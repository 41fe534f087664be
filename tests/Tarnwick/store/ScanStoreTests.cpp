/*
 * Exercises the scan store against a real temporary folder: creating it, saving, listing, loading
 * and clearing scans. Tests build stores through a TempStore, which supplies the folder paths and
 * collects log lines, so checks can cover returned values, the file names left on disk and what
 * was logged. Failures come from files planted by hand or from a FileCalls copy with one system
 * call replaced. Stores opened on the same TempStore share one folder, which lets one store check
 * what another left behind.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <thread>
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
struct TempStore {
    TempFolder temp;
    // Filled through the pointer that log() captures, so the TempStore must stay in place and
    // outlive the stores made from it. Tests ensure this by declaring it first.
    std::vector<std::string> logged;

    // The lookup holds its own copy of the base path, so the returned object does not point back
    // into this TempStore. Unknown variables give nullopt.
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
    // Calling value() throws if the store cannot be created, so tests that expect a refusal call
    // ScanStore::create themselves.
    ScanStore store(int64_t maxRoots = 10, FileCalls calls = FileCalls::system()) {
        return ScanStore::create(scansFolder(), maxRoots, folders(), log(), std::move(calls)).value();
    }
    // Lists hidden names, links and subfolders too, which is how leftover temporary files are
    // noticed. The iterator gives no fixed order, hence the sort, and it throws if the folder does
    // not exist yet.
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(scansFolder()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // The stream is a temporary and closes at the end of the statement, so the bytes are in the
    // file before the next step of a test reads it. The folder must already exist.
    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(scansFolder() + "/" + name, std::ios::binary) << bytes;
    }
};

// Results differ just in path and time; a larger second means a newer scan. Second 5, for example,
// gives 1,700,000,005 seconds after the epoch.
ScanResult resultAt(const std::string& path, int64_t second) {
    ScanResult result = sampleResult(sampleTree(path));
    result.scannedAt = std::chrono::system_clock::time_point(std::chrono::seconds(1'700'000'000 + second));
    return result;
}

std::vector<std::string> rootsOf(const std::vector<SavedScanSummary>& summaries) {
    std::vector<std::string> roots;
    for (const auto& summary : summaries) roots.push_back(summary.root.path());
    return roots;
}

} // namespace

TEST(ScanStore, AFolderOutsideTheApplicationsFoldersIsRefusedAndNotMade) {
    TempStore t;
    const auto refused = ScanStore::create(t.temp.path() + "/elsewhere/Scans", 10, t.folders(), t.log());
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error(), ScanStoreError::outsideAppDirectories);
    // The refusal must come before any folder is made, so not even the parent may exist.
    EXPECT_FALSE(std::filesystem::exists(t.temp.path() + "/elsewhere"));
    // The path starts with an allowed folder, but three steps up from data/Sondrel/Scans lead to
    // the temporary folder itself, so it ends at its "elsewhere". A plain prefix comparison would
    // let it through.
    const auto climbing = ScanStore::create(t.scansFolder() + "/../../../elsewhere", 10, t.folders(), t.log());
    EXPECT_EQ(climbing.error(), ScanStoreError::outsideAppDirectories);
}

TEST(ScanStore, AFolderThatCannotBeMadeMeansNoStore) {
    TempStore t;
    // A regular file in the place of a parent folder makes creating anything below it fail,
    // whatever rights the test runs with.
    std::ofstream(t.temp.path() + "/data") << "a file where the data folder should be";
    const auto refused = ScanStore::create(t.scansFolder(), 10, t.folders(), t.log());
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error(), ScanStoreError::cannotCreateDirectory);
}

TEST(ScanStore, MakesTheFolderPrivateAndKeepsAtLeastOneRoot) {
    TempStore t;
    // A limit of 0 is raised to 1, so a save does not throw away the scan it has just written.
    const ScanStore made = t.store(0);
    EXPECT_EQ(made.maxRoots(), 1);
    struct stat status {};
    ASSERT_EQ(::stat(t.scansFolder().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    ASSERT_TRUE(made.save(resultAt("/a", 1)).has_value());
    ASSERT_TRUE(made.save(resultAt("/b", 2)).has_value());
    // With room for one root, saving /b at second 2 pushes out /a at second 1.
    EXPECT_EQ(rootsOf(made.summaries()), std::vector<std::string>{"/b"});
    ASSERT_EQ(::stat((t.scansFolder() + "/" + ScanStore::fileName(ScanRoot::folder("/b"))).c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

TEST(ScanStore, OpeningRemovesLeftoverTemporaryFilesOnly) {
    TempStore t;
    // The folder is made by hand because the leftover file has to be there before the store opens.
    std::filesystem::create_directories(t.scansFolder());
    t.write(".scan-0123456789abcdef.dscan.X.tmp", "half");
    t.write("notes.txt", "kept");
    const ScanStore opened = t.store();
    EXPECT_EQ(t.files(), std::vector<std::string>{"notes.txt"});
    EXPECT_TRUE(opened.list().empty());
}

TEST(ScanStore, SavingARootAgainReplacesItsFile) {
    TempStore t;
    const ScanStore saved = t.store();
    ASSERT_TRUE(saved.save(resultAt("/a", 1)).has_value());
    ASSERT_TRUE(saved.save(resultAt("/a", 5)).has_value());
    EXPECT_EQ(t.files().size(), 1u);
    const auto summaries = saved.summaries();
    ASSERT_EQ(summaries.size(), 1u);
    // The time tells the second save from the first, as both hold the same sample tree.
    EXPECT_EQ(summaries[0].scannedAt, resultAt("/a", 5).scannedAt);
    EXPECT_EQ(summaries[0].itemCount, 6);
    EXPECT_EQ(summaries[0].total, resultAt("/a", 5).tree->size(0));
    EXPECT_TRUE(summaries[0].completed);
}

TEST(ScanStore, KeepsTheNewestRootsWhateverTheOrderOfSaving) {
    TempStore t;
    const ScanStore saved = t.store(10);
    // Eleven roots go into a store for ten, so the limit is first passed by the last save, /r4.
    // The one dropped must be /r0, the oldest by scan time, and not /r7, the first one saved.
    const int order[] = {7, 2, 10, 0, 5, 9, 1, 8, 3, 6, 4};
    for (int second : order) ASSERT_TRUE(saved.save(resultAt("/r" + std::to_string(second), second)).has_value());
    const auto roots = rootsOf(saved.summaries());
    ASSERT_EQ(roots.size(), 10u);
    EXPECT_EQ(roots.front(), "/r10");
    EXPECT_EQ(roots.back(), "/r1");
    EXPECT_EQ(t.files().size(), 10u);
}

TEST(ScanStore, ARefusedHeaderIsDeletedAtTheNextListing) {
    TempStore t;
    const ScanStore saved = t.store();
    // Five bytes are too few to be a saved scan. Listing deletes such a file without a log line,
    // whereas a load that discards a file does log.
    t.write("scan-0000000000000000.dscan", "DSCN!");
    EXPECT_TRUE(saved.list().empty());
    EXPECT_TRUE(t.files().empty());
    EXPECT_TRUE(t.logged.empty());
}

TEST(ScanStore, DamagedColumnsShowInTheListingAndAreDiscardedWhenLoaded) {
    TempStore t;
    const ScanStore saved = t.store();
    const ScanResult result = resultAt("/a", 1);
    SavedParts parts = SavedParts::of(encoded(result));
    parts.set<int32_t>(1, 0, 3); // the root gets a parent
    t.write(ScanStore::fileName(result.root), parts.file());
    // The listing still shows the root, so it does not check the tree's columns. The damage comes
    // to light when load decodes them, and load then deletes the file and logs once.
    EXPECT_EQ(rootsOf(saved.summaries()), std::vector<std::string>{"/a"});
    EXPECT_FALSE(saved.load(result.root).has_value());
    EXPECT_EQ(t.logged, std::vector<std::string>{"[Tarnwick:ScanStore] Discarded an unreadable saved scan"});
    EXPECT_TRUE(t.files().empty());
}

TEST(ScanStore, LoadingGivesBackTheSavedScan) {
    TempStore t;
    const ScanStore saved = t.store();
    const ScanResult result = resultAt("/a", 1);
    ASSERT_TRUE(saved.save(result).has_value());
    // The trailing "/." is normalised away, so this finds the file saved for /a.
    const auto loaded = saved.load(ScanRoot::folder("/a/."));
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->tree->storage(), result.tree->storage());
    EXPECT_EQ(loaded->scannedAt, result.scannedAt);
    // A root with no saved file is an ordinary miss and must leave the log empty.
    EXPECT_FALSE(saved.load(ScanRoot::folder("/nothing")).has_value());
    EXPECT_TRUE(t.logged.empty());
}

TEST(ScanStore, AFileOfAnotherRootUnderTheNameIsNotLoadedAndKept) {
    TempStore t;
    const ScanStore saved = t.store();
    // The bytes are a valid scan of /a under the name that belongs to /b. Load must compare the
    // root inside the file with the one asked for, and since the file is not damaged it stays.
    t.write(ScanStore::fileName(ScanRoot::folder("/b")), encoded(resultAt("/a", 1)));
    EXPECT_FALSE(saved.load(ScanRoot::folder("/b")).has_value());
    EXPECT_EQ(t.files().size(), 1u);
    EXPECT_TRUE(t.logged.empty());
}

TEST(ScanStore, AFileThatCannotBeReadIsKept) {
    TempStore t;
    const ScanStore writer = t.store();
    ASSERT_TRUE(writer.save(resultAt("/a", 1)).has_value());
    FileCalls failing = FileCalls::system();
    // Opening still works and just the reading fails. An I/O error says nothing about the content,
    // so neither list nor load may treat the file as damaged and delete it.
    failing.pread = [](int, void*, size_t, off_t) -> ssize_t {
        errno = EIO;
        return -1;
    };
    const ScanStore reader = t.store(10, failing);
    EXPECT_TRUE(reader.list().empty());
    EXPECT_FALSE(reader.load(ScanRoot::folder("/a")).has_value());
    EXPECT_EQ(t.files().size(), 1u);
    EXPECT_TRUE(t.logged.empty());
    // The store with the real calls still reads the scan, which shows that the file itself came
    // through unharmed.
    EXPECT_EQ(writer.summaries().size(), 1u);
}

TEST(ScanStore, NamesThatAreNotRegularFilesAreLeftAlone) {
    TempStore t;
    const ScanStore saved = t.store();
    // Opening a FIFO for reading normally blocks until a writer appears, so a load that opened it
    // that way would hang here instead of failing.
    const std::string fifo = t.scansFolder() + "/" + ScanStore::fileName(ScanRoot::folder("/fifo"));
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The target is a valid scan of the very root the link is named for, so the link is the sole
    // reason for load to refuse it.
    t.write("elsewhere.bin", encoded(resultAt("/linked", 1)));
    const std::string link = t.scansFolder() + "/" + ScanStore::fileName(ScanRoot::folder("/linked"));
    ASSERT_EQ(::symlink((t.scansFolder() + "/elsewhere.bin").c_str(), link.c_str()), 0);
    std::filesystem::create_directory(t.scansFolder() + "/scan-folder.dscan");
    EXPECT_TRUE(saved.list().empty());
    EXPECT_FALSE(saved.load(ScanRoot::folder("/fifo")).has_value());
    EXPECT_FALSE(saved.load(ScanRoot::folder("/linked")).has_value());
    // The FIFO, the link, its target and the folder make four names; neither listing nor loading
    // may remove one.
    EXPECT_EQ(t.files().size(), 4u);
}

TEST(ScanStore, AFailedSaveLeavesTheEarlierFileAndNoTemporaryOne) {
    TempStore t;
    const ScanStore good = t.store();
    ASSERT_TRUE(good.save(resultAt("/a", 1)).has_value());
    // The parameter pack lets one stub stand in for calls with different parameters, here fsync
    // and rename.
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
        // The counter runs on across saves. A save that stops at the error uses two calls, so the
        // first save takes calls 1 and 2 and the next starts at 3, again with a short write.
        if (++calls % 2 == 1) return ::write(fd, buffer, std::min<size_t>(count, 100));
        errno = ENOSPC;
        return -1;
    };
    for (const FileCalls& calls : {noSync, noRename, fullDisk}) {
        // Cleared each round so that the single line expected below belongs to this round's
        // saveOrLog; the plain save before it reports through its return value and logs nothing.
        t.logged.clear();
        const ScanStore failing = t.store(10, calls);
        EXPECT_FALSE(failing.save(resultAt("/a", 9)).has_value());
        EXPECT_FALSE(failing.saveOrLog(resultAt("/a", 9)));
        ASSERT_EQ(t.logged.size(), 1u);
        EXPECT_TRUE(t.logged[0].starts_with("[Tarnwick:ScanStore] Couldn't save a scan: cannot ")) << t.logged[0];
        EXPECT_EQ(t.files().size(), 1u);
        // Second 1 rather than 9 shows that the earlier file was not replaced or partly
        // overwritten.
        EXPECT_EQ(good.load(ScanRoot::folder("/a"))->scannedAt, resultAt("/a", 1).scannedAt);
    }
}

TEST(ScanStore, ARootThatCannotBeWrittenIsASaveError) {
    TempStore t;
    const ScanStore saved = t.store();
    ScanResult result = resultAt("/a", 1);
    // The byte 0xff cannot occur in UTF-8, so encoding the root fails. No file of any kind may be
    // left behind.
    result.root = ScanRoot::folder("/a\xff");
    const auto refused = saved.save(result);
    ASSERT_FALSE(refused.has_value());
    EXPECT_TRUE(refused.error().description.starts_with("cannot encode the scan: "));
    EXPECT_TRUE(t.files().empty());
}

TEST(ScanStore, RemoveAllLeavesOtherNames) {
    TempStore t;
    const ScanStore saved = t.store();
    ASSERT_TRUE(saved.save(resultAt("/a", 1)).has_value());
    ASSERT_TRUE(saved.save(resultAt("/b", 2)).has_value());
    // Clearing also takes temporary names that do not begin with a scan's file name. In contrast,
    // "scan-notes.txt" shows that the "scan-" prefix alone does not make a file the store's own.
    t.write(".left.tmp", "x");
    t.write("notes.txt", "x");
    t.write("scan-notes.txt", "x");
    ASSERT_TRUE(saved.removeAll().has_value());
    EXPECT_EQ(t.files(), (std::vector<std::string>{"notes.txt", "scan-notes.txt"}));
}

TEST(ScanStore, FileNamesFollowTheNormalisedIdentity) {
    TempStore t;
    const std::string plain = ScanStore::fileName(ScanRoot::folder("/Users/me/Projects"));
    EXPECT_EQ(ScanStore::fileName(ScanRoot::folder("/Users/me/Projects/")), plain);
    EXPECT_EQ(ScanStore::fileName(ScanRoot::folder("/Users/me/./Projects")), plain);
    EXPECT_NE(ScanStore::fileName(ScanRoot::folder("/Users/me/projects")), plain);
    // A volume is named by its identifier and not by its mount path, so a disk mounted elsewhere
    // keeps its saved scan. Folder names stay case-sensitive, as the check above shows.
    EXPECT_EQ(ScanStore::fileName(ScanRoot::volume("/mnt/a", "U")), ScanStore::fileName(ScanRoot::volume("/mnt/b", "U")));
    // The first 8 bytes of SHA-256("startup"), as sha256sum gives it.
    EXPECT_EQ(ScanStore::fileName(ScanRoot::startupDisk()), "scan-8e7e3ff9c84fb08d.dscan");
    // "scan-" is 5 characters, 8 bytes in hex are 16, and ".dscan" is 6, which makes 27.
    EXPECT_EQ(plain.size(), 5u + 16u + 6u);
}

// A second window opens the store, forgets every saved scan and saves a scan of its own while the first
// window is half-way through writing a save: the save in progress is left alone and completes, whether
// its temporary file has a name yet or not.
TEST(ScanStore, ASecondWindowLeavesASaveInProgressAlone) {
    for (const bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "unnamed temporary file" : "named temporary file");
        TempStore t;
        // Gives removeAll an earlier file of /a to delete, separate from the save in progress.
        ASSERT_TRUE(t.store().save(resultAt("/a", 1)).has_value());

        std::promise<void> writing;
        std::promise<void> goOn;
        // The write stub has to be copyable, because the calls are copied into the store. A shared
        // future can be copied where a plain one cannot; the flag below sits behind a shared
        // pointer for the same reason.
        const std::shared_future<void> resumed = goOn.get_future().share();
        FileCalls calls = FileCalls::system();
        if (!unnamed) {
            // Acts like a file system without unnamed temporary files, so the save has to fall
            // back to a named one.
            calls.openUnnamed = [](int, mode_t) {
                errno = EOPNOTSUPP;
                return -1;
            };
        }
        auto first = std::make_shared<std::atomic<bool>>(true);
        calls.write = [&writing, resumed, first](int fd, const void* buffer, size_t count) -> ssize_t {
            // Only the first write signals and waits. Setting the promise a second time would
            // throw, and later writes must run straight through.
            if (first->exchange(false)) {
                writing.set_value();
                resumed.wait();
            }
            return ::write(fd, buffer, count);
        };
        const ScanStore firstWindow = t.store(10, calls);
        // Written by the saving thread and read after join, so it needs no lock. It starts out as
        // a success, so its value means nothing before then.
        std::expected<void, ScanStore::SaveError> saved;
        std::thread saving([&] { saved = firstWindow.save(resultAt("/a", 5)); });
        // Returns once the save is inside its first write: the temporary file is open, but none of
        // its data has been written.
        writing.get_future().wait();

        const std::string temporaryPrefix = "." + ScanStore::fileName(ScanRoot::folder("/a")) + ".";
        const auto temporaries = [&] {
            return std::ranges::count_if(t.files(), [&](const std::string& name) {
                // The length check asks for 36 characters between the prefix and the 4 of ".tmp".
                return name.starts_with(temporaryPrefix) && name.ends_with(".tmp") &&
                       name.size() == temporaryPrefix.size() + 36 + 4;
            });
        };
        EXPECT_EQ(temporaries(), unnamed ? 0 : 1);
        const ScanStore secondWindow = t.store();
        // From the thread's start until join, use EXPECT and not ASSERT. An early return would
        // destroy a joinable thread, which ends the whole test program.
        EXPECT_TRUE(secondWindow.removeAll().has_value());
        EXPECT_TRUE(secondWindow.save(resultAt("/b", 6)).has_value());
        EXPECT_EQ(temporaries(), unnamed ? 0 : 1);

        // Must come before join, or the saving thread would wait for ever.
        goOn.set_value();
        saving.join();
        ASSERT_TRUE(saved.has_value()) << saved.error().description;
        // The resumed save puts /a back although its earlier file was deleted. /b comes first
        // because second 6 is newer than 5.
        EXPECT_EQ(rootsOf(secondWindow.summaries()), (std::vector<std::string>{"/b", "/a"}));
        EXPECT_EQ(t.files().size(), 2u);
    }
}
