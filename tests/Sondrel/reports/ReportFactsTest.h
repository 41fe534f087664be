/*
 * Declares the slots that Qt Test finds through the meta-object and runs in this order, each once
 * for every row of its _data namesake if there is one.
 */
#pragma once

#include <QObject>

class ReportFactsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void theCloudOnlyWalk_data();
    void theCloudOnlyWalk();
    void aStoppedWalkGivesNothing();
    void cloudOnlyRowsAreCountedByTag();
    void theSentences_data();
    void theSentences();
    void thePairsAndLinesOfAnIncompleteScan();
    void theScanDateHasNoWeekdayAndNoSeconds_data();
    void theScanDateHasNoWeekdayAndNoSeconds();
    void binaryUnitsAndEquality();
};
