/*
 * Declares the Review Tray's picture tests, each fed by its own _data slot.
 */
#pragma once

#include <QObject>

class TrayGalleryTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void trayScreens_data();
    void trayScreens();
    void openWindows_data();
    void openWindows();
    void cleanupResult_data();
    void cleanupResult();
};
