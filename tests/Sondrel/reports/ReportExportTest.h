/*
 * Declares the Qt Test class for exporting reports: slots run in declaration order, each _data
 * slot filling the table for its namesake, with initTestCase and cleanupTestCase run once around
 * them all.
 */
#pragma once

#include <QObject>

class ReportExportTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void theListOnScreen_data();
    void theListOnScreen();
    void theProposedName_data();
    void theProposedName();
    void savingAReport_data();
    void savingAReport();
    void aScanClosedWhileTheReportIsMade_data();
    void aScanClosedWhileTheReportIsMade();
    void theSavePanelsCheckboxes_data();
    void theSavePanelsCheckboxes();
    void theSavePanelAnswers();
    void copyImagePutsThePictureOnThePasteboard();
    void copyImageThatFailsLeavesThePasteboard();
    void theSystemPasteboardCarriesThePicture();
};
