/*
 * Declares a Qt Test class for packaging problem reports: init and cleanup run around each test,
 * and the _data slot supplies the rows for the test sharing its name.
 */
#pragma once

#include <QObject>

class ProblemReportTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void thePackageHoldsTheRunsLinesOnlyWhenAsked_data();
    void thePackageHoldsTheRunsLinesOnlyWhenAsked();
    void withoutLogFilesThePackageHoldsAboutText();
    void anEmptyBundleNameFallsBackInTheName();
    void aLogWithInvalidUtf8IsPackagedByteForByte();
    void aReportsPathThatIsAFileFailsAndLeavesNothing();
    void aZipThatCannotBeWrittenWholeKeepsWhatWasThere();
    void theVersionText();
    void theMailUrl();
};
