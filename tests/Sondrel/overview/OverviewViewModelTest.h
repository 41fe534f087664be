/*
 * Declares the Qt Test cases for the overview's view model, with locale setup and cleanup around
 * them.
 */
#pragma once

#include <QObject>

class OverviewViewModelTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void headlineAndLeftOutNote();
    void sizeLineForms();
    void emptyTotalsWithAUsedFigureMakeOneRestSegment();
    void scannedAgoNotifiesOnlyOnChange();
};
