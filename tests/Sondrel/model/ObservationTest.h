/*
 * Declares the tests for change tracking, from silent stores of equal values to tracking that
 * outlives its model; Qt Test calls each private slot as one test.
 */
#pragma once

#include <QObject>

class ObservationTest : public QObject {
    Q_OBJECT

private slots:
    void onChangeStoresEqualValuesSilently();
    void everyStoreTellsObserversEachTime();
    void afterStoreHookRunsOnEveryStoreWithThePreviousValue();
    void trackingFiresOnceAndOnlyForWhatWasRead();
    void trackingReArmsWhenRunAgain();
    void trackingOutlivesADestroyedModel();
    void nestedTrackingRecordsIntoTheInnerScope();
    void severalChangesInOneTurnGiveOneRefresh();
    void refreshOfADestroyedOwnerNeverRuns();
};
