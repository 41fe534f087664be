#pragma once

#include <QObject>

// Draws the scanning screens and the empty states offscreen, light and dark, into build/screens/views/,
// so that they can be looked at.
class ScanningPicturesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void scanningScreens_data();
    void scanningScreens();
    void emptyStates_data();
    void emptyStates();
};
