/*
 * Declares a Qt Test class whose private slots run as tests, between one set-up and one clean-up.
 */
#pragma once

#include <QObject>

class LinuxWordingTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void noShownTextNamesTheOtherSystem();
    void snapshotsAreNamedOnlyWhereTheFileSystemKeepsThem_data();
    void snapshotsAreNamedOnlyWhereTheFileSystemKeepsThem();
};
