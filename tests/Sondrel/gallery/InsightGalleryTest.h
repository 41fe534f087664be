#pragma once

#include <QObject>

// The insight screens' pieces, light and dark, to build/screens/<id>-<light|dark>.png, each with a
// <id>-<light|dark>.txt beside it: one line per visible widget that has a name or shows text.
class InsightGalleryTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void pieces_data();
    void pieces();
};
