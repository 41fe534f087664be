/*
 * Drives the scan engine over scripted folders, so that the test decides what a walk finds and
 * when a listing ends. Scan bundles the lister, stat, control and receiver that a run needs. A
 * test fills the lister, adjusts the options, runs the engine in place or on another thread, and
 * then checks the tree, the issues and the last progress report. Tests of timing hold a folder,
 * wait until it is asked for, then pause or cancel and release it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

#include "EngineFixture.h"
#include "Tarnwick/scan/ScanEngine.h"

using namespace TestSupport;
using Tarnwick::EngineOutput;
using Tarnwick::EngineStats;
using Tarnwick::ItemCategory;
using Tarnwick::ListingError;
using Tarnwick::MountEntry;
using Tarnwick::NodeFlags;
using Tarnwick::ScanControl;
using Tarnwick::ScanEngine;
using Tarnwick::ScanFailure;
using Tarnwick::ScanIssue;
using Tarnwick::ScanOptions;
using Tarnwick::ScanTree;
using Tarnwick::SizePair;
using Tarnwick::TreePreview;

namespace {

// Keeps every report. The lock is needed because the engine may report on one thread while the
// test reads on another; reports() hands out a copy for the same reason.
class RecordingReceiver final : public Tarnwick::ProgressReceiver {
public:
    void report(const EngineStats& stats) override {
        std::lock_guard guard(lock_);
        reports_.push_back(stats);
    }
    std::vector<EngineStats> reports() const {
        std::lock_guard guard(lock_);
        return reports_;
    }

private:
    mutable std::mutex lock_;
    std::vector<EngineStats> reports_;
};

struct Scan {
    std::shared_ptr<ScriptedLister> lister = std::make_shared<ScriptedLister>();
    std::shared_ptr<ScriptedStat> stat = std::make_shared<ScriptedStat>();
    std::shared_ptr<ScanControl> control = std::make_shared<ScanControl>();
    RecordingReceiver receiver;

    ScanEngine::Result run(const ScanOptions& options) {
        return ScanEngine::create(lister, options)->run(control, receiver);
    }
    // Runs on another thread, for tests that act while the walk goes on.
    std::shared_future<ScanEngine::Result> start(const std::shared_ptr<ScanEngine>& engine) {
        // The async policy forces a thread of its own; a deferred run would not begin before
        // get(). The task uses this object's control and receiver, so it must end before they are
        // destroyed.
        running.push_back(std::async(std::launch::async, [this, engine] { return engine->run(control, receiver); }).share());
        // The copy kept in `running` means that a test dropping its own future does not block
        // there, before the destructor has cancelled the walk.
        return running.back();
    }
    // A test that stops early must not leave a walk waiting forever.
    ~Scan() {
        control->cancel();
        lister->releaseEverything();
    }
    // Declared last and so destroyed first: letting go of the last future of an async task waits
    // for the task, while the control and receiver it uses are still alive.
    std::vector<std::shared_future<ScanEngine::Result>> running;
};

std::optional<int32_t> nodeAt(const ScanTree& tree, const std::string& path) { return tree.nodeAtPath(path); }

} // namespace

TEST(ScanEngine, EmptyRootFolderIsOneCompleteNode) {
    Scan scan;
    scan.lister->set("/r", {});
    auto options = scriptedOptions("/r", scan.stat);
    // Zero and negative worker counts must still give a complete scan.
    for (int64_t workers : {0, -3, 1}) {
        options.workerCount = workers;
        auto output = scan.run(options);
        ASSERT_TRUE(output);
        EXPECT_TRUE(output->completed);
        EXPECT_EQ(output->tree->nodeCount(), 1);
        EXPECT_TRUE(output->issues.empty());
        EXPECT_FALSE(output->tree->flags(0).contains(NodeFlags::incomplete));
    }
    // The receiver is shared by all three runs, so this is the last run's final report. The root
    // itself counts as a folder.
    const EngineStats last = scan.receiver.reports().back();
    EXPECT_EQ(last.folders, 1);
    EXPECT_EQ(last.files, 0);
}

TEST(ScanEngine, WalksTheTreeAndCountsLinksAndClonesOnce) {
    Scan scan;
    // Clones have inodes of their own but share a clone ID: two files, one set of blocks.
    auto clone = [](std::string name, uint64_t inode) {
        RawEntry entry = fileEntry(std::move(name), 300, 4096, inode);
        entry.fullCloneID = 77;
        return entry;
    };
    RawEntry link = fileEntry("link", 1000, 1024, 9);
    // Two links are announced, and the copy below keeps inode 9, which makes both names one file.
    link.linkCount = 2;
    RawEntry otherLink = link;
    otherLink.name = "link2";
    scan.lister->set("/r", {folderEntry("a", 2), link, clone("c1", 20)});
    scan.lister->set("/r/a", {otherLink, clone("c2", 21), fileEntry("f", 5, 8, 30)});
    auto output = scan.run(scriptedOptions("/r", scan.stat));
    ASSERT_TRUE(output);
    EXPECT_TRUE(output->completed);
    // The root, "a", both links, both clones and "f".
    EXPECT_EQ(output->tree->nodeCount(), 7);
    const EngineStats last = scan.receiver.reports().back();
    // Both names of the linked file count as files, though its bytes count once.
    EXPECT_EQ(last.files, 5);
    EXPECT_EQ(last.folders, 2);
    // The link once; both clones' logical bytes, their allocated bytes once.
    EXPECT_EQ(last.bytes, (SizePair{1000 + 300 + 300 + 5, 1024 + 4096 + 8}));
    EXPECT_EQ(last.currentPath, "/r/a");
    EXPECT_EQ(output->tree->size(0), last.bytes);
}

TEST(ScanEngine, BiggestFindsKeepTheFourLargestFirstMetFirst) {
    Scan scan;
    // The entry "s10" is the fifth largest and must drop out. "a50" and "b50" tie, and the one met
    // first stays ahead.
    scan.lister->set("/r", {fileEntry("s10", 1, 10, 1), fileEntry("a50", 1, 50, 2), fileEntry("b50", 1, 50, 3),
                            fileEntry("s30", 1, 30, 4), fileEntry("s70", 1, 70, 5)});
    ASSERT_TRUE(scan.run(scriptedOptions("/r", scan.stat)));
    const auto finds = scan.receiver.reports().back().biggestFinds;
    ASSERT_EQ(finds.size(), 4u);
    EXPECT_EQ(finds[0].name, "s70");
    EXPECT_EQ(finds[1].name, "a50");
    EXPECT_EQ(finds[2].name, "b50");
    EXPECT_EQ(finds[3].name, "s30");
    // The totals cover all five files: 10 + 50 + 50 + 30 + 70 = 210.
    EXPECT_EQ(scan.receiver.reports().back().bytes, (SizePair{5, 210}));
    EXPECT_EQ(finds[1].path, "/r/a50");
    EXPECT_EQ(finds[1].category, ItemCategory::other);
    EXPECT_TRUE(finds[1].isComplete);
}

TEST(ScanEngine, AFileWithSeveralLinksIsOneFind) {
    Scan scan;
    auto link = [](std::string name) {
        RawEntry entry = fileEntry(std::move(name), 900, 900, 77);
        entry.linkCount = 2;
        return entry;
    };
    scan.lister->set("/r", {fileEntry("small", 1, 10, 1), link("first"), fileEntry("mid", 1, 500, 2), link("second")});
    ASSERT_TRUE(scan.run(scriptedOptions("/r", scan.stat)));
    const auto last = scan.receiver.reports().back();
    ASSERT_EQ(last.biggestFinds.size(), 3u);
    EXPECT_EQ(last.biggestFinds[0].name, "first");
    EXPECT_EQ(last.biggestFinds[1].name, "mid");
    // The linked file is added once: 1 + 900 + 1 = 902 logical and 10 + 900 + 500 = 1410 allocated
    // bytes. Its second name still counts among the four files.
    EXPECT_EQ(last.bytes, (SizePair{902, 1410}));
    EXPECT_EQ(last.files, 4);
}

TEST(ScanEngine, UserExclusionsAreShownEmptyAndOutOfScopeItemsVanish) {
    Scan scan;
    scan.lister->set("/r", {folderEntry("keep", 2), folderEntry("skip", 3), fileEntry("big", 500, 512, 4),
                            folderEntry("other", 5, 2), folderEntry("tmp", 6)});
    scan.lister->set("/r/keep", {fileEntry("f", 10, 16, 7)});
    scan.lister->set("/r/skip", {fileEntry("never", 1, 1, 8)});
    auto options = scriptedOptions("/r", scan.stat);
    // The trailing slash must not keep an exclusion from matching. Exclusions apply to files as
    // well as folders.
    options.scope.userExclusions = {"/r/skip/", "/r/big"};
    options.scope.excludedPrefixes = {"/r/tmp"};
    auto output = scan.run(options);
    ASSERT_TRUE(output);
    const ScanTree& tree = *output->tree;
    EXPECT_FALSE(nodeAt(tree, "/r/other")); // another device
    EXPECT_FALSE(nodeAt(tree, "/r/tmp"));   // an excluded prefix
    const auto skip = nodeAt(tree, "/r/skip");
    const auto big = nodeAt(tree, "/r/big");
    ASSERT_TRUE(skip && big);
    EXPECT_TRUE(tree.flags(*skip).contains(NodeFlags::excluded));
    EXPECT_TRUE(tree.flags(*big).contains(NodeFlags::excluded));
    EXPECT_EQ(tree.size(*big), SizePair{});
    // An excluded folder keeps its node but is never listed.
    EXPECT_EQ(scan.lister->callCount("/r/skip"), 0u);
    EXPECT_EQ(tree.size(0), (SizePair{10, 16}));
    // The root, "keep" and the excluded "skip"; the two folders out of scope are not counted.
    EXPECT_EQ(scan.receiver.reports().back().folders, 3);
    // What the user excluded was left out on purpose, so the tree still counts as complete.
    EXPECT_FALSE(tree.flags(0).contains(NodeFlags::incomplete));
}

TEST(ScanEngine, ExcludedCloneLeavesTheAllocatedBytesToTheCountedClone) {
    Scan scan;
    // "a" sorts first and would keep the clone group's allocated bytes if it took part.
    RawEntry excluded = fileEntry("a", 300, 4096, 1);
    excluded.fullCloneID = 5;
    RawEntry counted = fileEntry("b", 300, 4096, 2);
    counted.fullCloneID = 5;
    scan.lister->set("/r", {excluded, counted});
    auto options = scriptedOptions("/r", scan.stat);
    options.scope.userExclusions = {"/r/a"};
    auto output = scan.run(options);
    ASSERT_TRUE(output);
    const ScanTree& tree = *output->tree;
    const auto b = nodeAt(tree, "/r/b");
    ASSERT_TRUE(b);
    // With "a" out of the count, "b" is the first of its group and carries the 4096 bytes itself.
    EXPECT_FALSE(tree.flags(*b).contains(NodeFlags::clone));
    EXPECT_EQ(tree.size(0), (SizePair{300, 4096}));
    EXPECT_EQ(scan.receiver.reports().back().bytes, (SizePair{300, 4096}));
}

TEST(ScanEngine, MountPoints) {
    Scan scan;
    RawEntry foreign = folderEntry("usb", 1, 9);
    foreign.isMountPoint = true;
    RawEntry allowed = folderEntry("data", 1, 3);
    allowed.isMountPoint = true;
    // On the root's own device, so the device check alone would let this second mount through.
    RawEntry bind = folderEntry("again", 2, 1);
    bind.isMountPoint = true;
    scan.lister->set("/r", {foreign, allowed, bind, folderEntry("src", 4)});
    scan.lister->set("/r/data", {fileEntry("d", 1, 1, 5, 3)});
    scan.lister->set("/r/src", {fileEntry("s", 2, 2, 6)});
    scan.lister->set("/r/again", {fileEntry("s", 2, 2, 6)});
    // The last field of each mount is the folder within its file system that is shown there:
    // "/r/again" shows "/r/src" of device 1, which ties the two together.
    auto options = scriptedOptions("/r", scan.stat,
                                   {MountEntry{"/", 1, "ext4", true, "/dev/sda1", "/"},
                                    MountEntry{"/r/usb", 9, "vfat", true, "/dev/sdb1", "/"},
                                    MountEntry{"/r/data", 3, "ext4", true, "/dev/sdc1", "/"},
                                    MountEntry{"/r/again", 1, "ext4", true, "/dev/sda1", "/r/src"}});
    options.scope.allowedDevices = {1, 3};
    // The listing of "/r" gives "data" the inode 1, while a look at the path itself gives 42. The
    // node must carry the latter, along with its time.
    RawEntry examined = folderEntry("data", 42, 3);
    examined.modified = {1234, 5};
    scan.stat->set("/r/data", examined);
    auto output = scan.run(options);
    ASSERT_TRUE(output);
    const ScanTree& tree = *output->tree;
    EXPECT_FALSE(nodeAt(tree, "/r/usb"));
    EXPECT_FALSE(nodeAt(tree, "/r/again")); // a second mount of /r/src, which the scan reaches anyway
    EXPECT_EQ(scan.lister->callCount("/r/again"), 0u);
    const auto data = nodeAt(tree, "/r/data");
    ASSERT_TRUE(data);
    EXPECT_EQ(tree.identity(*data).inode, 42u);
    EXPECT_EQ(tree.identity(*data).device, 3);
    EXPECT_EQ(tree.modified(*data).seconds, 1234);
    // "d" gives 1 and "s" gives 2, the latter once although two paths lead to it.
    EXPECT_EQ(tree.size(0), (SizePair{3, 3}));
}

TEST(ScanEngine, UnreadableFoldersAndEntriesBecomeIssues) {
    Scan scan;
    // The second list holds entries that could be named but not examined; they become nodes
    // flagged as unreadable.
    scan.lister->set("/r", {folderEntry("locked", 2), folderEntry("cloud", 3), folderEntry("ok", 4)},
                     {ListedEntry::Failed{"bad", ListingError::other(5)}});
    scan.lister->fail("/r/locked", ListingError::permissionDenied());
    scan.lister->fail("/r/cloud", ListingError::notAvailableOffline());
    scan.lister->set("/r/ok", {});
    auto output = scan.run(scriptedOptions("/r", scan.stat));
    ASSERT_TRUE(output);
    EXPECT_TRUE(output->completed);
    const ScanTree& tree = *output->tree;
    EXPECT_TRUE(tree.flags(*nodeAt(tree, "/r/locked")).contains(NodeFlags::unreadable));
    const NodeFlags cloud = tree.flags(*nodeAt(tree, "/r/cloud"));
    // Contents that are not available offline are marked unknown. That is not an error, so this
    // folder is missing from the issues and from the unreadable count below.
    EXPECT_TRUE(cloud.contains(NodeFlags::contentsUnknown));
    EXPECT_FALSE(cloud.contains(NodeFlags::unreadable));
    EXPECT_TRUE(tree.flags(*nodeAt(tree, "/r/bad")).contains(NodeFlags::unreadable));
    // The failed entry is met with the root's listing, before the locked folder's own listing.
    EXPECT_EQ(output->issues, (std::vector<ScanIssue>{{"/r/bad", ListingError::other(5)},
                                                      {"/r/locked", ListingError::permissionDenied()}}));
    EXPECT_EQ(scan.receiver.reports().back().unreadable, 2);
    // An unreadable folder is a finished answer; incomplete is kept for scans that ended early.
    EXPECT_FALSE(tree.flags(0).contains(NodeFlags::incomplete));
}

TEST(ScanEngine, RootFailureFailsTheRunAndAnswersWaitingRequests) {
    Scan scan;
    scan.lister->fail("/r", ListingError::permissionDenied());
    auto engine = ScanEngine::create(scan.lister, scriptedOptions("/r", scan.stat));
    std::promise<TreePreview> preview;
    // Asked for before the run starts. If the failing run dropped the request, the get() below
    // would wait forever.
    engine->preview(200, [&](TreePreview p) { preview.set_value(std::move(p)); });
    auto output = engine->run(scan.control, scan.receiver);
    ASSERT_FALSE(output);
    EXPECT_EQ(output.error(), ScanFailure::rootUnavailable(ListingError::permissionDenied()));
    EXPECT_TRUE(preview.get_future().get().items.empty());
    // Even a failed run leaves a tree to hand out, with the root as its only node.
    EXPECT_EQ(engine->waitForSnapshot()->nodeCount(), 1);
}

TEST(ScanEngine, GuardFailureEndsBeforeAnyListing) {
    Scan scan;
    auto options = scriptedOptions("/r", scan.stat);
    // The value 1 in the error must come out again in the scan's failure.
    options.installGuard = [] {
        return std::expected<void, Tarnwick::MaterializationGuardError>(
            std::unexpected(Tarnwick::MaterializationGuardError{1}));
    };
    auto engine = ScanEngine::create(scan.lister, options);
    auto output = engine->run(scan.control, scan.receiver);
    ASSERT_FALSE(output);
    EXPECT_EQ(output.error(), ScanFailure::materializationGuard(1));
    // The guard has to be in place before the first folder is read, so its failure leaves the
    // lister untouched.
    EXPECT_TRUE(scan.lister->calls().empty());
    EXPECT_EQ(engine->waitForSnapshot()->nodeCount(), 1);
}

TEST(ScanEngine, ScopeWithoutAnyDeviceFailsInsteadOfLookingComplete) {
    Scan scan;
    scan.lister->set("/", {folderEntry("usr", 2)});
    auto options = scriptedOptions("/", scan.stat);
    // With no device allowed, nothing under the root could be in scope, and a tree of one node
    // would look like an empty disk.
    options.scope.allowedDevices.clear();
    auto output = ScanEngine::create(scan.lister, options)->run(scan.control);
    ASSERT_FALSE(output);
    EXPECT_EQ(output.error().kind, ScanFailure::Kind::rootUnavailable);
}

TEST(ScanEngine, DeviceGoneEndsTheScanEarly) {
    Scan scan;
    scan.lister->set("/r", {folderEntry("a", 2), folderEntry("b", 3)});
    scan.lister->fail("/r/a", ListingError::deviceGone());
    scan.lister->set("/r/b", {folderEntry("deep", 4)});
    // Kept from finishing, so that "/r/b" is still open when the loss of the device is noticed.
    scan.lister->hold("/r/b");
    auto options = scriptedOptions("/r", scan.stat);
    // Counts the looks at the root: the first gets 0 from fetch_add and succeeds, later ones get 1
    // or more and find nothing.
    std::atomic<int> rootLooks{0};
    options.statPath = [stat = scan.stat, &rootLooks](const std::string& path) {
        // The second look at the root, after "/r/a" failed, finds the device gone.
        if (path == "/r" && rootLooks.fetch_add(1) >= 1) return std::optional<RawEntry>();
        return (*stat)(path);
    };
    auto future = scan.start(ScanEngine::create(scan.lister, options));
    // The run has to return while "/r/b" is still held; the release comes only afterwards.
    auto output = future.get();
    scan.lister->release("/r/b");
    ASSERT_TRUE(output);
    EXPECT_FALSE(output->completed);
    EXPECT_EQ(output->issues, (std::vector<ScanIssue>{{"/r/a", ListingError::deviceGone()}}));
    const ScanTree& tree = *output->tree;
    EXPECT_TRUE(tree.flags(*nodeAt(tree, "/r/a")).contains(NodeFlags::incomplete));
    EXPECT_TRUE(tree.flags(*nodeAt(tree, "/r/b")).contains(NodeFlags::incomplete));
    EXPECT_TRUE(tree.flags(0).contains(NodeFlags::incomplete));
    // A folder lost with its device is listed as an issue but not counted as unreadable.
    EXPECT_EQ(scan.receiver.reports().back().unreadable, 0);
}

TEST(ScanEngine, PauseHoldsNewListingsWhilePreviewsAreAnswered) {
    Scan scan;
    scan.lister->set("/r", {folderEntry("a", 2)});
    scan.lister->set("/r/a", {fileEntry("f", 1, 1, 3)});
    // Holding the root makes the order certain: its listing is under way when the pause arrives,
    // and ends after it.
    scan.lister->hold("/r");
    auto engine = ScanEngine::create(scan.lister, scriptedOptions("/r", scan.stat));
    auto future = scan.start(engine);
    scan.lister->waitUntilAsked("/r");
    scan.control->pause();
    scan.lister->release("/r"); // a listing already running finishes and is merged
    TreePreview preview = engine->waitForPreview(200);
    // A preview may be answered before the root's listing is merged, so it is asked for again
    // until "a" shows up. The limit turns a hang into a failed check.
    for (int i = 0; i < 10000 && preview.items.empty(); ++i) preview = engine->waitForPreview(200);
    ASSERT_EQ(preview.items.size(), 1u);
    EXPECT_EQ(preview.items[0].name, "a");
    // "a" is known by name only, as its own listing has not started.
    EXPECT_FALSE(preview.items[0].isComplete);
    // Requests keep being answered while nothing new is listed.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(engine->waitForSnapshot()->nodeCount(), 2);
    EXPECT_EQ(scan.lister->callCount("/r/a"), 0u);
    scan.control->resume();
    auto output = future.get();
    ASSERT_TRUE(output);
    EXPECT_TRUE(output->completed);
    EXPECT_EQ(scan.lister->callCount("/r/a"), 1u);
}

TEST(ScanEngine, CancelWhilePausedEndsTheScan) {
    Scan scan;
    scan.lister->set("/r", {folderEntry("a", 2), folderEntry("b", 3)});
    // Paused before the run starts, so the pause must hold back the very first listing.
    scan.control->pause();
    auto engine = ScanEngine::create(scan.lister, scriptedOptions("/r", scan.stat));
    auto future = scan.start(engine);
    // Nothing is listed while paused, not even the root.
    EXPECT_EQ(engine->waitForSnapshot()->nodeCount(), 1);
    EXPECT_TRUE(scan.lister->calls().empty());
    scan.control->cancel();
    auto output = future.get();
    ASSERT_TRUE(output);
    EXPECT_FALSE(output->completed);
    EXPECT_TRUE(output->tree->flags(0).contains(NodeFlags::incomplete));
}

TEST(ScanEngine, CancelMarksEveryUnmergedFolderIncomplete) {
    Scan scan;
    scan.lister->set("/r", {folderEntry("a", 2), folderEntry("b", 3), fileEntry("f", 7, 8, 9)});
    scan.lister->set("/r/a", {folderEntry("deep", 4)});
    scan.lister->set("/r/b", {});
    scan.lister->hold("/r/a");
    scan.lister->hold("/r/b");
    auto options = scriptedOptions("/r", scan.stat);
    options.workerCount = 1; // "/r/b" stays queued behind the held "/r/a"
    auto engine = ScanEngine::create(scan.lister, options);
    auto future = scan.start(engine);
    scan.lister->waitUntilAsked("/r/a");
    // The worker goes on into "/r/a" before the root's listing is merged; a snapshot is answered
    // only after it is.
    ASSERT_EQ(engine->waitForSnapshot()->nodeCount(), 4);
    scan.control->cancel();
    // Comes back while both folders are still held, so cancelling does not wait for a running
    // listing.
    auto output = future.get();
    scan.lister->releaseEverything();
    ASSERT_TRUE(output);
    EXPECT_FALSE(output->completed);
    const ScanTree& tree = *output->tree;
    EXPECT_TRUE(tree.flags(*nodeAt(tree, "/r/a")).contains(NodeFlags::incomplete));
    EXPECT_TRUE(tree.flags(*nodeAt(tree, "/r/b")).contains(NodeFlags::incomplete));
    // A file is complete as soon as its folder's listing is merged, and its bytes stay in the
    // total.
    EXPECT_FALSE(tree.flags(*nodeAt(tree, "/r/f")).contains(NodeFlags::incomplete));
    EXPECT_TRUE(tree.flags(0).contains(NodeFlags::incomplete));
    EXPECT_EQ(tree.size(0), (SizePair{7, 8}));
    // After the end a snapshot is the final tree, at once.
    EXPECT_EQ(engine->waitForSnapshot(), output->tree);
}

// Holds the builder thread in its first report (made when the root is queued) until the lister
// has been asked for `awaited`, and says whether it was.
class ReceiverWaitingForAFolder final : public Tarnwick::ProgressReceiver {
public:
    ReceiverWaitingForAFolder(const ScriptedLister& lister, std::string awaited)
        : lister_(lister), awaited_(std::move(awaited)) {}
    void report(const EngineStats&) override {
        // Only the first report blocks. While it does, the builder cannot merge, so being asked
        // for the folder proves that a worker got there alone. The time limit makes a worker that
        // does wait for the builder fail the test instead of hanging it.
        if (reports_++ == 0) asked_ = lister_.waitUntilAsked(awaited_, std::chrono::seconds(10));
    }
    bool asked() const { return asked_; }

private:
    const ScriptedLister& lister_;
    std::string awaited_;
    int reports_ = 0;
    // Read by the test only after run() has returned, so it needs no lock.
    bool asked_ = false;
};

// A worker that finds nothing queued lists the first subfolder of the folder it just listed
// itself, level after level, without waiting for the builder thread to merge; what it goes into
// has passed the scope like every folder, and the tree is the same.
TEST(ScanEngine, AWorkerGoesDownAChainWithoutWaitingForTheBuilder) {
    Scan scan;
    // The folders ahead of "a" are out of scope or excluded, so the worker must pass over them to
    // find the first one it may enter. "tmp" ahead of "b" asks the same one level down.
    scan.lister->set("/r", {folderEntry("other", 2, 2), folderEntry("skip", 3), folderEntry("a", 4),
                            folderEntry("z", 5), fileEntry("f", 1, 1, 6)});
    scan.lister->set("/r/a", {folderEntry("tmp", 7), folderEntry("b", 8)});
    scan.lister->set("/r/a/b", {folderEntry("c", 9)});
    scan.lister->set("/r/a/b/c", {fileEntry("bottom", 10, 16, 10)});
    scan.lister->set("/r/z", {fileEntry("g", 100, 128, 11)});
    auto options = scriptedOptions("/r", scan.stat);
    options.scope.userExclusions = {"/r/skip"};
    options.scope.excludedPrefixes = {"/r/a/tmp"};
    auto engine = ScanEngine::create(scan.lister, options);
    ReceiverWaitingForAFolder receiver(*scan.lister, "/r/a/b/c");
    auto output = engine->run(scan.control, receiver);
    EXPECT_TRUE(receiver.asked());
    ASSERT_TRUE(output);
    EXPECT_TRUE(output->completed);
    const ScanTree& tree = *output->tree;
    for (const char* path : {"/r/other", "/r/a/tmp"}) EXPECT_FALSE(nodeAt(tree, path)) << path;
    // Checked by calls and not only by nodes, since a worker running ahead could list a folder
    // that the builder later leaves out.
    for (const char* path : {"/r/other", "/r/skip", "/r/a/tmp"}) EXPECT_EQ(scan.lister->callCount(path), 0u) << path;
    // One call each: a folder that a worker entered by itself must not be listed again from the
    // queue.
    for (const char* path : {"/r/a", "/r/a/b", "/r/a/b/c", "/r/z"}) EXPECT_EQ(scan.lister->callCount(path), 1u) << path;
    const auto bottom = nodeAt(tree, "/r/a/b/c/bottom");
    ASSERT_TRUE(bottom);
    EXPECT_EQ(tree.size(*nodeAt(tree, "/r/a")), (SizePair{10, 16}));
    // "f", "bottom" and "g" together: 1 + 10 + 100 and 1 + 16 + 128.
    EXPECT_EQ(tree.size(0), (SizePair{111, 145}));
    EXPECT_TRUE(tree.flags(*nodeAt(tree, "/r/skip")).contains(NodeFlags::excluded));
}

TEST(ScanEngine, RequestsBeforeTheRunWaitAndAfterItAreAnsweredAtOnce) {
    Scan scan;
    scan.lister->set("/r", {fileEntry("f", 1, 1, 2)});
    auto engine = ScanEngine::create(scan.lister, scriptedOptions("/r", scan.stat));
    std::promise<std::shared_ptr<const ScanTree>> early;
    engine->snapshot([&](std::shared_ptr<const ScanTree> tree) { early.set_value(std::move(tree)); });
    auto earlyFuture = early.get_future();
    // The request must stay unanswered as long as no run has begun.
    EXPECT_EQ(earlyFuture.wait_for(std::chrono::milliseconds(20)), std::future_status::timeout);
    auto output = engine->run(scan.control, scan.receiver);
    ASSERT_TRUE(output);
    // The early request may be answered at any stage of the run, so only the root is certain to be
    // there.
    EXPECT_GE(earlyFuture.get()->nodeCount(), 1);
    EXPECT_EQ(engine->waitForSnapshot(), output->tree);
    EXPECT_EQ(engine->waitForPreview(200).items.size(), 1u);
}

TEST(ScanEngine, CategoriesPassDownByStrength) {
    struct Classifier final : Tarnwick::EntryClassifier {
        std::optional<ItemCategory> category(std::string_view, std::string_view name, bool, bool,
                                             const Tarnwick::SiblingNames& siblings) const override {
            if (name == "dev") return ItemCategory::developer;
            if (name == "Movies") return ItemCategory::videoAudio;
            // The answer depends on a neighbour, so it is right only if the engine passes the
            // names of the whole folder.
            if (name == "marker") return siblings.contains("flag") ? ItemCategory::apps : ItemCategory::documents;
            return std::nullopt;
        }
        // A category handed down from a folder wins; without one the item is `other`.
        ItemCategory category(std::string_view, std::optional<ItemCategory> status) const override {
            return status.value_or(ItemCategory::other);
        }
        bool needsSiblingNames(std::string_view name) const override { return name == "marker"; }
    };
    Scan scan;
    scan.lister->set("/r", {folderEntry("dev", 2), folderEntry("plain", 3)});
    scan.lister->set("/r/dev", {folderEntry("Movies", 4)});
    scan.lister->set("/r/dev/Movies", {fileEntry("clip", 1, 1, 5)});
    // "marker" stands before "flag", so the names must be collected from the full listing before
    // its entries are classified.
    scan.lister->set("/r/plain", {folderEntry("Movies", 6), fileEntry("marker", 1, 1, 7), fileEntry("flag", 1, 1, 8)});
    scan.lister->set("/r/plain/Movies", {fileEntry("clip", 1, 1, 9)});
    auto options = scriptedOptions("/r", scan.stat);
    options.classifier = std::make_shared<Classifier>();
    auto output = scan.run(options);
    ASSERT_TRUE(output);
    const ScanTree& tree = *output->tree;
    // "dev" is above "Movies" here and its category wins; in the next check "Movies" has no such
    // parent and its own category reaches the clip.
    EXPECT_EQ(tree.category(*nodeAt(tree, "/r/dev/Movies/clip")), ItemCategory::developer);
    EXPECT_EQ(tree.category(*nodeAt(tree, "/r/plain/Movies/clip")), ItemCategory::videoAudio);
    EXPECT_EQ(tree.category(*nodeAt(tree, "/r/plain/marker")), ItemCategory::apps);
}

TEST(ScanEngine, ManyFoldersWithManyWorkers) {
    Scan scan;
    std::vector<RawEntry> top;
    for (int i = 0; i < 50; ++i) {
        const std::string name = "d" + std::to_string(i);
        top.push_back(folderEntry(name, uint64_t(1000 + i)));
        std::vector<RawEntry> inner;
        // Files get inodes from 5000 to 9919 and folders from 1000 to 1049, so nothing is taken
        // for a link to something else.
        for (int j = 0; j < 20; ++j) inner.push_back(fileEntry("f" + std::to_string(j), 10, 16, uint64_t(i * 100 + j + 5000)));
        scan.lister->set("/r/" + name, std::move(inner));
    }
    scan.lister->set("/r", std::move(top));
    auto options = scriptedOptions("/r", scan.stat);
    options.workerCount = 8;
    auto output = scan.run(options);
    ASSERT_TRUE(output);
    EXPECT_TRUE(output->completed);
    EXPECT_EQ(output->tree->nodeCount(), 1 + 50 + 1000);
    // A thousand files of 10 logical and 16 allocated bytes, so a listing lost or merged twice
    // changes the sum.
    EXPECT_EQ(output->tree->size(0), (SizePair{10000, 16000}));
}

namespace {

// One worker and a root of many folders: the worker takes several queued folders at a time.
struct WideRoot {
    static constexpr int folders = 40;
    Scan scan;
    std::shared_ptr<ScanEngine> engine;

    WideRoot() {
        // The worker that lists the root may go on into its first folder at once; that is this
        // empty one, so that the others are taken from the queue, several at a time.
        std::vector<RawEntry> top{folderEntry("a", 99)};
        scan.lister->set("/r/a", {});
        for (int i = 0; i < folders; ++i) {
            top.push_back(folderEntry(name(i), uint64_t(100 + i)));
            scan.lister->set("/r/" + name(i), {fileEntry("f", 1, 2, uint64_t(1000 + i))});
        }
        scan.lister->set("/r", std::move(top));
        // Stops the single worker inside "d00", at a point where it may already have taken further
        // folders from the queue.
        scan.lister->hold("/r/" + name(0));
        auto options = scriptedOptions("/r", scan.stat);
        options.workerCount = 1;
        engine = ScanEngine::create(scan.lister, options);
    }
    // The padding makes the order of names the order of numbers: "d09" comes before "d10".
    static std::string name(int i) { return (i < 10 ? "d0" : "d") + std::to_string(i); }
    // Adds up calls, so a folder listed twice would raise the sum. The empty "a" is left out.
    size_t foldersListed() const {
        size_t listed = 0;
        for (int i = 0; i < folders; ++i) listed += scan.lister->callCount("/r/" + name(i));
        return listed;
    }
};

} // namespace

TEST(ScanEngine, PauseHoldsFoldersAWorkerHasAlreadyTaken) {
    WideRoot wide;
    auto future = wide.scan.start(wide.engine);
    wide.scan.lister->waitUntilAsked("/r/d00");
    wide.scan.control->pause();
    wide.scan.lister->release("/r/d00");
    // The root, "a", the folders and the file of "/r/d00".
    const int32_t nodes = 1 + 1 + WideRoot::folders + 1;
    // The listing of "d00" ends after the pause and is merged a little later, so snapshots are
    // taken until its file appears or the limit is reached.
    for (int i = 0; i < 10000 && wide.engine->waitForSnapshot()->nodeCount() < nodes; ++i) {
    }
    EXPECT_EQ(wide.engine->waitForSnapshot()->nodeCount(), nodes);
    // Only "d00" was listed; the folders the worker had taken with it must wait for the resume.
    EXPECT_EQ(wide.foldersListed(), 1u);
    wide.scan.control->resume();
    auto output = future.get();
    ASSERT_TRUE(output);
    EXPECT_TRUE(output->completed);
    // Each folder is listed exactly once, so the ones held back were neither lost nor repeated.
    EXPECT_EQ(wide.foldersListed(), size_t(WideRoot::folders));
    EXPECT_EQ(output->tree->size(0), (SizePair{WideRoot::folders, 2 * WideRoot::folders}));
}

TEST(ScanEngine, CancelMarksFoldersAWorkerHasTakenButNotListed) {
    WideRoot wide;
    auto future = wide.scan.start(wide.engine);
    wide.scan.lister->waitUntilAsked("/r/d00");
    wide.scan.control->cancel();
    wide.scan.lister->release("/r/d00");
    auto output = future.get();
    ASSERT_TRUE(output);
    EXPECT_FALSE(output->completed);
    const ScanTree& tree = *output->tree;
    for (int i = 0; i < WideRoot::folders; ++i) {
        EXPECT_TRUE(tree.flags(*nodeAt(tree, "/r/" + WideRoot::name(i))).contains(NodeFlags::incomplete)) << i;
    }
    // "d00" counts as unfinished too: its listing was released only after the cancel and is not
    // merged, so its file adds nothing.
    EXPECT_EQ(tree.size(0), (SizePair{0, 0}));
}

// Requests answered at the end and the last progress value all show one preview of the final
// tree, made once.
TEST(ScanEngine, TheFinalTreesPreviewIsSharedByEveryLaterRequest) {
    Scan scan;
    scan.lister->set("/r", {folderEntry("a", 2), fileEntry("f", 10, 16, 3)});
    scan.lister->set("/r/a", {fileEntry("g", 5, 8, 4)});
    auto engine = ScanEngine::create(scan.lister, scriptedOptions("/r", scan.stat));
    const auto output = engine->run(scan.control, scan.receiver);
    ASSERT_TRUE(output);
    const TreePreview expected{TreePreview::itemsFromTree(0, true, 200, *output->tree)};
    EXPECT_EQ(engine->waitForPreview(200), expected);
    EXPECT_EQ(engine->previewOfFinished(*output->tree, 200), expected);
    // Another size, or a tree that is not the final one, is made afresh.
    EXPECT_EQ(engine->waitForPreview(1), TreePreview{TreePreview::itemsFromTree(0, true, 1, *output->tree)});
    const ScanTree other(Tarnwick::ScanTreeBuilder("/elsewhere", 1, 1, {}));
    // This tree has no children, so a fresh preview is empty; the kept preview of the final tree
    // would have items.
    EXPECT_TRUE(engine->previewOfFinished(other, 200).items.empty());
}
