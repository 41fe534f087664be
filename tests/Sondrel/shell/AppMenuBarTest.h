/*
 * Declares the menu bar test slots, which QtTest runs in order.
 */
#pragma once

#include <QObject>

class AppMenuBarTest : public QObject {
    Q_OBJECT

private slots:
    void commandsLandInTheirMenus();
    void filterTitlesComeFromIds();
    void switchScanFollowsTheScanMenu();
};
