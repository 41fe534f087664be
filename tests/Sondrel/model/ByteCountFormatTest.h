/*
 * Declares the byte count and category tests; Qt Test finds the private slots through the
 * meta-object.
 */
#pragma once

#include <QObject>

class ByteCountFormatTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void roundsAtEveryUnitBoundary();
    void countsAboveTheLargestSignedValueShareItsText();
    void binaryRewriteTouchesOnlyAUnitAtTheEnd();
    void separatorsComeFromTheLocale();
    void exactCountsAreGroupedBytes();
    void categoriesHaveNamesAndColours();
};
