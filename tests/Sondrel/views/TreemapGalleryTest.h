/*
 * Declares the slots that write the sample pictures, plain and hovered.
 */
#pragma once

#include <QObject>

class TreemapGalleryTest : public QObject {
    Q_OBJECT

private slots:
    void sampleTreemapInLightAndDark();
    void hoveredSampleTreemapInLightAndDark();
};
