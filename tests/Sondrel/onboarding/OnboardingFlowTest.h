/*
 * Declares a Qt Test class whose private slots are the test cases; Qt Test finds them through the
 * meta-object that Q_OBJECT provides.
 */
#pragma once

#include <QObject>

class OnboardingFlowTest : public QObject {
    Q_OBJECT

private slots:
    void markTilesCoverTheSquareWithGaps();
    void markIsDrawnInTheCategoryColours();
    void welcomeRunsNextOncePerPress();
    void welcomeShowsPromisesAsWritten();
    /* A slot ending in _data is no test: Qt Test calls it first to fill the rows for the slot
       without that ending. */
    void photosSwitchAsksFirst_data();
    void photosSwitchAsksFirst();
    void updatesSwitchNeedsNoQuestion();
    void scanButtonNamesTheDriveAndFinishesOncePerPress();
    void switchesFollowSettingsChangedElsewhere();
    void withTheGrantThreeMarks();
    void onLinuxWelcomeThenExtras();
    void finishingCompletesBeforeOnFinish();
    void aStartAtAStepNotShownStartsAtTheNext();
    void columnIsCentredAndNothingClipped();
    void windowShowsTheFlowForForcedScreens_data();
    void windowShowsTheFlowForForcedScreens();
    void windowFinishScansOnlyWithAScanner_data();
    void windowFinishScansOnlyWithAScanner();
    void firstLaunchFinishesOnceAndScansTheStartupDisk();
};
