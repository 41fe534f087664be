/*
 * Declares the view model's test slots; Qt Test runs initTestCase() before them and
 * cleanupTestCase() after, so they share one locale.
 */
#pragma once

#include <QObject>

class ScanningViewModelTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void beforeTheFirstValueNothingShows();
    void percentagesFloorTheFraction();
    void timeLeftRoundsMinutesUpAndCarriesTheHour();
    void findsAreTheFirstFourInTheirUnits();
    void onlyAChangeTellsObservers();
    void pausedFollowsTheValue();
    void statusPartsJoinWhatIsKnown();
};
