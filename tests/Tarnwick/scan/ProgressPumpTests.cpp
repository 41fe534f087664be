#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <future>
#include <thread>

#include "EngineFixture.h"
#include "Tarnwick/model/ScanTree.h"
#include "Tarnwick/model/ScanTreeBuilder.h"
#include "Tarnwick/scan/ProgressPump.h"

using namespace std::chrono_literals;
using Tarnwick::EngineStats;
using Tarnwick::PreviewSource;
using Tarnwick::ProgressChannel;
using Tarnwick::ProgressPump;
using Tarnwick::ScanClock;
using Tarnwick::ScanControl;
using Tarnwick::ScanDuration;
using Tarnwick::ScanProgress;
using Tarnwick::TreePreview;

using TestSupport::ManualClock;

namespace {

// Keeps preview requests until the test answers them.
class HeldPreviews final : public PreviewSource {
public:
    void preview(int64_t maxItemsPerLevel, PreviewReply reply) override {
        std::lock_guard guard(lock_);
        EXPECT_EQ(maxItemsPerLevel, 200);
        replies_.push_back(std::move(reply));
        ++requests_;
    }
    int requests() const {
        std::lock_guard guard(lock_);
        return requests_;
    }
    void answer(TreePreview preview) {
        PreviewReply reply;
        {
            std::lock_guard guard(lock_);
            ASSERT_FALSE(replies_.empty());
            reply = std::move(replies_.front());
            replies_.pop_front();
        }
        reply(std::move(preview));
    }
    // Answers whatever is left: a reply holds the pump, which holds this source.
    void drain() {
        std::deque<PreviewReply> left;
        {
            std::lock_guard guard(lock_);
            left.swap(replies_);
        }
        for (PreviewReply& reply : left) reply(TreePreview{});
    }

private:
    mutable std::mutex lock_;
    std::deque<PreviewReply> replies_;
    int requests_ = 0;
};

// Answers on the asking thread, as an engine that has ended does; once the gate is closed, only
// when the test opens it.
class GatedPreviews final : public PreviewSource {
public:
    void preview(int64_t, PreviewReply reply) override {
        if (gated_) {
            atGate_.set_value();
            open_.get_future().wait();
        }
        reply(TreePreview{});
        answered_.fetch_add(1);
    }
    void closeGate() { gated_ = true; }
    void waitAtGate() { atGate_.get_future().wait(); }
    void openGate() { open_.set_value(); }
    int answered() const { return answered_.load(); }

private:
    std::atomic<bool> gated_{false};
    std::promise<void> atGate_;
    std::promise<void> open_;
    std::atomic<int> answered_{0};
};

TreePreview namedPreview(const std::string& name) {
    TreePreview::Item item;
    item.name = name;
    return TreePreview{{item}};
}

EngineStats statsWithFiles(int64_t files) {
    EngineStats stats;
    stats.files = files;
    stats.folders = 1;
    stats.bytes = {uint64_t(files) * 10, uint64_t(files) * 100};
    stats.currentPath = "/r";
    return stats;
}

// Delayed jobs that run only when the test says their time has come.
class ManualJobs {
public:
    void schedule(ScanDuration delay, std::function<void()> job) {
        std::lock_guard guard(lock_);
        delays_.push_back(delay);
        jobs_.push_back(std::move(job));
    }
    size_t pending() const {
        std::lock_guard guard(lock_);
        return jobs_.size();
    }
    std::vector<ScanDuration> delays() const {
        std::lock_guard guard(lock_);
        return delays_;
    }
    // Runs the jobs pending now, oldest first.
    void runPending() {
        std::deque<std::function<void()>> due;
        {
            std::lock_guard guard(lock_);
            due.swap(jobs_);
        }
        for (auto& job : due) job();
    }

private:
    mutable std::mutex lock_;
    std::deque<std::function<void()>> jobs_;
    std::vector<ScanDuration> delays_;
};

struct Pump {
    std::shared_ptr<HeldPreviews> previews = std::make_shared<HeldPreviews>();
    std::shared_ptr<ScanControl> control = std::make_shared<ScanControl>();
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::shared_ptr<ProgressChannel> channel = std::make_shared<ProgressChannel>();
    std::shared_ptr<ManualJobs> jobs = std::make_shared<ManualJobs>();
    std::shared_ptr<ProgressPump> pump;

    explicit Pump(std::optional<uint64_t> used = std::nullopt) {
        pump = ProgressPump::create(previews, control, clock, channel, used,
                                    [jobs = jobs](ScanDuration delay, std::function<void()> job) {
                                        jobs->schedule(delay, std::move(job));
                                    });
    }
    ~Pump() {
        jobs->runPending();
        previews->drain();
    }
    // Reports at scan time t and says whether a value came out.
    bool reportAt(ScanDuration t, int64_t files) {
        clock->set(t);
        const auto before = channel->newestSequence();
        pump->report(statsWithFiles(files));
        return channel->newestSequence() != before;
    }
};

} // namespace

TEST(ProgressPump, PublishingBeforeAnyReport) {
    for (std::optional<uint64_t> used : {std::optional<uint64_t>{1000}, std::optional<uint64_t>{}}) {
        Pump p(used);
        p.control->pause();
        p.pump->publishNow();
        const auto value = p.channel->tryNext();
        ASSERT_TRUE(value);
        EXPECT_EQ(value->files, 0);
        EXPECT_EQ(value->currentPath, "");
        EXPECT_TRUE(value->preview.items.empty());
        EXPECT_EQ(value->approximateFraction, used ? std::optional<double>(0) : std::nullopt);
        EXPECT_FALSE(value->estimatedRemaining);
        EXPECT_TRUE(value->isPaused);
    }
}

TEST(ProgressPump, ReportsAreThrottledToTwentyValuesASecond) {
    Pump p;
    p.clock->set(1s);
    p.pump->setStartOffset(1s); // times count from the session's start
    std::vector<int> emitted;
    for (int i = 0; i <= 20; ++i) {
        if (p.reportAt(1s + i * 10ms, i)) emitted.push_back(i);
    }
    EXPECT_EQ(emitted, (std::vector<int>{0, 5, 10, 15, 20}));
    EXPECT_EQ(p.channel->tryNext()->files, 20);
}

TEST(ProgressPump, OnePreviewRequestAtATimeAndOneFollowUp) {
    Pump p;
    p.reportAt(0ms, 1);
    EXPECT_EQ(p.previews->requests(), 1);
    // In flight: later reports send nothing and owe nothing.
    p.reportAt(300ms, 2);
    p.reportAt(600ms, 3);
    EXPECT_EQ(p.previews->requests(), 1);
    EXPECT_EQ(p.jobs->pending(), 0u);
    p.previews->answer(namedPreview("first"));
    const auto afterArrival = p.channel->tryNext();
    ASSERT_TRUE(afterArrival);
    EXPECT_EQ(afterArrival->preview, namedPreview("first"));
    // The last request went out at 0 ms: at 700 ms a report sends the next one at once.
    p.reportAt(700ms, 4);
    EXPECT_EQ(p.previews->requests(), 2);
    p.previews->answer(namedPreview("second"));
    // Too early now: owed, with a single follow-up a quarter of a second later however many
    // reports come.
    for (int i = 0; i < 5; ++i) p.reportAt(710ms + i * 10ms, 5 + i);
    EXPECT_EQ(p.previews->requests(), 2);
    EXPECT_EQ(p.jobs->pending(), 1u);
    EXPECT_EQ(p.jobs->delays(), std::vector<ScanDuration>{250ms});
    p.clock->set(960ms);
    p.jobs->runPending();
    EXPECT_EQ(p.previews->requests(), 3);
    // That request is in flight: reports owe nothing and schedule nothing.
    p.reportAt(1000ms, 10);
    EXPECT_EQ(p.jobs->pending(), 0u);
    p.previews->answer(namedPreview("third"));
    // The follow-up's request counts as the last one: 0.25 s from 960 ms, not from 700 ms.
    p.reportAt(1100ms, 11);
    EXPECT_EQ(p.previews->requests(), 3);
    p.reportAt(1210ms, 12);
    EXPECT_EQ(p.previews->requests(), 4);
}

TEST(ProgressPump, FollowUpSendsNothingWhenAReportAlreadySentTheOwedRequest) {
    Pump p;
    p.reportAt(0ms, 1);
    p.previews->answer(namedPreview("a"));
    p.reportAt(100ms, 2); // owed; follow-up scheduled
    p.reportAt(260ms, 3); // due: sends the owed request itself
    EXPECT_EQ(p.previews->requests(), 2);
    p.jobs->runPending();
    EXPECT_EQ(p.previews->requests(), 2);
    p.previews->answer(namedPreview("b"));
    // A follow-up that finds nothing owed is spent: the next early report schedules a new one.
    p.reportAt(300ms, 4);
    EXPECT_EQ(p.jobs->pending(), 1u);
}

TEST(ProgressPump, NoRequestOrFollowUpAfterTheEnd) {
    Pump p;
    p.reportAt(0ms, 1);
    p.previews->answer(namedPreview("a"));
    p.reportAt(100ms, 2); // owed
    ASSERT_EQ(p.jobs->pending(), 1u);
    Tarnwick::ScanTreeBuilder builder("/r", 1, 1, {});
    p.pump->finish(Tarnwick::ScanTree(builder));
    p.jobs->runPending();
    p.reportAt(900ms, 3);
    EXPECT_EQ(p.previews->requests(), 1);
    EXPECT_EQ(p.jobs->pending(), 0u);
}

// The session holds the pump; a follow-up still pending once it has let go must neither keep the
// pump, its engine and tree alive nor reach the engine.
TEST(ProgressPump, AFollowUpThatOutlivesThePumpHoldsNothingAndAsksNothing) {
    Pump p;
    p.reportAt(0ms, 1);
    p.previews->answer(namedPreview("a"));
    p.reportAt(100ms, 2); // owed
    ASSERT_EQ(p.jobs->pending(), 1u);
    const std::weak_ptr<ProgressPump> pump = p.pump;
    p.pump.reset();
    EXPECT_TRUE(pump.expired());
    p.jobs->runPending();
    EXPECT_EQ(p.previews->requests(), 1);
}

// An ended engine builds a follow-up's preview on the follow-up's own thread. Finishing waits for
// it, so that nothing of the scan is still running there once the stream has ended and the
// program may exit.
TEST(ProgressPump, FinishingWaitsForAFollowUpThatIsStillAskingTheEngine) {
    auto previews = std::make_shared<GatedPreviews>();
    auto clock = std::make_shared<ManualClock>();
    auto channel = std::make_shared<ProgressChannel>();
    auto jobs = std::make_shared<ManualJobs>();
    auto pump = ProgressPump::create(previews, std::make_shared<ScanControl>(), clock, channel, std::nullopt,
                                     [jobs](ScanDuration delay, std::function<void()> job) {
                                         jobs->schedule(delay, std::move(job));
                                     });
    pump->report(statsWithFiles(1)); // answered at once
    clock->set(100ms);
    pump->report(statsWithFiles(2)); // owed
    ASSERT_EQ(jobs->pending(), 1u);
    previews->closeGate();
    std::thread followUp([&] { jobs->runPending(); });
    previews->waitAtGate();
    // Opens the gate only once the pump takes no more values, that is once finishing has begun.
    std::thread opener([&] {
        while (true) {
            const auto before = channel->newestSequence();
            pump->publishNow();
            if (channel->newestSequence() == before) break;
            std::this_thread::yield();
        }
        previews->openGate();
    });
    Tarnwick::ScanTreeBuilder builder("/r", 1, 1, {});
    Tarnwick::RawEntry file;
    file.name = "done";
    builder.appendEntries(0, std::span<const Tarnwick::RawEntry>(&file, 1));
    pump->finish(Tarnwick::ScanTree(builder));
    EXPECT_EQ(previews->answered(), 2);
    opener.join();
    followUp.join();
    // The follow-up's late preview does not replace the finished tree's in the last value.
    std::optional<ScanProgress> last;
    while (auto value = channel->next()) last = value;
    ASSERT_TRUE(last);
    ASSERT_EQ(last->preview.items.size(), 1u);
    EXPECT_EQ(last->preview.items[0].name, "done");
}

// The follow-up really runs later on the shared queue of delayed jobs.
TEST(ProgressPump, DefaultFollowUpRunsOnTheSharedQueue) {
    auto previews = std::make_shared<HeldPreviews>();
    auto clock = std::make_shared<ManualClock>();
    auto pump = ProgressPump::create(previews, std::make_shared<ScanControl>(), clock,
                                     std::make_shared<ProgressChannel>(), std::nullopt);
    pump->report(statsWithFiles(1));
    previews->answer(namedPreview("a"));
    clock->set(10ms);
    pump->report(statsWithFiles(2)); // owed
    while (previews->requests() < 2) std::this_thread::sleep_for(1ms);
    previews->drain();
}

TEST(ProgressPump, TheLastValueCarriesTheFinishedTreeAndNothingFollows) {
    Pump p;
    p.reportAt(0ms, 1);
    Tarnwick::ScanTreeBuilder builder("/r", 1, 1, {});
    Tarnwick::RawEntry file;
    file.name = "done";
    file.logicalSize = 5;
    file.allocatedSize = 8;
    builder.appendEntries(0, std::span<const Tarnwick::RawEntry>(&file, 1));
    const Tarnwick::ScanTree tree(builder);
    p.pump->finish(tree);
    // A preview that arrives late is stored but publishes nothing.
    p.previews->answer(namedPreview("late"));
    p.pump->publishNow();
    EXPECT_FALSE(p.reportAt(5s, 9));
    std::vector<ScanProgress> values;
    while (auto value = p.channel->next()) values.push_back(*value);
    ASSERT_EQ(values.size(), 1u);
    ASSERT_EQ(values[0].preview.items.size(), 1u);
    EXPECT_EQ(values[0].preview.items[0].name, "done");
    EXPECT_TRUE(p.channel->isClosed());
}

TEST(ProgressPump, FailureEndsTheStreamWithoutAValue) {
    Pump p;
    p.pump->finishWithoutValue();
    p.pump->publishNow();
    EXPECT_EQ(p.channel->next(), std::nullopt);
}

// Values are made under the pump's lock and published after it; the sequence numbers keep a value
// made before a pause from replacing the pause's own value when it is delivered later.
TEST(ProgressPump, APausedScanNeverShowsAsRunningAgain) {
    for (int round = 0; round < 20; ++round) {
        Pump p;
        std::atomic<bool> stop{false};
        std::thread reporter([&] {
            for (int i = 0; !stop.load(); ++i) {
                p.clock->set(ScanDuration(i * 60ms));
                p.pump->report(statsWithFiles(i));
            }
        });
        std::this_thread::sleep_for(2ms);
        p.control->pause();
        p.pump->publishNow();
        const auto pausedSequence = *p.channel->newestSequence();
        std::this_thread::sleep_for(2ms);
        stop = true;
        reporter.join();
        EXPECT_GE(*p.channel->newestSequence(), pausedSequence);
        const auto last = p.channel->tryNext();
        if (last) {
            EXPECT_TRUE(last->isPaused) << round;
        }
    }
}

namespace {

// Counts how often the finished tree's preview is asked for; its answer names the source.
class FinishedPreviews final : public PreviewSource {
public:
    void preview(int64_t, PreviewReply reply) override { reply(TreePreview{}); }
    TreePreview previewOfFinished(const Tarnwick::ScanTree&, int64_t maxItemsPerLevel) override {
        EXPECT_EQ(maxItemsPerLevel, 200);
        ++asked;
        return namedPreview("from the engine");
    }
    int asked = 0;
};

} // namespace

// The engine may already have made the finished tree's preview (for a request answered at the
// end); the last value takes it from there instead of making it a second time.
TEST(ProgressPump, TheLastValueTakesTheFinishedPreviewFromTheEngine) {
    auto previews = std::make_shared<FinishedPreviews>();
    auto channel = std::make_shared<ProgressChannel>();
    auto pump = ProgressPump::create(previews, std::make_shared<ScanControl>(), std::make_shared<ManualClock>(),
                                     channel, std::nullopt, [](ScanDuration, std::function<void()>) {});
    const Tarnwick::ScanTree tree(Tarnwick::ScanTreeBuilder("/r", 1, 1, {}));
    pump->finish(tree);
    EXPECT_EQ(previews->asked, 1);
    const auto value = channel->next();
    ASSERT_TRUE(value);
    ASSERT_EQ(value->preview.items.size(), 1u);
    EXPECT_EQ(value->preview.items[0].name, "from the engine");
}
