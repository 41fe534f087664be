/*
 * Declares the Qt Test class for the explore view model, with one slot for every behaviour that is
 * tested.
 */
#pragma once

#include <QObject>

/* Qt Test finds the private slots through the meta-object and runs them in the order declared
   here, so Q_OBJECT and the slots section are both needed for a test to run at all. */
class ExploreViewModelTest : public QObject {
    Q_OBJECT

private slots:
    void aNewModelStartsAtTheRoot();
    void focusingRecordsHistoryAndDropsTheForwardPart();
    void onlyFoldersAreFocused();
    void zoomingOutIsRecorded();
    void aFocusChangeKeepsOnlySelectionsInsideTheFolder();
    void selectionFromTheListPutsThePrimaryLast();
    void highlightFallsBackToTheNearestTile();
    void notificationsFollowEachPropertysRule();
    void focusingTellsHistoryThenIndexThenFocus();
    void revealFocusesFoldersAndSelectsFiles();
    void revealSwitchesTheSizeModeOnACloudSplit();
    void activateSelectsPackages();
    void anUnreadableFocusShowsItsEmptyState();
    void replacingTheTreeCarriesPositionsOver();
    void replacingTheTreeMergesHistory();
    void replacingTheTreeFallsBackToTheLaterExtraSelection();
    void replacingTheTreeResetsWhatBelongedToTheOldTree();
    void aFocusOutsideTheRootBecomesTheRoot();
    void aFolderWithInvalidUtf8NameIsAPositionLikeAnyOther();
};
