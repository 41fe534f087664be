#pragma once

#include <QObject>

// Draws the first-run pieces no forced screen shows, light and dark, to build/screens: the Photos
// question, and the access page once access is granted and after a failed relaunch.
class OnboardingGalleryTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void photosAlert_data();
    void photosAlert();
    void accessStates_data();
    void accessStates();
};
