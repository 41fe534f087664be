#pragma once

#include <string_view>

#include <QPalette>

class QColor;
class QLabel;
class QWidget;

namespace Sondrel::Testing {

// Switches between the application's light and dark palettes, either through the application's
// palette or through one widget's own (as a parent's palette reaches its children), starting light
// and putting the application's palette back when it ends.
class AppearanceSwitch {
public:
    AppearanceSwitch(QWidget& host, bool throughApplication);
    ~AppearanceSwitch();
    AppearanceSwitch(const AppearanceSwitch&) = delete;
    AppearanceSwitch& operator=(const AppearanceSwitch&) = delete;

    // Switches to the appearance and lets it reach every widget; the palette switched to.
    QPalette to(bool dark);

    // The data rows of a test that runs once per way of switching: a column "application" that is
    // true for the application's palette and false for the widget's own, named `ownPalette`.
    static void addRows(const char* ownPalette = "the parent's palette");

    // Whether `label` shows `symbol` painted in `colour`, `size` pixels square.
    static bool showsSymbol(const QLabel& label, std::string_view symbol, int size, const QColor& colour);

private:
    QWidget& host_;
    bool throughApplication_;
    QPalette original_;
};

} // namespace Sondrel::Testing
