/*
 * Declares the Qt Test cases for the PDF report. initTestCase() and cleanupTestCase() run once
 * around them all, and selectingItems() and theTitle() run once per row of their _data slots.
 */
#pragma once

#include <QObject>

class PdfReportTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void selectingItems_data();
    void selectingItems();
    void aShortReportIsOneA4Page();
    void aLongerReportIsOnePageAsTallAsItsContent();
    void twoThousandRowsContinueOnPagesReadersOpen();
    void noTopItemsWithoutItems();
    void theTitle_data();
    void theTitle();
    void itemLinesShowHomeAsTildeOrTokens();
    void theTextIsVector();
    void aSearchForAWordFindsItWhereALigatureCouldStand();
    void aDarkPaletteStillGivesAWhitePage();
    void writesTheGalleryReports();
    void theModelsReportComesOnlyForTheScanItBeganWith();
};
