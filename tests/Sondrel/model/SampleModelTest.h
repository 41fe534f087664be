/*
 * Declares the Qt Test slots that pin down the sample model's content and its lack of side
 * effects.
 */
#pragma once

#include <QObject>

class SampleModelTest : public QObject {
    Q_OBJECT

private slots:
    void aCompleteScanOfTheStartupDisk();
    void anIncompleteScanAndTwoSavedScans();
    void totalsFollowTheRowsOverTheCards();
    void theSampleListsAsShown();
    void nothingIsWritten();
};
