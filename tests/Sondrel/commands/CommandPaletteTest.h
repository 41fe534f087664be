/*
 * Lets Qt Test run the private slots below as test cases in the order declared, except the _data
 * slots, which fill the table for the test of the same name.
 */
#pragma once

#include <QObject>

class CommandPaletteTest : public QObject {
    Q_OBJECT

private slots:
    void openingListsCommandsAndSettings();
    void coloursFollowAnAppearanceSwitch_data();
    void coloursFollowAnAppearanceSwitch();
    void arrowsStayInsideTheList();
    void selectionResetsOnlyOnAQueryChange();
    void escapeAndBackdropClose();
    void disabledCommandDoesNothing();
    void textArgumentIsHandedOnAsTyped_data();
    void textArgumentIsHandedOnAsTyped();
    void folderArgumentCommandRunsItself();
    void folderAndFileRowsShowExplore();
    void settingRowOpensItsTab();
    /* Each row added here runs listHeights once, so a wrong height is reported under its row's
       name. */
    void listHeights_data();
    void listHeights();
    void indexingLineAndSearchRerun();
    void rowsFollowTheScan();
    void rowOfAnOlderTreeDoesNothing();
    void oddNamesArePlainAndElidedAtTheStart();
    void oddQueriesAreOneLineAndBounded();
    void fieldTakesFocusShortlyAfterOpening();
};
