#pragma once

#include <QObject>

// Draws every Settings tab, the help window and a help popover, light and dark, to
// build/screens/<name>-<light|dark>.png.
class SettingsGalleryTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void settingsTabs_data();
    void settingsTabs();
    void helpWindow_data();
    void helpWindow();
    void helpPopover_data();
    void helpPopover();
};
