/*
 * Declares the start screen's picture test, run once per appearance.
 */
#pragma once

#include <QObject>

class StartScreenGalleryTest : public QObject {
    Q_OBJECT

private slots:
    void startScreen_data();
    void startScreen();
};
