/*
 * Declares a Qt Test fixture as private slots, which the framework finds through the meta-object
 * and runs in the order declared. A slot ending in `_data` is no test of its own: it fills the
 * rows for the slot named without that ending, which then runs once per row.
 */
#pragma once

#include <QObject>

class AccessStepTest : public QObject {
    Q_OBJECT

private slots:
    void withoutAProbeNothingRuns();
    void answersAreStoredSilentlyWhenRepeated_data();
    void answersAreStoredSilentlyWhenRepeated();
    void pollingProbesAfterEachAnswerUntilStopped();
    void stoppingDuringAProbeStoresItsAnswerAndEnds();
    void overlappingProbesKeepTheLastAnswer();
    void checkAgainTwiceMarksOnceAndProbesTwice();
    void relaunchOutcomes_data();
    void relaunchOutcomes();
    void systemRelauncherStartsOnlyWhatCanRun();
    void systemModelProbesOnlyWhereTheGrantExists();
    void pageFollowsTheModel_data();
    void pageFollowsTheModel();
    void returnTakesTheMainButton();
    void textsAreBoldWhereMarkedAndNamesLiteral();
    void coloursFollowAnAppearanceSwitch_data();
    void coloursFollowAnAppearanceSwitch();
    void pollsOnlyWhileShown();
    void failedRelaunchShowsItsLine();
    void dragCarriesTheExecutable();
};
