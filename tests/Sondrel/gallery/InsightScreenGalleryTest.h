/*
 * Draws five insight screens over the sample model, light and dark.
 */
#pragma once

#include <QObject>

class InsightScreenGalleryTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void insightFrames_data();
    void insightFrames();
};
