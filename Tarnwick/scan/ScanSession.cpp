#include "Tarnwick/scan/ScanSession.h"

#include <cerrno>
#include <system_error>
#include <thread>
#include <vector>

#include "Tarnwick/model/SubtreeReplacement.h"
#include "Tarnwick/platform/ThreadName.h"
#include "Tarnwick/scan/base/PathNormalization.h"
#include "Tarnwick/scan/ScanEngine.h"
#include "Tarnwick/scan/SerialQueue.h"
#include "Tarnwick/support/ThreadLauncher.h"

namespace Tarnwick {

namespace {

template <typename T>
using SharedPromise = std::shared_ptr<std::promise<T>>;

// The earlier issues outside the rescanned folder, in their order, then the rescan's own.
std::vector<ScanIssue> mergedIssues(const std::vector<ScanIssue>& earlier, const std::string& folder,
                                    const std::vector<ScanIssue>& fresh) {
    std::vector<ScanIssue> issues;
    for (const ScanIssue& issue : earlier) {
        if (!isPathAtOrBelow(normalizedPath(issue.path), folder)) issues.push_back(issue);
    }
    issues.insert(issues.end(), fresh.begin(), fresh.end());
    return issues;
}

// Why a scan could not run for want of a thread.
ScanEngine::Result threadFailure(const std::system_error& error) {
    const int number = error.code().value() != 0 ? error.code().value() : EAGAIN;
    return std::unexpected(ScanFailure::rootUnavailable(ListingError::other(number)));
}

// Runs a scan on its own thread, where nothing may escape: memory that cannot be had fails the scan.
template <typename Run>
ScanEngine::Result runGuarded(Run&& run) {
    try {
        return run();
    } catch (const std::bad_alloc&) {
        return std::unexpected(ScanFailure::rootUnavailable(ListingError::other(ENOMEM)));
    }
}

} // namespace

struct ScanSession::Core : std::enable_shared_from_this<Core> {
    Core(ScanRoot root, ScanOptions options, std::shared_ptr<const DirectoryLister> lister,
         std::shared_ptr<const ScanClock> clock, std::optional<uint64_t> volumeUsedBytes)
        : root(std::move(root)), options(std::move(options)), lister(std::move(lister)), clock(std::move(clock)),
          volumeUsedBytes(volumeUsedBytes), threads(std::make_shared<ThreadLauncher>()),
          engine(ScanEngine::create(this->lister, this->options, threads)),
          control(std::make_shared<ScanControl>()), channel(std::make_shared<ProgressChannel>()),
          pump(ProgressPump::create(engine, control, this->clock, channel, volumeUsedBytes)) {}

    const ScanRoot root;
    const ScanOptions options;
    const std::shared_ptr<const DirectoryLister> lister;
    const std::shared_ptr<const ScanClock> clock;
    const std::optional<uint64_t> volumeUsedBytes;
    // Starts and counts every thread of the scan and of its rescans.
    const std::shared_ptr<ThreadLauncher> threads;
    const std::shared_ptr<ScanEngine> engine;
    const std::shared_ptr<ScanControl> control;
    // The rescans' control: never paused with the scan, but cancelled with it, so that an application
    // that quits can end a rescan as it ends a scan.
    const std::shared_ptr<ScanControl> rescanControl = std::make_shared<ScanControl>();
    const std::shared_ptr<ProgressChannel> channel;
    const std::shared_ptr<ProgressPump> pump;

    // Touched only on the strand.
    bool started = false;
    std::thread builder;
    std::optional<Outcome> outcome;
    std::vector<SharedPromise<Outcome>> waiters;

    // Last, so that it stops before anything its jobs use goes away.
    SerialQueue strand{"Tarnwick scan session"};

    // Runs `operation` on the strand and waits for it.
    template <typename Operation>
    void runAndWait(Operation operation) {
        if (strand.isCurrent()) {
            operation();
            return;
        }
        std::promise<void> done;
        strand.post([&] {
            operation();
            done.set_value();
        });
        done.get_future().wait();
    }

    void startOnStrand();
    void finishOnStrand(std::shared_ptr<ScanEngine::Result> output, std::chrono::system_clock::time_point endedAt,
                        ScanDuration startedAt);
    void rescanOnStrand(const std::string& folderPath, ScanResult result, SharedPromise<Outcome> promise);
    void spliceOnStrand(std::shared_ptr<ScanEngine::Result> output, const ScanResult& result, int32_t node,
                        const std::string& folder, ScanDuration startedAt, const SharedPromise<Outcome>& promise);
};

void ScanSession::Core::startOnStrand() {
    if (started) return;
    started = true;
    const ScanDuration startedAt = clock->elapsed();
    pump->setStartOffset(startedAt);
    // The thread holds the session until it has handed the outcome to the strand, which joins it.
    try {
        builder = threads->launch([self = shared_from_this(), startedAt] {
            nameCurrentThread("Tarnwick scan builder");
            auto output = std::make_shared<ScanEngine::Result>(runGuarded([&] {
                return self->engine->run(self->control, *self->pump);
            }));
            const auto endedAt = std::chrono::system_clock::now();
            self->strand.post([self, output, endedAt, startedAt] { self->finishOnStrand(output, endedAt, startedAt); });
        });
    } catch (const std::system_error& error) {
        // No thread for the scan: it fails at once, clearly, instead of never ending.
        finishOnStrand(std::make_shared<ScanEngine::Result>(threadFailure(error)), std::chrono::system_clock::now(),
                       startedAt);
    }
}

void ScanSession::Core::finishOnStrand(std::shared_ptr<ScanEngine::Result> output,
                                       std::chrono::system_clock::time_point endedAt, ScanDuration startedAt) {
    const ScanDuration duration = clock->elapsed() - startedAt;
    if (!*output) {
        pump->finishWithoutValue();
        outcome = std::unexpected(output->error());
    } else {
        EngineOutput& engineOutput = output->value();
        ScanResult result{root,    engineOutput.tree, std::move(engineOutput.issues), engineOutput.completed,
                          endedAt, duration,          volumeUsedBytes};
        pump->finish(*result.tree);
        outcome = std::move(result);
    }
    std::vector<SharedPromise<Outcome>> resumed;
    resumed.swap(waiters);
    for (const auto& waiter : resumed) waiter->set_value(*outcome);
    // The builder posted this job and is ending; waiting for it is no part of the delivery.
    if (builder.joinable()) builder.join();
}

void ScanSession::Core::rescanOnStrand(const std::string& folderPath, ScanResult result,
                                       SharedPromise<Outcome> promise) {
    const std::string folder = normalizedPath(folderPath);
    const std::optional<int32_t> node = result.tree->nodeAtPath(folder);
    if (!node) {
        promise->set_value(std::unexpected(ScanFailure::rootUnavailable(ListingError::vanished())));
        return;
    }
    ScanOptions rescanOptions = options;
    rescanOptions.scope = ScanScope(folder, options.scope.allowedDevices, options.scope.excludedPrefixes,
                                    options.scope.userExclusions);
    auto rescanEngine = ScanEngine::create(lister, std::move(rescanOptions), threads);
    const ScanDuration startedAt = clock->elapsed();
    // The splice joins the thread that posted it; it runs after this job, once the thread is stored.
    auto thread = std::make_shared<std::thread>();
    try {
        *thread = threads->launch([self = shared_from_this(), rescanEngine, result = std::move(result), node = *node,
                                   folder, startedAt, promise, thread]() mutable {
            nameCurrentThread("Tarnwick rescan builder");
            auto output = std::make_shared<ScanEngine::Result>(
                runGuarded([&] { return rescanEngine->run(self->rescanControl); }));
            rescanEngine.reset();
            self->strand.post([self, output, result = std::move(result), node, folder, startedAt, promise, thread] {
                thread->join();
                self->spliceOnStrand(output, result, node, folder, startedAt, promise);
            });
        });
    } catch (const std::system_error& error) {
        promise->set_value(std::unexpected(threadFailure(error).error()));
    }
}

void ScanSession::Core::spliceOnStrand(std::shared_ptr<ScanEngine::Result> output, const ScanResult& result,
                                       int32_t node, const std::string& folder, ScanDuration startedAt,
                                       const SharedPromise<Outcome>& promise) {
    if (!*output) {
        promise->set_value(std::unexpected(output->error()));
        return;
    }
    const EngineOutput& fresh = output->value();
    auto tree = std::make_shared<const ScanTree>(replacingSubtree(*result.tree, node, *fresh.tree));
    const bool completed = !tree->flags(0).contains(NodeFlags::incomplete);
    ScanResult spliced{result.root,      tree,
                       mergedIssues(result.issues, folder, fresh.issues), completed,
                       result.scannedAt, clock->elapsed() - startedAt,
                       result.volumeUsedBytes};
    promise->set_value(std::move(spliced));
}

ScanSession::ScanSession(ScanRoot root, ScanOptions options, std::shared_ptr<const DirectoryLister> lister,
                         std::shared_ptr<const ScanClock> clock, std::optional<uint64_t> volumeUsedBytes)
    : core_(std::make_shared<Core>(std::move(root), std::move(options), std::move(lister), std::move(clock),
                                   volumeUsedBytes)) {}

// A running scan outlives its session and ends by itself; a paused one could never be resumed
// again, so it is cancelled rather than left holding its threads and tree for good.
ScanSession::~ScanSession() {
    if (core_->control->isPaused()) core_->control->cancel();
    // Once the strand's earlier jobs have let go of the core, an ended session is torn down here,
    // its strand joined, instead of on its own thread while the process may be exiting.
    core_->runAndWait([] {});
}

std::shared_ptr<ProgressChannel> ScanSession::progress() const { return core_->channel; }

bool ScanSession::waitUntilThreadsLeft(std::chrono::nanoseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    if (!core_->threads->waitUntilNoneRunning(timeout)) return false;
    // What the threads handed to the strand before they left runs there; it is waited for too.
    auto drained = std::make_shared<std::promise<void>>();
    auto done = drained->get_future();
    core_->strand.post([drained] { drained->set_value(); });
    return done.wait_until(deadline) == std::future_status::ready;
}

void ScanSession::start() {
    core_->runAndWait([core = core_.get()] { core->startOnStrand(); });
}

void ScanSession::pause() {
    core_->runAndWait([core = core_.get()] {
        core->control->pause();
        core->pump->publishNow();
    });
}

void ScanSession::resume() {
    core_->runAndWait([core = core_.get()] {
        core->control->resume();
        core->pump->publishNow();
    });
}

void ScanSession::cancel() {
    core_->runAndWait([core = core_.get()] {
        core->control->cancel();
        core->rescanControl->cancel();
    });
}

std::future<std::shared_ptr<const ScanTree>> ScanSession::snapshot() {
    auto promise = std::make_shared<std::promise<std::shared_ptr<const ScanTree>>>();
    auto future = promise->get_future();
    core_->strand.post([core = core_, promise] {
        if (core->outcome && core->outcome->has_value()) {
            promise->set_value(core->outcome->value().tree);
            return;
        }
        core->startOnStrand();
        core->engine->snapshot([promise](std::shared_ptr<const ScanTree> tree) { promise->set_value(std::move(tree)); });
    });
    return future;
}

std::future<ScanSession::Outcome> ScanSession::result() {
    auto promise = std::make_shared<std::promise<Outcome>>();
    auto future = promise->get_future();
    core_->strand.post([core = core_, promise] {
        core->startOnStrand();
        if (core->outcome) {
            promise->set_value(*core->outcome);
        } else {
            core->waiters.push_back(promise);
        }
    });
    return future;
}

std::future<ScanSession::Outcome> ScanSession::rescan(const std::string& folderPath, ScanResult result) {
    auto promise = std::make_shared<std::promise<Outcome>>();
    auto future = promise->get_future();
    core_->strand.post([core = core_, folderPath, result = std::move(result), promise]() mutable {
        core->rescanOnStrand(folderPath, std::move(result), promise);
    });
    return future;
}

} // namespace Tarnwick
