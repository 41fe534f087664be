/*
 * Qt Test finds these cases through the meta-object system and runs the private slots in
 * declaration order, so a case moved out of that section would still compile but no longer run.
 */
#pragma once

#include <QObject>

class SavedScansInModelTest : public QObject {
    Q_OBJECT

private slots:
    void onlyTheNewestListingIsStored();
    void openingAThenBShowsOnlyB();
    void openingTheActiveRootAgainAdoptsNothing();
    void anUnreadableSavedScanReloadsTheList();
    void theLaunchStepOpensTheLastScanOnlyWhenNothingRuns();
    void drivesOpenTheirSavedScanOrAreScanned();
    void theNameIndexIsBuiltOnlyForTheShownTree();
    void rootsAgainstTheMountedVolumes();
    void aBurstOfMountChangesRefreshesOneAtATime();
    void theFolderDialogGivesNothingUnlessAFolderIsConfirmed();
    void confirmingWithNothingSelectedGivesNoFolder();
};
