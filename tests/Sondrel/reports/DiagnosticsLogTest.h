/*
 * Declares the Qt Test cases for the diagnostics log: what goes to memory and file, rotation,
 * redaction, unusual files in the log's place, and concurrent writers. init() and cleanup() run
 * around each test, and around each row of a data-driven one. A slot ending in _data supplies the
 * rows for the slot of the same name without that ending.
 */
#pragma once

#include <QObject>

class DiagnosticsLogTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void lineBreaksBecomeSpacesInMemoryAndFile();
    void theLineAfterTheLimitDropsTheOldestFromMemory();
    void rotationStartsWhenALineWouldPassTheLimit_data();
    void rotationStartsWhenALineWouldPassTheLimit();
    void anEmptyOrMissingFileNeverRotates_data();
    void anEmptyOrMissingFileNeverRotates();
    void rotationWithAGapInTheNumbers();
    void logFilesAreOldestFirst();
    void disabledCreatesNothingAndKeepsLines();
    void scanSummaryLines_data();
    void scanSummaryLines();
    void scanSummaryDropsFractionsAndShowsErrorNumbers();
    void anEmptySaltIsReplaced();
    void aKnownPathIsRedactedWhole();
    void oddBytesAreWrittenUncut();
    void aFifoOrLinkInPlaceOfTheFileIsSkipped_data();
    void aFifoOrLinkInPlaceOfTheFileIsSkipped();
    void aDeviceOrFifoInPlaceOfALogFileIsNeverOpened_data();
    void aDeviceOrFifoInPlaceOfALogFileIsNeverOpened();
    void concurrentWritersKeepLinesWholeAndInOrder();
};
