/*
 * Declares the QtTest cases for duplicate group cards. QTest calls the slot ending in _data first,
 * then its namesake once per row.
 */
#pragma once

#include <QObject>

class DuplicateGroupDisplayTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void verifiedGroupsSayWhatRemovingCopiesFrees();
    void sameNamesEndInEach();
    void unverifiedGroupsSuggestNothing();
    void notesWarnOfSharedStorageAndSyncedCopies_data();
    void notesWarnOfSharedStorageAndSyncedCopies();
    void binaryUnits();
    void copyLinesLeaveOutTheDuplicateTag();
};
