/*
 * Checks how a cache of last-opened dates answers while a lookup is queued, after it has finished,
 * and after a reset or the end of the cache. Asking for an unknown path gives a loading entry and
 * queues a lookup on the background executor; its result is stored by a second job on the GUI
 * executor, which also emits the loaded signal. Most cases use a fixture whose executors are run
 * by hand, so a test can stop between the two steps and look at the state there. The last case
 * repeats the path with a real thread pool and the Qt event loop.
 */
#include "Sondrel/model/LastOpenedCacheTest.h"

#include <memory>
#include <string>
#include <vector>

#include <QThread>
#include <QtTest>

#include "Sondrel/fakes/FakeLastUsedProvider.h"
#include "Sondrel/model/base/GuiExecutor.h"
#include "Sondrel/model/base/LastOpenedCache.h"
#include "Sondrel/model/base/ManualExecutor.h"
#include "Sondrel/model/base/ThreadPoolExecutor.h"

using namespace Sondrel;
using Entry = LastOpenedCache::Entry;
using Testing::FakeLastUsedProvider;

namespace {

// A fixed date, so that tests can compare for equality and step one second away from it without
// reading the clock.
const LastOpenedCache::Date opened = LastOpenedCache::Date(std::chrono::seconds(1'700'000'000));

// A cache over a fake provider that knows one date, with both executors run by hand.
struct Fixture {
    std::shared_ptr<FakeLastUsedProvider> provider =
        std::make_shared<FakeLastUsedProvider>(std::map<std::string, LastOpenedCache::Date>{{"/srv/known", opened}});
    // Both executors are declared before the cache because its initializer uses them. Members are
    // destroyed in reverse order, so the cache goes first while the executors still exist.
    ManualExecutor background;
    ManualExecutor gui;
    std::unique_ptr<LastOpenedCache> cache = std::make_unique<LastOpenedCache>(provider, background, gui);
    std::vector<std::string> loaded;

    Fixture() {
        // The lambda keeps a pointer to this fixture, so the fixture must stay where it was built
        // for as long as the cache can emit.
        QObject::connect(cache.get(), &LastOpenedCache::loaded, [this](const std::string& path) { loaded.push_back(path); });
    }
    void finishAll() {
        // One pass is not enough: a background job queues a GUI job, and the two operands of + may
        // be evaluated in either order. The loop ends when a pass finds nothing to run in either
        // executor.
        while (background.runAll() + gui.runAll() > 0) {}
    }
};

} // namespace

void LastOpenedCacheTest::entriesCompareByStateAndDate() {
    QVERIFY(Entry::loading() == Entry::loading());
    QVERIFY(Entry::loadedWith(std::nullopt) == Entry::loadedWith(std::nullopt));
    QVERIFY(Entry::loadedWith(opened) == Entry::loadedWith(opened));
    QVERIFY(Entry::loadedWith(opened) != Entry::loadedWith(opened + std::chrono::seconds(1)));
    QVERIFY(Entry::loadedWith(opened) != Entry::loadedWith(std::nullopt));
    // Neither entry holds a date, so equality has to look at the state too; otherwise a path still
    // loading would pass for one known to have no date.
    QVERIFY(Entry::loading() != Entry::loadedWith(std::nullopt));
}

void LastOpenedCacheTest::onePathIsLookedUpOnceWhileLoading() {
    Fixture fixture;
    QVERIFY(fixture.cache->entry("/srv/known") == Entry::loading());
    QVERIFY(fixture.cache->entry("/srv/known") == Entry::loading());
    // Two questions leave a single job, because the second one finds the lookup already pending.
    QCOMPARE(fixture.background.count(), std::size_t(1));
    QCOMPARE(fixture.cache->pendingCount(), std::size_t(1));
}

void LastOpenedCacheTest::aFinishedLookupStoresItsDateAndTellsTheOwner() {
    Fixture fixture;
    fixture.cache->entry("/srv/known");
    // Runs the lookup alone; its result now waits as a job in the GUI executor.
    QVERIFY(fixture.background.runNext());
    QVERIFY(fixture.cache->entry("/srv/known") == Entry::loading()); // not stored until the GUI step
    QVERIFY(fixture.gui.runNext());
    QVERIFY(fixture.cache->entry("/srv/known") == Entry::loadedWith(opened));
    QCOMPARE(fixture.loaded, (std::vector<std::string>{"/srv/known"}));
    QCOMPARE(fixture.cache->pendingCount(), std::size_t(1)); // finished lookups stay until a reset
}

void LastOpenedCacheTest::aPathWithoutDateIsNotLookedUpAgain() {
    Fixture fixture;
    fixture.cache->entry("/srv/vanished");
    fixture.finishAll();
    // A missing date is an answer like any other and is kept: one lookup for the first question,
    // none for the three that follow.
    for (int ask = 0; ask < 3; ++ask) QVERIFY(fixture.cache->entry("/srv/vanished") == Entry::loadedWith(std::nullopt));
    QCOMPARE(fixture.provider->lookups(), 1);
    QCOMPARE(fixture.background.count(), std::size_t(0));
}

void LastOpenedCacheTest::resetDropsLookupsUnderWay() {
    Fixture fixture;
    fixture.cache->entry("/srv/known");
    fixture.cache->entry("/srv/other");
    QVERIFY(fixture.background.runNext()); // one lookup has finished its background part, one not
    // At this point the date of the first path waits in the GUI executor, while the lookup of the
    // second has not started. The reset has to cover both stages.
    fixture.cache->reset();
    QCOMPARE(fixture.cache->pendingCount(), std::size_t(0));
    QCOMPARE(fixture.cache->epoch(), int64_t(1));
    fixture.finishAll();
    QVERIFY(fixture.loaded.empty());
    QCOMPARE(fixture.provider->lookups(), 2); // cancelling only stops the storing

    // The dropped result left nothing behind, so the same path counts as unknown and queues a
    // fresh lookup.
    QVERIFY(fixture.cache->entry("/srv/known") == Entry::loading());
    QCOMPARE(fixture.background.count(), std::size_t(1));
    fixture.finishAll();
    QVERIFY(fixture.cache->entry("/srv/known") == Entry::loadedWith(opened));
    // One signal in total: it belongs to the lookup made after the reset, none to the two made
    // before it.
    QCOMPARE(fixture.loaded, (std::vector<std::string>{"/srv/known"}));
}

void LastOpenedCacheTest::anOldLookupNeverAnswersANewRequest() {
    Fixture fixture;
    fixture.cache->entry("/srv/known");
    fixture.cache->reset();
    fixture.cache->entry("/srv/known");
    // The reset forgets the pending lookup but leaves its job in the queue, so old and new jobs
    // for the same path stand side by side.
    QCOMPARE(fixture.background.count(), std::size_t(2));
    QVERIFY(fixture.background.runNext()); // the lookup from before the reset
    QVERIFY(fixture.gui.runNext());
    // The GUI step of the old lookup did run, yet the entry still loads. Matching by path alone
    // would have stored the old answer here and told the owner of it.
    QVERIFY(fixture.cache->entry("/srv/known") == Entry::loading());
    QVERIFY(fixture.loaded.empty());
    fixture.finishAll();
    QVERIFY(fixture.cache->entry("/srv/known") == Entry::loadedWith(opened));
    QCOMPARE(fixture.loaded.size(), std::size_t(1));
}

void LastOpenedCacheTest::datesAreStoredWithoutCallback() {
    Fixture fixture;
    // Null receiver and null slot remove whatever is connected to this signal, including the
    // recorder the fixture connected.
    QObject::disconnect(fixture.cache.get(), &LastOpenedCache::loaded, nullptr, nullptr);
    fixture.cache->entry("/srv/known");
    fixture.finishAll();
    QVERIFY(fixture.cache->entry("/srv/known") == Entry::loadedWith(opened));
}

void LastOpenedCacheTest::aReleasedCacheDropsTheResult() {
    Fixture fixture;
    fixture.cache->entry("/srv/known");
    QVERIFY(fixture.background.runNext());
    // This resets the unique_ptr and so destroys the cache; it is not LastOpenedCache::reset().
    // The finished lookup still has its GUI step queued, which must cope with the cache being
    // gone.
    fixture.cache.reset();
    fixture.finishAll();
    QVERIFY(fixture.loaded.empty());
    QCOMPARE(fixture.provider->lookups(), 1);
}

void LastOpenedCacheTest::looksUpOnTheUtilityPoolAndStoresOnTheGuiThread() {
    auto provider = std::make_shared<FakeLastUsedProvider>(std::map<std::string, LastOpenedCache::Date>{{"/srv/known", opened}});
    ThreadPoolExecutor utility(ThreadPoolExecutor::Priority::utility, 2);
    GuiExecutor gui;
    LastOpenedCache cache(provider, utility, gui);
    std::vector<QThread*> storedOn;
    // The list is filled without a lock. That relies on the signal being emitted on the GUI
    // thread, which the check of the recorded threads below confirms.
    QObject::connect(&cache, &LastOpenedCache::loaded,
                     [&](const std::string&) { storedOn.push_back(QThread::currentThread()); });
    QVERIFY(cache.entry("/srv/known") == Entry::loading());
    QVERIFY(cache.entry("/srv/unknown") == Entry::loading());
    // The GUI steps arrive through the event loop, so the test has to keep it turning while it
    // waits; a plain comparison would run before either date is stored.
    QTRY_COMPARE(storedOn.size(), std::size_t(2));
    QVERIFY(cache.entry("/srv/known") == Entry::loadedWith(opened));
    QVERIFY(cache.entry("/srv/unknown") == Entry::loadedWith(std::nullopt));
    for (QThread* thread : storedOn) QCOMPARE(thread, QCoreApplication::instance()->thread());
    // Lets the pool finish its jobs before the cache and the executors leave scope.
    utility.waitForDone();
}
