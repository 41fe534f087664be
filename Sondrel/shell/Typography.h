#pragma once

#include <QFont>

class QPaintDevice;

namespace Sondrel {

// The application's four fonts. Sizes are given in device-independent pixels ("points" of the
// design), so a 12-point body text is 12 logical pixels tall whatever the screen's DPI setting.
// Make them on the GUI thread, after the QApplication exists.
class Typography {
public:
    // 13, semibold: titles of screens, cards and headings.
    static QFont heading();
    // 12, regular: body text.
    static QFont body();
    // 10.5, semibold: small labels and tags.
    static QFont caption();
    // 12 with digits of equal advance: sizes and counts that change in place.
    static QFont figures();

    // The system font at `points` in `weight`, for texts whose size the screen names itself.
    static QFont system(double points, QFont::Weight weight = QFont::Normal);

    // A font of `points` device-independent pixels for a device of `logicalDpiY`.
    static QFont sized(QFont font, double points, int logicalDpiY);
    // Whether the digits 0-9 of `font` all have the same advance.
    static bool hasEqualDigits(const QFont& font);
};

} // namespace Sondrel
