#pragma once

#include <QObject>

// The actions the window that `velorin` opens offers, tried through that window over the model its
// composition root makes.
class WindowActionsTest : public QObject {
    Q_OBJECT

private slots:
    void spaceAndTheEyePreviewTheSelectedFile();
    void aRevealThatNothingShowsIsReported();
    void thePreviewShowsSizesInTheUnitsChosen();
    void exploreRescansTheFolderInFocus();
    void anUnreadableFolderLeadsToTheListOfUnreadableItems();
    void theBannersFixListsTheUnreadableItemsRatherThanTheFirstRunFlow();
    void aFolderGivenAtLaunchWaitsForTheVolumeList();
    void theInfoPanelReadsTheLastOpenedDateTheTableReads();
    void withoutAnUpdaterTheExtrasStepSaysItNeverChecks();
    void anUpdaterMadeByTheCompositionIsSwitchedFromTheSettings();
    void aPaletteLaunchOpensOnTheSampleQuery();
    void aNetworkVolumesCapacityIsReadWithinItsLimit();
    void theFirstRunButtonNamesTheStartupDiskAsTheSidebarDoes_data();
    void theFirstRunButtonNamesTheStartupDiskAsTheSidebarDoes();
};
