/*
 * Declares the test cases for the palette services; Qt Test calls the private slots in the order
 * declared, and a slot ending in _data supplies rows for its namesake.
 */
#pragma once

#include <QObject>

class PaletteServicesTest : public QObject {
    Q_OBJECT

private slots:
    void expandTildeAsTyped_data();
    void expandTildeAsTyped();
    void goToPath_data();
    void goToPath();
    void goToPathWithoutScanDoesNothing();
    void onlyTheNewestSearchIsApplied();
    void aReplacedIndexDropsTheResult();
    void blankQueriesAndIndexing();
    void argumentMode();
    void findDuplicatesInAChosenFolder();
    void reportProblemCancelled();
    void reportProblemThatCannotBeMade();
    void reportProblemMadeShownAndMailed();
};
