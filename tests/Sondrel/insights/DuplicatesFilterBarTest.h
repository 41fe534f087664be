/*
 * Declares the QtTest cases for the filter bar above the duplicates. The slot ending in _data
 * supplies the rows for the appearance test.
 */
#pragma once

#include <QObject>

class DuplicatesFilterBarTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void minimumMenuShowsPresetsInTheChosenUnits();
    void labelsFollowAnAppearanceSwitch_data();
    void labelsFollowAnAppearanceSwitch();
    void choosingSizesAndCustom();
    void aChosenFolderReplacesTheDefaultArea();
    void togglesChangeOnlyTheirOwnArea();
    void togglesReadAsOnTheListBars();
    void sortMenuWritesTheModelsSort();
    void layoutFollowsTheWidth();
};
