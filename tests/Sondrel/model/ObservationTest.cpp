/*
 * Exercises change observation from the store of a value up to the refresh of a view, using a
 * small model with two properties. Its getters report the access and its setters store through the
 * registrar, which emits a signal with the property's number. Tracking notes what a function reads
 * and calls back once when one of those properties changes. A refresh object builds on this: it
 * runs its function, watches what that read, and queues another run for the next turn of the event
 * loop after a change.
 */
#include "Sondrel/model/ObservationTest.h"

#include <string>
#include <vector>

#include <QSignalSpy>
#include <QtTest>

#include "Sondrel/model/base/Observation.h"
#include "Sondrel/model/base/ObservedRefresh.h"

using Sondrel::ObservationRegistrar;
using Sondrel::ObservedRefresh;
using Sondrel::withObservationTracking;

namespace {

// A small observable model: `count` tells on change, `label` on every store; `count` has a hook.
class Counter : public QObject {
public:
    // The numbers behind these names travel in the changed signal, where the tests read them back
    // as int.
    enum class Property : int { count, label };

    int count() const {
        // Tracking learns of a read from this call alone; a getter without it would return the
        // value but could not be observed.
        observation.access(Property::count);
        return count_;
    }
    void setCount(int value) {
        // The hook receives the old value, and count_ already holds the new one by then, so the
        // pair shows both sides of the store.
        observation.storeOnChange(count_, value, Property::count, [this](const int& previous) {
            hookCalls.push_back({previous, count_});
        });
    }
    std::string label() const {
        observation.access(Property::label);
        return label_;
    }
    void setLabel(std::string value) { observation.storeEveryStore(label_, std::move(value), Property::label); }

    ObservationRegistrar observation{this};
    std::vector<std::pair<int, int>> hookCalls; // (previous, stored)

private:
    int count_ = 0;
    std::string label_;
};

} // namespace

void ObservationTest::onChangeStoresEqualValuesSilently() {
    Counter counter;
    QSignalSpy spy(&counter.observation, &ObservationRegistrar::changed);
    // Zero is also the initial value, so even this first store counts as no change.
    counter.setCount(0);
    QCOMPARE(spy.count(), 0);
    counter.setCount(3);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), int(Counter::Property::count));
    counter.setCount(3);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(counter.count(), 3);
}

void ObservationTest::everyStoreTellsObserversEachTime() {
    Counter counter;
    QSignalSpy spy(&counter.observation, &ObservationRegistrar::changed);
    // The second store has the same text and is still reported, unlike an equal count.
    counter.setLabel("a");
    counter.setLabel("a");
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(1).at(0).toInt(), int(Counter::Property::label));
}

void ObservationTest::afterStoreHookRunsOnEveryStoreWithThePreviousValue() {
    Counter counter;
    std::vector<int> toldAt; // how many hook calls had run when observers were told
    QObject::connect(&counter.observation, &ObservationRegistrar::changed, [&] { toldAt.push_back(int(counter.hookCalls.size())); });
    // The first store tells observers with 0 hooks run, then runs its hook. The second is equal,
    // so it runs a hook but tells nobody. The third tells them with 2 hooks run. That gives the
    // {0, 2} checked below.
    counter.setCount(5);
    counter.setCount(5);
    counter.setCount(7);
    const std::vector<std::pair<int, int>> expected{{0, 5}, {5, 5}, {5, 7}};
    QCOMPARE(counter.hookCalls, expected);
    // Observers hear of a change before its hook runs.
    QCOMPARE(toldAt, (std::vector<int>{0, 2}));
}

void ObservationTest::trackingFiresOnceAndOnlyForWhatWasRead() {
    Counter counter;
    int fired = 0;
    // The call hands back what the read function returned, so a caller can read and track in one
    // step.
    const int read = withObservationTracking([&] { return counter.count(); }, [&] { ++fired; });
    QCOMPARE(read, 0);
    counter.setLabel("not read");
    QCOMPARE(fired, 0);
    counter.setCount(0); // equal: silent
    QCOMPARE(fired, 0);
    counter.setCount(1);
    QCOMPARE(fired, 1);
    counter.setCount(2); // one-shot: nothing more until tracked again
    QCOMPARE(fired, 1);
}

void ObservationTest::trackingReArmsWhenRunAgain() {
    Counter counter;
    int fired = 0;
    // A named std::function is needed because the callback calls it again; a lambda stored with
    // auto could not name itself.
    std::function<void()> track = [&] {
        withObservationTracking([&] { (void)counter.count(), (void)counter.label(); }, [&] {
            ++fired;
            // Tracking ends with its first callback, so it has to be set up again here to hear of
            // the next change.
            track();
        });
    };
    track();
    // Three changes, spread over both tracked properties, give three callbacks: the tracking was
    // renewed after each of them.
    counter.setCount(1);
    counter.setLabel("x");
    counter.setCount(2);
    QCOMPARE(fired, 3);
}

void ObservationTest::trackingOutlivesADestroyedModel() {
    int fired = 0;
    Counter other;
    {
        // Dies at the end of the block while the tracking that read it is still waiting.
        Counter counter;
        withObservationTracking([&] { (void)counter.count(), (void)other.count(); }, [&] { ++fired; });
    }
    other.setCount(4); // the tracking still watches `other`
    QCOMPARE(fired, 1);
}

void ObservationTest::nestedTrackingRecordsIntoTheInnerScope() {
    Counter outerModel;
    Counter innerModel;
    int outerFired = 0;
    int innerFired = 0;
    withObservationTracking(
        [&] {
            (void)outerModel.count();
            // Opened between two reads of the outer scope. The read in here belongs to the inner
            // tracking and must not be noted by the outer one.
            withObservationTracking([&] { (void)innerModel.count(); }, [&] { ++innerFired; });
            (void)outerModel.label();
        },
        [&] { ++outerFired; });
    innerModel.setCount(1);
    QCOMPARE(innerFired, 1);
    QCOMPARE(outerFired, 0);
    // The label was read after the inner scope had closed, so this change reaches the outer
    // callback only if recording went back to the outer scope.
    outerModel.setLabel("after the inner scope");
    QCOMPARE(outerFired, 1);
}

void ObservationTest::severalChangesInOneTurnGiveOneRefresh() {
    Counter counter;
    QObject view;
    int refreshes = 0;
    int lastSeen = -1;
    auto* refresh = new ObservedRefresh(&view, [&] {
        ++refreshes;
        lastSeen = counter.count();
    });
    // The first run happens at once and also starts the watching, since it is this run that reads
    // the count.
    refresh->refreshNow();
    QCOMPARE(refreshes, 1);

    // The first store queues a refresh and the next two fall into the same turn. The one refresh
    // that follows reads the value then current, 3, and does not see 1 or 2.
    counter.setCount(1);
    counter.setCount(2);
    counter.setCount(3);
    QVERIFY(refresh->isScheduled());
    QCOMPARE(refreshes, 1); // queued, not run inside the store
    QCoreApplication::processEvents();
    QCOMPARE(refreshes, 2);
    QCOMPARE(lastSeen, 3);

    // Re-armed: the next turn's change refreshes again.
    counter.setCount(4);
    QCoreApplication::processEvents();
    QCOMPARE(refreshes, 3);
    QCOMPARE(lastSeen, 4);
    // A further turn without a change shows that no second refresh was left in the queue.
    QCoreApplication::processEvents();
    QCOMPARE(refreshes, 3);
}

void ObservationTest::refreshOfADestroyedOwnerNeverRuns() {
    Counter counter;
    int refreshes = 0;
    auto* view = new QObject;
    auto* refresh = new ObservedRefresh(view, [&] {
        ++refreshes;
        (void)counter.count();
    });
    refresh->refreshNow();
    // Queues a refresh that has not run yet when its owner is deleted on the next line.
    counter.setCount(1);
    delete view;
    QCoreApplication::processEvents();
    // A change after the deletion tests the other way in: neither the queued refresh nor a new one
    // may run, so the count stays at the 1 from refreshNow().
    counter.setCount(2);
    QCoreApplication::processEvents();
    QCOMPARE(refreshes, 1);
}
