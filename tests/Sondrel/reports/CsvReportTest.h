/*
 * Declares the Qt Test slots for CSV reports; escaping_data supplies the rows that escaping then
 * runs through one by one.
 */
#pragma once

#include <QObject>

class CsvReportTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void theWholeFileByteForByte();
    void escaping_data();
    void escaping();
    void rowsEscapeTheirFields();
    void binaryUnits();
    void hiddenNames();
    void aRowWithoutPathKeepsItsName();
    void cloudOnlyFactsComeFromTheRows();
    void trayRows();
};
