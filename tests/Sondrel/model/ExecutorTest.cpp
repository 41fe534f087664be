/*
 * Checks three ways to run a job: by hand in an order the test picks, on the GUI thread through
 * its event loop, and on a pool of worker threads. It also checks runThenApply, which does work on
 * one executor and passes the result on through another. There, manual executors take both roles,
 * so that late answers and vanished receivers can be played out step by step without real threads.
 */
#include "Sondrel/model/ExecutorTest.h"

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

#include <QThread>
#include <QtTest>

#include "Sondrel/model/base/Executor.h"
#include "Sondrel/model/base/GuiExecutor.h"
#include "Sondrel/model/base/ManualExecutor.h"
#include "Sondrel/model/base/RequestCounter.h"
#include "Sondrel/model/base/ThreadPoolExecutor.h"

using namespace Sondrel;

namespace {

int niceOfThisThread() {
    // getpriority returns -1 both for an error and for a nice value of -1; only errno tells them
    // apart, so it is cleared first. On Linux the nice value belongs to the thread, hence gettid.
    errno = 0;
    return getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
}

// The nice value a pool's thread runs its job at.
int niceInPool(ThreadPoolExecutor::Priority priority) {
    ThreadPoolExecutor pool(priority, 1);
    // Outside the range of nice values, -20 to 19, so a job that never ran cannot pass for one
    // that did.
    std::atomic<int> nice{-100};
    pool.run([&] { nice = niceOfThisThread(); });
    pool.waitForDone();
    return nice.load();
}

} // namespace

void ExecutorTest::manualExecutorRunsInTheChosenOrder() {
    ManualExecutor executor;
    std::vector<int> ran;
    for (int job = 0; job < 4; ++job) executor.run([&ran, job] { ran.push_back(job); });
    QCOMPARE(executor.count(), std::size_t(4));
    QVERIFY(ran.empty());
    // runAt counts positions among the waiting jobs. Of 0, 1, 2, 3 it takes 2, then runNext takes
    // 0; 1 and 3 are left, so position 5 fails and runAll reports 2.
    QVERIFY(executor.runAt(2));
    QVERIFY(executor.runNext());
    QVERIFY(!executor.runAt(5));
    QCOMPARE(executor.runAll(), std::size_t(2));
    QVERIFY(!executor.runNext());
    QCOMPARE(ran, (std::vector<int>{2, 0, 1, 3}));
}

void ExecutorTest::manualExecutorRunsJobsQueuedWhileRunning() {
    ManualExecutor executor;
    std::vector<std::string> ran;
    executor.run([&] {
        ran.push_back("first");
        executor.run([&] { ran.push_back("queued by first"); });
    });
    executor.run([&] { ran.push_back("second"); });
    // A job queued by a running job goes to the end of the line, and the same runAll still runs
    // and counts it.
    QCOMPARE(executor.runAll(), std::size_t(3));
    QCOMPARE(ran, (std::vector<std::string>{"first", "second", "queued by first"}));
}

void ExecutorTest::guiExecutorDeliversOnTheGuiThreadInOrder() {
    GuiExecutor gui;
    ThreadPoolExecutor pool(ThreadPoolExecutor::Priority::userInitiated, 1);
    std::vector<int> delivered;
    std::vector<QThread*> threads;
    pool.run([&] {
        for (int value = 0; value < 3; ++value)
            gui.run([&, value] {
                delivered.push_back(value);
                threads.push_back(QThread::currentThread());
            });
    });
    pool.waitForDone();
    QVERIFY(delivered.empty()); // queued, not run on the worker
    // The GUI jobs wait in the event loop, which this macro keeps running until the size fits or
    // time runs out. Both vectors are touched on the GUI thread alone and need no lock.
    QTRY_COMPARE(delivered.size(), std::size_t(3));
    QCOMPARE(delivered, (std::vector<int>{0, 1, 2}));
    for (QThread* thread : threads) QCOMPARE(thread, QCoreApplication::instance()->thread());
}

void ExecutorTest::utilityThreadsLowerThemselves() {
    const int before = niceOfThisThread();
    // A higher nice value means a lower priority. If the tests were started with a higher one than
    // utilityNice, the pool must keep it and not raise its own priority, hence the maximum.
    QCOMPARE(niceInPool(ThreadPoolExecutor::Priority::utility), std::max(before, ThreadPoolExecutor::utilityNice));
    QCOMPARE(niceOfThisThread(), before); // only the pool's threads
}

void ExecutorTest::userInitiatedThreadsKeepTheirPriority() {
    QCOMPARE(niceInPool(ThreadPoolExecutor::Priority::userInitiated), niceOfThisThread());
}

void ExecutorTest::staleRequestNumbersAreDropped() {
    ManualExecutor background;
    ManualExecutor gui;
    QObject receiver;
    RequestCounter requests;
    std::vector<std::string> applied;
    auto request = [&](std::string answer) {
        // The number is taken when the request is made, not when its work starts, so asking again
        // outdates the earlier request at once.
        const uint64_t number = requests.next();
        runThenApply(
            background, gui, &receiver, [answer] { return answer; },
            [&, number](std::string result) {
                if (requests.isCurrent(number)) applied.push_back(result);
            });
    };
    request("old");
    request("new");
    // The newer request finishes first; the older one's answer arrives last and must not win.
    QVERIFY(background.runAt(1));
    QVERIFY(gui.runNext());
    QVERIFY(background.runNext());
    // The older answer is still delivered to the GUI side and its job runs; isCurrent is what
    // drops it.
    QVERIFY(gui.runNext());
    QCOMPARE(applied, (std::vector<std::string>{"new"}));
}

void ExecutorTest::destroyedReceiverIsNeverCalled() {
    ManualExecutor background;
    ManualExecutor gui;
    auto receiver = std::make_unique<QObject>();
    int workRuns = 0;
    int applies = 0;
    runThenApply(background, gui, receiver.get(), [&] { ++workRuns; }, [&] { ++applies; });
    QVERIFY(background.runNext());
    // The receiver goes after the work is done but before the result is applied. The queued GUI
    // job still runs, and has to notice that by itself.
    receiver.reset();
    QVERIFY(gui.runNext());
    QCOMPARE(workRuns, 1);
    QCOMPARE(applies, 0);

    // Gone before the work ran: the work still runs to its end, the result is dropped.
    auto second = std::make_unique<QObject>();
    runThenApply(background, gui, second.get(), [&] { return ++workRuns; }, [&](int) { ++applies; });
    second.reset();
    QCOMPARE(background.runAll() + gui.runAll(), std::size_t(2));
    QCOMPARE(workRuns, 2);
    QCOMPARE(applies, 0);
}

void ExecutorTest::poolWaitsForItsJobsWhenDestroyed() {
    // Declared outside the block, so it outlives the pool whose jobs count on it.
    std::atomic<int> finished{0};
    {
        ThreadPoolExecutor pool(ThreadPoolExecutor::Priority::utility, 2);
        // Six jobs of 5 ms on two threads take about three rounds, so some are still queued when
        // the block ends. There is no waitForDone: the destructor has to finish the waiting jobs
        // as well as the running ones.
        for (int job = 0; job < 6; ++job)
            pool.run([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                ++finished;
            });
    }
    QCOMPARE(finished.load(), 6);
}
