/*
 * Declares a Qt Test class whose private slots the test runner calls in the order of their
 * declaration.
 */
#pragma once

#include <QObject>

class ProtectedPathsTest : public QObject {
    Q_OBJECT

private slots:
    void designTable();
    void linuxTable();
    void linuxTableFromUserDirs();
    void accountHomes();
    void linksOnDisk();
    void rootsOwnHome();
    void placesOnDisk();
    void placesThroughABindMount();
    void everyWayToAProtectedPlace();
};
