/*
 * Declares a test class whose private slots Qt Test runs in the order they stand, between one
 * initTestCase and one cleanupTestCase; cellTexts runs once for each row that cellTexts_data
 * supplies.
 */
#pragma once

#include <QObject>

class FolderTableDataSourceTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void aFolderAtTheThresholdIsSortedAtOnce();
    void aLargerFolderIsSortedInTheBackgroundOnce();
    void anOrderChangeDropsTheFinishedList();
    void onlyANewGenerationEmptiesTheCache();
    void aDestroyedDataSourceIsNotTouched();
    void cloudModeShowsOnlyWhatIsInTheCloud();
    void rowsFollowTheOrderAndSymbols();
    void cellTexts_data();
    void cellTexts();
    void toolTipsOnlyForShownSizes();
    void kindTextsShareOneLookupPerExtension();
    void lastOpenedDatesComeFromTheCache();
    void columns();
    void oddNamesAndDatesAreShown();
};
