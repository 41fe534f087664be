/*
 * Declares the tests for the state an AppModel keeps under observation: which stores are told, and
 * what else they set off. Qt Test runs the private slots one by one, in the order declared here.
 */
#pragma once

#include <QObject>

class ObservedStateTest : public QObject {
    Q_OBJECT

private slots:
    void everyPropertyNotifiesByItsRule();
    void anInPlaceSettingsChangeNotifiesOnceAndRunsTheHandling();
    void aNewDestinationClearsTheInsightSelection();
    void duplicateGroupsReachTheTrayOnlyWhenTheyDiffer();
    void anEqualListInStorageOfItsOwnIsStoredSilently();
    void duplicateMarksReachTheActiveExploreModelOfTheirTree();
    void destinationsCompareByCaseAndPayload();
    void insightKindsAreBuiltFromTheirExactNames();
    void aDriveIsOpenedRatherThanShownWhileThereIsAScanCoordinator();
    void launchOverviewNeedsNoOpenScanAndSomethingToOffer();
    void completingOnboardingSavesItAndDropsTheRequests();
    void onboardingStepsAreRequestedAgain();
};
