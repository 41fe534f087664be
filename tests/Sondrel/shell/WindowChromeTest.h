/*
 * Declares the Qt Test slots for window sizing; sampleSizes_data() supplies the rows sampleSizes()
 * runs on.
 */
#pragma once

#include <QObject>

class WindowChromeTest : public QObject {
    Q_OBJECT

private slots:
    void sampleSizes_data();
    void sampleSizes();
    void widthsComeFromArgumentsThenDefaults();
    void aSampleWindowIsSizedAfterItIsShown();
};
