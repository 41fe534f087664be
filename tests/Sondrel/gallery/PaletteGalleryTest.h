#pragma once

#include <QObject>

// Draws the command palette over the sample window in its states, light and dark, to
// build/screens/palette-<state>-<light|dark>.png.
class PaletteGalleryTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void paletteStates_data();
    void paletteStates();
};
