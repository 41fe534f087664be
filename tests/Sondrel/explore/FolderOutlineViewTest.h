/*
 * Declares the Qt Test slots for an outline view of folders. Qt Test runs private slots in
 * declaration order, initTestCase before the others and cleanupTestCase after them; a slot ending
 * in _data supplies the rows for the test it is named after, so both names must change together.
 */
#pragma once

#include <QObject>

class FolderOutlineViewTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void datesReachTheTableThatReplacedAnother();
    void aLargeFolderShowsOneSortingRowUntilItIsSorted();
    void aSortedSubfolderKeepsItsSiblingsOpen();
    void aHostSelectionOpensTheFoldersAbove();
    void aPartlyShownSelectionIsReportedReduced();
    void headerClicksSort_data();
    void headerClicksSort();
    void headerTitlesAndIndicator();
    void hidingAColumnWidensTheName();
    void firstWidthsAreTheColumnTable();
    void sortArrowPointsTheWayTheRowsRun_data();
    void sortArrowPointsTheWayTheRowsRun();
    void rightClickOpensTheRowsMenuWithoutSelectingIt();
    void storedColumnStateIsCheckedOnRestore();
    void commandDownZoomsOnlyIntoFolders();
    void arrowsOpenAndCloseAndReachTheHost();
    void hostExpansionsAreNotEchoed();
    void hoverWritesOncePerRow();
    void barsAndPills();
    void fittingAColumn();
    void rendersLightAndDark();
};
