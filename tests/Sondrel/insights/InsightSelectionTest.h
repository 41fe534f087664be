/*
 * Declares a Qt Test class in which the private slots are the test cases. A slot ending in _data
 * fills a table of inputs, and its namesake then runs once for each row.
 */
#pragma once

#include <QObject>

class InsightSelectionTest : public QObject {
    Q_OBJECT

private slots:
    void clicksSelectAndCtrlClicksToggle_data();
    void clicksSelectAndCtrlClicksToggle();
    void rowsWithOneIdAreHighlightedAndRemovedTogether();
    void doubleClickRevealsTheRow();
    void rightClickMenus();
    void severalRowEntriesFirstSelectTheRowsWithPaths();
    void oneRowCommandsAreProbedWithTheRowActing();
    void moveToBinWaitsForScansToEnd();
    void pathBarFollowsAnAppearanceSwitch_data();
    void pathBarFollowsAnAppearanceSwitch();
    void pathBarShowsTheOneSelectedRowsFolders();
    void rowNamesAreKeptWholeInTheObjectName();
};
