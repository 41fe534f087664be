#pragma once

#include <QFont>

class QPaintDevice;

namespace Sondrel {

// The application's fonts. Sizes are given in device-independent pixels ("points" of the design), so
// a 12-point body text is 12 logical pixels tall whatever the screen's DPI setting; on another device
// (a PDF or an image at 72 dpi) they are that many of the device's pixels, which there are true points.
// Text drawn into a PDF is set without ligatures, so that a search of the document finds every word.
// Without a device, make them on the GUI thread, after the QApplication exists.
class Typography {
public:
    // 13, semibold: titles of screens, cards and headings.
    static QFont heading(const QPaintDevice* device = nullptr);
    // 12, regular: body text.
    static QFont body(const QPaintDevice* device = nullptr);
    // 10.5, semibold: small labels and tags.
    static QFont caption(const QPaintDevice* device = nullptr);
    // 12 with digits of equal advance: sizes and counts that change in place.
    static QFont figures(const QPaintDevice* device = nullptr);

    // The system font at `points` in `weight`, for texts whose size the screen names itself.
    static QFont system(double points, QFont::Weight weight = QFont::Normal, const QPaintDevice* device = nullptr);
    // The same with digits of equal advance, for numbers that change in place.
    static QFont systemFigures(double points, QFont::Weight weight = QFont::Normal,
                               const QPaintDevice* device = nullptr);
    // The system's monospaced font at `points`, for paths read character by character.
    static QFont monospaced(double points, const QPaintDevice* device = nullptr);

    // `font` at `points` device-independent pixels for a device of `logicalDpiY`. Touches nothing
    // global, so it serves code that draws away from the GUI thread with a font handed to it.
    static QFont sized(QFont font, double points, int logicalDpiY);
    // Whether the digits 0-9 of `font` all have the same advance.
    static bool hasEqualDigits(const QFont& font);
};

} // namespace Sondrel
