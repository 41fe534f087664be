/*
 * Declares the Qt Test cases for moving items to the Bin; the runner finds them as private slots
 * through the meta-object and calls them in the order declared.
 */
#pragma once

#include <QObject>

class BinMoveTest : public QObject {
    Q_OBJECT

private slots:
    /* A slot added here needs a definition of the same name, or linking fails. */
    void targetsKeepTrayOrderForEqualLengths();
    void emptyTargetsStillRecompute();
    void folderTakesItsContentsAlong();
    void scanReasonsLeaveItemsOut();
    void diskChecksRightBeforeTheMove();
    void onlyTheConfirmedItemsMove();
    void binFailuresLeaveTheOthersGoing();
    void replacedItemsAtTheLastMoment();
    void planWarningsConcernTheTargets();
    void showAllAsksForManyFolders();
    void showAllSkipsGoneAndReplacedItems();
    void scratchCopyAndRemoveMoved();
    void foldersHoldingProtectedPlacesStay();
    void foldersHoldingADriveStay();
    void freedIsWhatLeft();
    void liveMoveIntoTheTrash();
    void liveProtectedFoldersNeverLeaveWithTheirParent();
    void liveVanishedItemsAreGone();
    void liveFreedIsWhatLeft();
};
