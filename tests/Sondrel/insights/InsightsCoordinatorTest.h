/*
 * Declares the Qt Test slots that check how insights passes, duplicate checks and settings changes
 * reach the model.
 */
#pragma once

#include <QObject>

class InsightsCoordinatorTest : public QObject {
    Q_OBJECT

private slots:
    /* Qt Test runs initTestCase first and the other slots in the order declared here. Those that
       need a coordinator build their own fixtures, so none relies on an earlier one. */
    void initTestCase();
    void nothingStartsWithoutAShownScan();
    void onlyTheNewestInsightsPassReachesTheModel();
    void resetDropsRunningPassesAndKeepsThePhase();
    void includeAreaChangesRemapUnlessAFullPassIsDue();
    void insightsResultsKeepTheDuplicateRows();
    void theTableShowsTheListsTheMapperMade();
    void aPassMakingAListAgainHandsOnTheStorageHeld();
    void binaryUnitsRebuildTheCardsOnly();
    void couldFreeAndCloudFollowTheInsights();
    void onlyTheNewestDuplicateCheckCounts();
    void scopesOutsideTheTreeSearchTheWholeArea();
    void cloudFolderToggleAndMinimumFollowThePhase();
    void duplicateResultsListIdenticalCopiesFirst();
    void failureAndCancellationEndDifferently();
    void scopeTextsNameTheSearchedArea();
    void timingLinesGoThroughTheTimingCategory();
};
