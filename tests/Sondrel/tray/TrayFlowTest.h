/*
 * Declares the tray flow tests as private slots, which QtTest finds through Qt's meta-object
 * system and runs in the order declared here. Tests build their own Flow, so no tray or model
 * passes from one to the next.
 */
#pragma once

#include <QObject>

class TrayFlowTest : public QObject {
    Q_OBJECT

private slots:
    void turnOnQuestion();
    void cancelMovesNothing();
    void nothingCanBeMoved();
    void changesWhileTheQuestionIsOpen();
    void successLogsReportsAndRescans();
    void revealsThatNothingShowsAreReported();
    void failedRescanKeepsTheFolderOutOfTheLog();
    void moveStaysOffWhileItCannotBeTrusted();
    void addingRows();
    void selectionElsewhereMovesThroughAScratchTray();
    void insightRowMenuGathersAndMoves();
    void launchPrefill();
    void cleanupCheck();
    void cleanupCheckKeepsTheWindowWithAnItemAtTheTop();
    void moveRescanIsUnderWayBeforeTheReport();
    void cleanupCheckWaitsForTheRescanUnderWay();
    void cleanupCheckWithoutARescanGivesNoResult();
};
