#pragma once

#include <QObject>

// Draws the insight tables, the selectable rows with the path bar, the duplicates list, its filter bar
// at three widths and the custom-minimum sheet, light and dark, to build/screens/, for people to look at.
class InsightListsGalleryTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void pieces_data();
    void pieces();
};
