#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <future>
#include <thread>
#include <new>
#include <system_error>

#include "EngineFixture.h"
#include "Tarnwick/scan/ScanEngine.h"
#include "Tarnwick/support/ThreadLauncher.h"

using namespace TestSupport;
using Tarnwick::ListingError;
using Tarnwick::NodeFlags;
using Tarnwick::ScanControl;
using Tarnwick::ScanEngine;
using Tarnwick::ScanFailure;
using Tarnwick::ScanIssue;
using Tarnwick::ThreadLauncher;

namespace {

// Starts `allowed` threads, then fails as the system does when it has no more to give.
std::shared_ptr<ThreadLauncher> launcherAllowing(int allowed) {
    auto started = std::make_shared<std::atomic<int>>(0);
    return std::make_shared<ThreadLauncher>([started, allowed](std::function<void()> body) {
        if (started->fetch_add(1) >= allowed) throw std::system_error(EAGAIN, std::generic_category());
        return std::thread(std::move(body));
    });
}

// A scripted lister that has no memory left for one folder.
class StarvedLister final : public Tarnwick::DirectoryLister {
public:
    StarvedLister(std::shared_ptr<ScriptedLister> script, std::string starved)
        : script_(std::move(script)), starved_(std::move(starved)) {}
    Tarnwick::Listing list(const std::string& path, Tarnwick::FinalLink finalLink) const override {
        if (path == starved_) throw std::bad_alloc();
        return script_->list(path, finalLink);
    }

private:
    std::shared_ptr<ScriptedLister> script_;
    std::string starved_;
};

} // namespace

// Threads that cannot be started fail the scan with the system's reason, at once; nothing
// escapes, and the workers that were started leave.
TEST(ScanResourceFailure, WorkersThatCannotBeStartedFailTheScan) {
    for (int allowed : {0, 2}) {
        auto lister = std::make_shared<ScriptedLister>();
        lister->set("/r", {fileEntry("f", 1, 1, 2)});
        auto stat = std::make_shared<ScriptedStat>();
        auto options = scriptedOptions("/r", stat);
        options.workerCount = 4;
        auto threads = launcherAllowing(allowed);
        auto engine = ScanEngine::create(lister, options, threads);
        const auto result = engine->run(std::make_shared<ScanControl>());
        ASSERT_FALSE(result) << allowed;
        EXPECT_EQ(result.error(), ScanFailure::rootUnavailable(ListingError::other(EAGAIN)));
        // Requests are still answered, from the root alone.
        EXPECT_EQ(engine->waitForSnapshot()->nodeCount(), 1);
        engine.reset();
        EXPECT_TRUE(threads->waitUntilNoneRunning(std::chrono::seconds(10)));
    }
}

// A folder for which memory runs out while it is listed becomes an unreadable item; the rest of
// the scan goes on.
TEST(ScanResourceFailure, MemoryThatRunsOutForOneFolderMakesItAnIssue) {
    auto script = std::make_shared<ScriptedLister>();
    script->set("/r", {folderEntry("big", 2), folderEntry("small", 3)});
    script->set("/r/small", {fileEntry("f", 4, 4, 4)});
    auto lister = std::make_shared<StarvedLister>(script, "/r/big");
    auto stat = std::make_shared<ScriptedStat>();
    const auto result = ScanEngine::create(lister, scriptedOptions("/r", stat))->run(std::make_shared<ScanControl>());
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->completed);
    EXPECT_EQ(result->issues, (std::vector<ScanIssue>{{"/r/big", ListingError::other(ENOMEM)}}));
    const auto big = result->tree->nodeAtPath("/r/big");
    ASSERT_TRUE(big);
    EXPECT_TRUE(result->tree->flags(*big).contains(NodeFlags::unreadable));
    EXPECT_EQ(result->tree->size(0).logical, 4u);
}
