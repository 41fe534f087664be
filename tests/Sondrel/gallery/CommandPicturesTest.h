#pragma once

#include <QObject>

// Draws the commands' menus and alerts, light and dark, to build/screens/<name>-<light|dark>.png.
class CommandPicturesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void reportProblemAlert_data();
    void reportProblemAlert();
    void contextMenus_data();
    void contextMenus();
};
