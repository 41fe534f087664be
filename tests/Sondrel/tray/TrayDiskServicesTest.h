/*
 * Declares the tests of the tray's disk checks: identity, the guard, mounts and measured size.
 */
#pragma once

#include <QObject>

class TrayDiskServicesTest : public QObject {
    Q_OBJECT

private slots:
    void identityOnDiskEqualsTheScannedOne();
    void folderCheckNeedsTheGuard();
    void folderCheckOfAnOrdinaryFolder();
    void folderCheckRefusesAFolderHoldingAMount();
    void folderCheckMeasuresWhatItHolds();
};
