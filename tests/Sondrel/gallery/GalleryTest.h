#pragma once

#include <QObject>

// Draws every screen a launch can open on in the sample window, light and dark, to
// build/screens/<screen>-<light|dark>.png, for people to look at.
class GalleryTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void everyScreenInBothAppearances_data();
    void everyScreenInBothAppearances();
    void aSlowDrawingKeepsTheSampleSize();
    void sidebarTotalsMatchTheScreens();
    void windowStates_data();
    void windowStates();
    void menus_data();
    void menus();
    void overviewPieces_data();
    void overviewPieces();
    void toolbarPieces_data();
    void toolbarPieces();
    void windowAlerts_data();
    void windowAlerts();
};
