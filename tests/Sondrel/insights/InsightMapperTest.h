/*
 * Declares a Qt Test class whose private slots the test runner finds through the meta-object and
 * calls in declaration order, with initTestCase run once before the others. A case moved out of
 * that section would not run.
 */
#pragma once

#include <QObject>

class InsightMapperTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void clutterIsGroupedByRuleAndCaution();
    void clutterRowsOfOneSizeOrderByCanonicalPath();
    void longListsAreMadeWholeAndInOrder();
    void forgottenItemsOfOneDateKeepTheirOwnSentence();
    void detailsSayWhenItemsWereUsed();
    void oldInstallersCountWholeDays();
    void byTypeLeavesOutCategoriesWithoutBytes();
    void simulatorRuntimesAreNamed();
    void anEmptyReportStillGivesEveryList();
    void largestFilesInSystemAreasAreCountedApart();
    void smallItemsDoNotClaimSharedStorage();
    void rowListsKeepTheirStorageWhenHandedOn();
    void duplicateGroupsBecomeRows();
    void duplicatesPhasesCompareByCaseAndProgress();
};
