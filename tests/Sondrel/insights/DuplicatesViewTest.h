/*
 * Declares the slots that Qt Test runs in the order written, initTestCase first; a slot ending in
 * _data fills the table for the test it is named after.
 */
#pragma once

#include <QObject>

class DuplicatesViewTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void minimumMenuLists_data();
    void minimumMenuLists();
    void customMinimumParses_data();
    void customMinimumParses();
    void customSheetSetsOnlyValidSizes();
    void sectionsPutIdenticalFilesFirst();
    void nameOrderFallsToIds();
    void copyLinesShareTheGroupsRows();
    void sectionsOrderAsPrecedes();
    void aStaleComputationIsDropped();
    void unchangedInputsComputeNothing();
};
