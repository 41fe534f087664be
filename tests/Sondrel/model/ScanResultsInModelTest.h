/*
 * Lists the cases that check how the model takes in scan results; Q_OBJECT and the private slots
 * section are both needed for Qt Test to discover and run them.
 */
#pragma once

#include <QObject>

class ScanResultsInModelTest : public QObject {
    Q_OBJECT

private slots:
    void adoptingMakesTheResultTheShownScan();
    void withAStoreOneScanStaysInMemory();
    void theNameIndexOfAnotherTreeIsNotTheActiveOne();
    void theOverviewIsKeptUntilWhatItShowsChanges();
    void theOverviewShowsPhotosOnlyForFoldersCoveringTheHome();
    void theStartupDiskHasANameWithoutAStartupVolume();
    void theOverviewNamesSnapshotsOnlyWhereTheFileSystemKeepsThem();
    void closingAllScansStaysOnTheScanningScreen();
    void exploreModelsAreMadeOnceAndKeepTheirLayout();
    void aNewerTreeOfTheSameRootReplacesTheExploreTree();
};
