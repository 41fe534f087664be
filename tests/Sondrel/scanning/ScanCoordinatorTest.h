/*
 * Declares the Qt Test class for the scan coordinator. QTest calls each private slot as a test, in
 * the order declared; the class has no fields, so each test builds the state it needs in its own
 * body.
 */
#pragma once

#include <QObject>

class ScanCoordinatorTest : public QObject {
    Q_OBJECT

private slots:
    void networkRequestsParkAndAreReplacedOrDropped();
    void refusalsChangeNothing();
    void aRootThatIsGoneFailsAtOnce();
    void guardFailuresSwitchScanningOff();
    void whereTheWindowGoesWhenAScanEnds();
    void progressReachesTheScreenWhileTheGuiThreadTurns();
    void cancelledScansSetNoProblemAndDeletedRootsDo();
    void theRootOfAnIncompleteScanIsLookedForOnItsDevice();
    void storeWorkRunsInTheOrderAsked();
    void withoutAStoreNothingIsWritten();
    void rescansReplaceOneFolder();
    void rescansThatCannotRunInPlace();
    void aRescanOfAScanNoLongerOpenIsDropped();
    void exploringWhileScanningAndALateSnapshot();
    void shutDownEndsAScanAndARescan();
    void anEndedSessionIsLetGoOnTheUtilityExecutor();
};
