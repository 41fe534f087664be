/*
 * Declares Qt Test slots for a Photos screen model; initTestCase runs before the tests,
 * cleanupTestCase after them.
 */
#pragma once

#include <QObject>

class PhotosScreenModelTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void anEmptyLibraryReadsZeroItems();
    void unknownSizesJoinTheSummary();
    void kindsKeepTheirOrder();
    void yearsNewestFirstInPlainDigits();
    void albumsCutAtTenAndNameTheUntitled();
};
