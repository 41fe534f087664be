/*
 * Declares the row test cases, which Qt Test finds as private slots.
 */
#pragma once

#include <QObject>

class InsightRowTest : public QObject {
    Q_OBJECT

private slots:
    void readsTheNameFromThePathUnlessItDiffers();
    void settingOneKeepsTheOther();
    void copiesAndComparesByWhatTheyShow();
};
