/*
 * Declares the Qt Test slots for the insight table view, covering default sorting, clicks,
 * selection and reloads.
 */
#pragma once

#include <QObject>

class InsightTableViewTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void whereIsHiddenExactlyForByType();
    /* Qt Test calls this first to fill the data table, then runs the slot of the same name without
       _data once per row. */
    void theSortingNoteFollowsAnAppearanceSwitch_data();
    void theSortingNoteFollowsAnAppearanceSwitch();
    void listsStartInTheirDefaultOrder();
    void headerClicksSortAndDetailsDoesNothing();
    void titleLinesAreNeverSelectedOrActedOn();
    void rightClickSelectsTheRowUnlessItIsSelected();
    void doubleClickRevealsRowsWithAPath();
    void unitsReloadAndUnchangedInputDoesNot();
    void newSectionsShowExactlyTheModelsSelection();
    void longNewListsShowSortingUntilSorted();
};
