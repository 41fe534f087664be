/*
 * Declares the test slots; each slot ending in _data supplies the rows for the slot that shares
 * its name.
 */
#pragma once

#include <QObject>

class SampleContentTest : public QObject {
    Q_OBJECT

private slots:
    void gigabytesRoundHalvesAway_data();
    void gigabytesRoundHalvesAway();
    void clutterGroupsAndTheirTotal();
    void duplicateGroups();
    void possibleDuplicateTakesNoLocalSpace();
    void listsOfEveryKind_data();
    void listsOfEveryKind();
    void byTypeHasNoSystemRow();
    void overviewCards();
};
