/*
 * Qt Test runs the one private slot below as a test.
 */
#pragma once

#include <QObject>

class ScanProgressBarTest : public QObject {
    Q_OBJECT

private slots:
    void drawsAsTheStyleDrawsABar();
};
