/*
 * Declares the Qt Test cases for the last-opened cache, from entry equality and hand-run lookups
 * to resets, a released cache and real threads.
 */
#pragma once

#include <QObject>

class LastOpenedCacheTest : public QObject {
    Q_OBJECT

private slots:
    void entriesCompareByStateAndDate();
    void onePathIsLookedUpOnceWhileLoading();
    void aFinishedLookupStoresItsDateAndTellsTheOwner();
    void aPathWithoutDateIsNotLookedUpAgain();
    void resetDropsLookupsUnderWay();
    void anOldLookupNeverAnswersANewRequest();
    void datesAreStoredWithoutCallback();
    void aReleasedCacheDropsTheResult();
    void looksUpOnTheUtilityPoolAndStoresOnTheGuiThread();
};
