#pragma once

#include <QObject>

// The report pictures of the sample scan (Explore's map, the Overview) and the PDF save panel, light
// and dark, to build/screens/, for people to look at. The pictures are white in both.
class ReportPicturesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void pictures_data();
    void pictures();
};
