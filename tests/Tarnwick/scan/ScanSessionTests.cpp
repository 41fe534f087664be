/*
 * Drives whole sessions through start, pause, cancel, snapshot and rescan against a scripted
 * lister and stat. The usual pattern is to hold a folder, start, wait until a worker has asked for
 * it, act on the session and then release the folder; this order fixes what has been listed when
 * the action arrives. Outcomes and trees come back through futures, while progress runs through a
 * channel that is closed when the scan ends. A rescan takes an earlier result and gives a new one
 * with the rescanned folder replaced.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "EngineFixture.h"
#include "Tarnwick/scan/ScanSession.h"

using namespace std::chrono_literals;
using namespace TestSupport;
using Tarnwick::ListingError;
using Tarnwick::NodeFlags;
using Tarnwick::ScanClock;
using Tarnwick::ScanDuration;
using Tarnwick::ScanFailure;
using Tarnwick::ScanIssue;
using Tarnwick::ScanProgress;
using Tarnwick::ScanResult;
using Tarnwick::ScanRoot;
using Tarnwick::ScanSession;

namespace {

// A session over a small tree, with its scripted parts in reach of the test. /r holds folder a and
// file f (10 bytes, 16 allocated), and a holds g (5 bytes, 8 allocated), so a full scan gives 2
// files, 4 nodes and the sizes 15 and 24. The parts are shared with the session, so a test can
// change the script between a scan and a rescan.
struct Session {
    std::shared_ptr<ScriptedLister> lister = std::make_shared<ScriptedLister>();
    std::shared_ptr<ScriptedStat> stat = std::make_shared<ScriptedStat>();
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::unique_ptr<ScanSession> session;

    // `used` is the volume's used byte count; it turns up again in the result and as the base of
    // the progress fraction.
    explicit Session(std::optional<uint64_t> used = std::nullopt) {
        lister->set("/r", {folderEntry("a", 2), fileEntry("f", 10, 16, 3)});
        lister->set("/r/a", {fileEntry("g", 5, 8, 4)});
        session = std::make_unique<ScanSession>(ScanRoot::folder("/r"), scriptedOptions("/r", stat), lister, clock, used);
    }

    // Reads until the channel has ended, so it comes back only when the scan is over. What it
    // takes is gone from the channel: a later read does not see it again.
    std::vector<ScanProgress> drain() const {
        std::vector<ScanProgress> values;
        while (auto value = session->progress()->next()) values.push_back(*value);
        return values;
    }
};

} // namespace

TEST(ScanSession, StartingTwiceStartsOneScan) {
    Session s;
    s.session->start();
    s.session->start();
    auto outcome = s.session->result().get();
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->completed);
    // A second scan would have listed /r again, so a count of one shows that the second start did
    // nothing.
    EXPECT_EQ(s.lister->callCount("/r"), 1u);
    EXPECT_EQ(outcome->root, ScanRoot::folder("/r"));
    EXPECT_EQ(outcome->tree->size(0), (Tarnwick::SizePair{15, 24}));
}

TEST(ScanSession, ManyWaitersGetOneResultAfterTheStreamEnded) {
    Session s;
    // Holding the root keeps the scan from ending before all eight futures have been handed out.
    s.lister->hold("/r");
    std::vector<std::future<ScanSession::Outcome>> waiters;
    for (int i = 0; i < 8; ++i) waiters.push_back(s.session->result()); // the first one starts the scan
    std::vector<std::thread> threads;
    std::vector<ScanSession::Outcome> outcomes(8);
    // Counts the waiters that find the stream closed once they have their result. All eight must,
    // because the stream is closed before any outcome is delivered.
    std::atomic<int> streamEndedFirst{0};
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([&, i] {
            // Each thread writes to its own slot of a vector that already has its full size, so no
            // lock is needed.
            outcomes[size_t(i)] = waiters[size_t(i)].get();
            if (s.session->progress()->isClosed()) streamEndedFirst.fetch_add(1);
        });
    }
    s.lister->release("/r");
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(streamEndedFirst.load(), 8);
    for (const auto& outcome : outcomes) {
        ASSERT_TRUE(outcome);
        // Trees are held by pointer, so this asks for the very same tree, not just one with equal
        // content.
        EXPECT_EQ(outcome->tree, outcomes[0]->tree);
    }
    // Later callers get the stored outcome at once; a snapshot is the result's tree.
    EXPECT_EQ(s.session->result().get()->tree, outcomes[0]->tree);
    EXPECT_EQ(s.session->snapshot().get(), outcomes[0]->tree);
}

TEST(ScanSession, DurationRunsFromTheStartAndTheLastValueIsFinal) {
    Session s(1000);
    s.clock->set(10s); // created long before it starts
    s.session->start();
    s.clock->set(12s);
    auto outcome = s.session->result().get();
    ASSERT_TRUE(outcome);
    // An upper bound, because the scan runs on its own threads and may end before the clock is
    // moved from 10 s to 12 s. Time before the start must not count.
    EXPECT_LE(outcome->duration, ScanDuration(2s));
    EXPECT_EQ(outcome->volumeUsedBytes, 1000u);
    const auto values = s.drain();
    ASSERT_FALSE(values.empty());
    EXPECT_EQ(values.back().files, 2);
    EXPECT_EQ(values.back().preview.items.size(), 2u);
    // The fraction is allocated bytes over used bytes: (16 + 8) / 1000 = 0.024.
    EXPECT_EQ(values.back().approximateFraction, 0.024);
}

TEST(ScanSession, PauseBeforeTheStartAndResumeAfterTheEnd) {
    Session s;
    s.session->pause();
    // No scan is running yet, so the pause itself has to put this value into the channel; tryNext
    // does not wait for one.
    const auto paused = s.session->progress()->tryNext();
    ASSERT_TRUE(paused);
    EXPECT_TRUE(paused->isPaused);
    EXPECT_EQ(paused->files, 0);
    EXPECT_TRUE(paused->preview.items.empty());
    // Needed before asking for the result: a scan that stays paused would never deliver it.
    s.session->resume();
    ASSERT_TRUE(s.session->result().get());
    s.drain();
    s.session->resume();
    // A resume after the end must not add a value to the finished stream.
    EXPECT_EQ(s.session->progress()->tryNext(), std::nullopt);
}

// Before the start the flags are only set; the engine sees them once it runs.
TEST(ScanSession, CancelBeforeTheStartGivesAnIncompleteResult) {
    Session s;
    s.session->cancel();
    // Asking for the result also starts the scan. The early cancel gives a result marked
    // incomplete, not a failure.
    auto outcome = s.session->result().get();
    ASSERT_TRUE(outcome);
    EXPECT_FALSE(outcome->completed);
    EXPECT_TRUE(outcome->tree->flags(0).contains(NodeFlags::incomplete));
    const auto values = s.drain();
    ASSERT_FALSE(values.empty());
    EXPECT_EQ(values.back().files, 0);
}

TEST(ScanSession, SnapshotOfASessionPausedBeforeTheStartStartsItWithoutListing) {
    Session s;
    s.session->pause();
    // The snapshot starts the session, and the single node is the root, known without any listing.
    EXPECT_EQ(s.session->snapshot().get()->nodeCount(), 1);
    EXPECT_TRUE(s.lister->calls().empty());
    s.session->resume();
    auto outcome = s.session->result().get();
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->completed);
    EXPECT_EQ(outcome->tree->nodeCount(), 4);
}

TEST(ScanSession, PausedSessionListsNothingNewAndStillAnswersSnapshots) {
    Session s;
    s.lister->hold("/r");
    s.session->start();
    // Without this wait the pause could come before /r is asked for, and the tree would then stay
    // at one node.
    s.lister->waitUntilAsked("/r");
    s.session->pause();
    s.lister->release("/r");
    // The listing that was running when the pause came is merged; nothing new is listed.
    auto tree = s.session->snapshot().get();
    // The released listing is merged on another thread, so snapshots are repeated until /r, a and
    // f are there. The limit turns an endless wait into a failed check.
    for (int i = 0; i < 10000 && tree->nodeCount() < 3; ++i) tree = s.session->snapshot().get();
    EXPECT_EQ(tree->nodeCount(), 3);
    EXPECT_EQ(s.lister->callCount("/r/a"), 0u);
    const auto latest = s.session->progress()->tryNext();
    ASSERT_TRUE(latest);
    EXPECT_TRUE(latest->isPaused);
    s.session->resume();
    auto outcome = s.session->result().get();
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->completed);
    EXPECT_FALSE(s.drain().back().isPaused);
}

TEST(ScanSession, CancelledScanEndsWithAnIncompleteResult) {
    Session s;
    s.lister->hold("/r/a");
    s.session->start();
    s.lister->waitUntilAsked("/r/a");
    // The worker goes on into "/r/a" before the root's listing is merged; a snapshot is answered
    // only after it is.
    ASSERT_EQ(s.session->snapshot().get()->nodeCount(), 3);
    s.session->cancel();
    // Arrives while /r/a is still held: a cancelled scan does not wait for a listing that is
    // stuck. The release may therefore come afterwards.
    auto outcome = s.session->result().get();
    s.lister->release("/r/a");
    ASSERT_TRUE(outcome);
    EXPECT_FALSE(outcome->completed);
    EXPECT_TRUE(outcome->tree->flags(0).contains(NodeFlags::incomplete));
    const auto values = s.drain();
    ASSERT_FALSE(values.empty());
    const auto& preview = values.back().preview.items;
    ASSERT_EQ(preview.size(), 2u);
    // a was cut off inside its listing, so the preview may show it but not as complete.
    EXPECT_FALSE(std::any_of(preview.begin(), preview.end(), [](const auto& item) { return item.name == "a" && item.isComplete; }));
}

TEST(ScanSession, FailedScanEndsTheStreamWithoutAValueForEveryCaller) {
    Session s;
    // Replaces the listing of /r set by the fixture, so the root itself cannot be read and the
    // scan as a whole fails.
    s.lister->fail("/r", ListingError::permissionDenied());
    auto first = s.session->result();
    auto second = s.session->result();
    const auto expected = ScanFailure::rootUnavailable(ListingError::permissionDenied());
    EXPECT_EQ(first.get().error(), expected);
    EXPECT_EQ(second.get().error(), expected);
    // Asked after the end, this caller gets the same stored error as the two that waited.
    EXPECT_EQ(s.session->result().get().error(), expected);
    // Only the value of the report made when the root was queued; no last value after it.
    for (const ScanProgress& value : s.drain()) EXPECT_EQ(value.folders, 1);
    EXPECT_TRUE(s.session->progress()->isClosed());
    // Even after a failure a snapshot is answered, with the bare root.
    EXPECT_EQ(s.session->snapshot().get()->nodeCount(), 1);
}

TEST(ScanSession, SessionLivesUntilItsScanEnds) {
    auto lister = std::make_shared<ScriptedLister>();
    auto stat = std::make_shared<ScriptedStat>();
    lister->set("/r", {fileEntry("f", 1, 1, 2)});
    lister->hold("/r");
    std::shared_ptr<Tarnwick::ProgressChannel> progress;
    {
        // Destroyed at the end of this block while a worker is held inside the lister. The
        // destructor must not wait for that worker, since the release comes after the block.
        ScanSession session(ScanRoot::folder("/r"), scriptedOptions("/r", stat), lister,
                            std::make_shared<Tarnwick::SystemScanClock>(), std::nullopt);
        progress = session.progress();
        session.start();
        lister->waitUntilAsked("/r");
    }
    lister->release("/r");
    std::optional<ScanProgress> last;
    while (auto value = progress->next()) last = value;
    ASSERT_TRUE(last);
    // The file was listed after the session object had gone, so the scan ran on to its end without
    // it.
    EXPECT_EQ(last->files, 1);
}

TEST(ScanSession, APausedScanWhoseSessionIsGoneEndsCancelled) {
    auto lister = std::make_shared<ScriptedLister>();
    auto stat = std::make_shared<ScriptedStat>();
    lister->set("/r", {folderEntry("a", 2)});
    lister->set("/r/a", {fileEntry("f", 1, 1, 3)});
    lister->hold("/r");
    std::shared_ptr<Tarnwick::ProgressChannel> progress;
    {
        ScanSession session(ScanRoot::folder("/r"), scriptedOptions("/r", stat), lister,
                            std::make_shared<Tarnwick::SystemScanClock>(), std::nullopt);
        progress = session.progress();
        session.start();
        lister->waitUntilAsked("/r");
        // Once the session is gone nobody can resume the scan. It has to end by itself, or the
        // reading loop below would never finish.
        session.pause();
    }
    lister->release("/r");
    std::optional<ScanProgress> last;
    while (auto value = progress->next()) last = value;
    EXPECT_TRUE(progress->isClosed());
    EXPECT_EQ(lister->callCount("/r/a"), 0u);
}

namespace {

// A finished scan of /r with issues inside and outside /r/a, ready to be rescanned.
ScanResult scannedWithIssues(Session& s) {
    // Leaves two issues, the entry "bad" that failed inside /r/a and the refused folder /r/a2. The
    // sizes stay at 15 and 24.
    s.lister->set("/r", {folderEntry("a", 2), folderEntry("a2", 5), fileEntry("f", 10, 16, 3)});
    s.lister->set("/r/a", {fileEntry("g", 5, 8, 4)}, {ListedEntry::Failed{"bad", ListingError::other(5)}});
    s.lister->fail("/r/a2", ListingError::permissionDenied());
    auto outcome = s.session->result().get();
    EXPECT_TRUE(outcome);
    return *outcome;
}

} // namespace

TEST(ScanSession, RescanReplacesTheFolderAndMergesIssues) {
    Session s;
    const ScanResult before = scannedWithIssues(s);
    ASSERT_EQ(before.issues.size(), 2u);
    s.lister->set("/r/a", {fileEntry("g", 50, 64, 4), fileEntry("h", 1, 8, 6)});
    s.clock->set(30s);
    // The path is normalised to /r/a before the folder is looked up in the earlier result.
    auto rescan = s.session->rescan("/r/./x/../a/", before).get();
    ASSERT_TRUE(rescan);
    // f keeps its 10 and 16, and the new g and h add 50 + 1 and 64 + 8, which makes 61 and 88.
    EXPECT_EQ(rescan->tree->size(0), (Tarnwick::SizePair{61, 88}));
    // /r/a2 merely shares a prefix with /r/a: its issue stays.
    EXPECT_EQ(rescan->issues, (std::vector<ScanIssue>{{"/r/a2", ListingError::permissionDenied()}}));
    EXPECT_TRUE(rescan->completed);
    EXPECT_EQ(rescan->scannedAt, before.scannedAt);
    EXPECT_EQ(rescan->root, before.root);
    // The rescan builds a tree of its own; the result it started from must stay as it was.
    EXPECT_EQ(before.tree->size(0), (Tarnwick::SizePair{15, 24}));
}

TEST(ScanSession, RescanOfTheRootDropsEveryEarlierIssue) {
    Session s;
    const ScanResult before = scannedWithIssues(s);
    s.lister->set("/r/a", {});
    auto rescan = s.session->rescan("/r", before).get();
    ASSERT_TRUE(rescan);
    // The script still refuses /r/a2, so this issue is the rescan's own finding, and the earlier
    // one must not stand beside it.
    EXPECT_EQ(rescan->issues, (std::vector<ScanIssue>{{"/r/a2", ListingError::permissionDenied()}}));
}

TEST(ScanSession, RescanFailures) {
    Session s;
    const ScanResult before = scannedWithIssues(s);
    EXPECT_EQ(s.session->rescan("/r/missing", before).get().error(),
              ScanFailure::rootUnavailable(ListingError::vanished()));
    s.lister->fail("/r/a", ListingError::permissionDenied());
    // In a full scan an unreadable /r/a would be one issue among others. Here it is the root of
    // the rescan, so the rescan fails.
    EXPECT_EQ(s.session->rescan("/r/a", before).get().error(),
              ScanFailure::rootUnavailable(ListingError::permissionDenied()));
}

TEST(ScanSession, RescanThatLeavesAFolderUnlistedIsIncomplete) {
    Session s;
    s.lister->set("/r", {folderEntry("a", 2)});
    s.lister->set("/r/a", {});
    auto before = s.session->result().get();
    ASSERT_TRUE(before && before->completed);
    // The rescan's own walk ends early: the device is gone while /r/a/b waits.
    s.lister->set("/r/a", {folderEntry("b", 7), folderEntry("c", 8)});
    s.lister->fail("/r/a/b", ListingError::deviceGone());
    s.lister->hold("/r/a/c");
    // With both folders forgotten by the stat script, looking at them again cannot show that the
    // device is still there.
    s.stat->forget("/r/a");
    s.stat->forget("/r");
    auto rescan = s.session->rescan("/r/a", *before).get();
    s.lister->release("/r/a/c");
    ASSERT_TRUE(rescan);
    EXPECT_FALSE(rescan->completed);
    // The flag has to reach node 0 of the merged tree, although the gap lies further down, in
    // /r/a.
    EXPECT_TRUE(rescan->tree->flags(0).contains(NodeFlags::incomplete));
}

// Quitting cancels what a session runs: its rescans stop as its scan does, and are not paused with it.
TEST(ScanSession, CancelReachesARescanButPauseDoesNot) {
    Session s;
    auto before = s.session->result().get();
    ASSERT_TRUE(before && before->completed);
    s.lister->set("/r/a", {folderEntry("b", 7), folderEntry("c", 8)});
    s.lister->set("/r/a/b", {});
    s.lister->set("/r/a/c", {});
    s.lister->hold("/r/a/b");
    auto paused = s.session->rescan("/r/a", *before);
    s.lister->waitUntilAsked("/r/a/b");
    // The session is not resumed after this, so the rescan can finish only if the pause does not
    // reach it.
    s.session->pause();
    s.lister->release("/r/a/b");
    const auto whole = paused.get();
    ASSERT_TRUE(whole);
    EXPECT_TRUE(whole->completed);

    // The folder being listed when the cancel comes holds one more that is never listed.
    s.lister->set("/r/a", {folderEntry("d", 9)});
    s.lister->set("/r/a/d", {folderEntry("e", 10)});
    s.lister->set("/r/a/d/e", {});
    // ScriptedLister lets a path through for good once it has been released, so holding /r/a/b
    // again would stop nothing. d has not been released yet.
    s.lister->hold("/r/a/d");
    auto cancelled = s.session->rescan("/r/a", *before);
    s.lister->waitUntilAsked("/r/a/d");
    s.session->cancel();
    s.lister->release("/r/a/d");
    const auto cut = cancelled.get();
    ASSERT_TRUE(cut);
    EXPECT_FALSE(cut->completed);
}

TEST(ScanSession, RescanOfTheFileSystemRootDropsEveryEarlierIssue) {
    auto lister = std::make_shared<ScriptedLister>();
    auto stat = std::make_shared<ScriptedStat>();
    lister->set("/", {folderEntry("a", 2), folderEntry("b", 3)});
    lister->fail("/a", ListingError::permissionDenied());
    lister->fail("/b", ListingError::other(5));
    ScanSession session(ScanRoot::startupDisk(), scriptedOptions("/", stat), lister,
                        std::make_shared<Tarnwick::SystemScanClock>(), std::nullopt);
    const auto before = session.result().get();
    ASSERT_TRUE(before);
    ASSERT_EQ(before->issues.size(), 2u);
    lister->set("/a", {});
    lister->set("/b", {});
    const auto rescan = session.rescan("/", *before).get();
    ASSERT_TRUE(rescan);
    // Both folders can be listed now, so an issue found here would be an old one. "/" already ends
    // in a slash, so a prefix made by adding another, "//", would match no earlier path.
    EXPECT_TRUE(rescan->issues.empty());
    EXPECT_TRUE(rescan->completed);
    EXPECT_EQ(rescan->root, ScanRoot::startupDisk());
}

// A cancelled scan ends while a worker is still inside the lister (a listing stuck on a dead
// network mount): the wait says so when its time is up, and returns once the worker has left.
TEST(ScanSession, WaitUntilThreadsLeftCoversWorkersStillListing) {
    Session s;
    s.lister->hold("/r/a");
    s.session->start();
    s.lister->waitUntilAsked("/r/a");
    // The worker goes on into "/r/a" before the root's listing is merged; a snapshot is answered
    // only after it is.
    ASSERT_EQ(s.session->snapshot().get()->nodeCount(), 3);
    s.session->cancel();
    ASSERT_TRUE(s.session->result().get());
    // The result is already there, but the worker is still inside the held listing, so the time
    // runs out and the wait says false.
    EXPECT_FALSE(s.session->waitUntilThreadsLeft(50ms));
    s.lister->release("/r/a");
    // The 10 s are an upper limit; the wait ends as soon as the worker has left.
    EXPECT_TRUE(s.session->waitUntilThreadsLeft(10s));
    // Rescans are counted too.
    const auto outcome = s.session->result().get();
    auto rescanned = s.session->rescan("/r/a", *outcome);
    // The session has been cancelled, yet a later rescan still gives a result and not an error.
    // Whether it is complete is not asked.
    EXPECT_TRUE(rescanned.get());
    EXPECT_TRUE(s.session->waitUntilThreadsLeft(10s));
}
