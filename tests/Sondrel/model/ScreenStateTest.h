/*
 * Declares Qt Test cases as private slots, which the test runner finds through the meta-object
 * system and calls one by one in declaration order.
 */
#pragma once

#include <QObject>

class ScreenStateTest : public QObject {
    Q_OBJECT

private slots:
    void aFullScanIsOnScreenOrBehindIt();
    void theBackgroundStatusLineJoinsWhatIsKnown();
    void openingTextsSpeakOnlyOverAnotherScan();
    void titlesFollowTheDestination();
    void insightContentFollowsTheCheckAndTheRows();
    void emptyStateRules();
    void emptyStateButtons();
    void aModelWithoutScannerOffersNoButtons();
    void rescanActionsOnlyWhileTheyCanRun();
};
