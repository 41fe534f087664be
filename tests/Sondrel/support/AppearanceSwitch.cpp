/*
 * Sets the light or dark palette on the application or on one host widget, and compares a label's
 * picture with a freshly painted icon. The host is held by reference, so it has to outlive the
 * switch.
 */
#include "Sondrel/support/AppearanceSwitch.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

#include "Sondrel/shell/style/Icons.h"
#include "Sondrel/shell/style/Theme.h"

namespace Sondrel::Testing {

AppearanceSwitch::AppearanceSwitch(QWidget& host, bool throughApplication)
    : host_(host), throughApplication_(throughApplication), original_(QApplication::palette()) {
    // The initializer list has already saved the application's palette; setting this one first
    // would lose it.
    QApplication::setPalette(Theme::appearancePalette(false));
    QCoreApplication::processEvents();
}

AppearanceSwitch::~AppearanceSwitch() {
    QApplication::setPalette(original_);
    QCoreApplication::processEvents();
}

QPalette AppearanceSwitch::to(bool dark) {
    const QPalette switched = Theme::appearancePalette(dark);
    if (throughApplication_) QApplication::setPalette(switched);
    else host_.setPalette(switched);
    // The application's palette reaches its widgets through posted events.
    QCoreApplication::processEvents();
    return switched;
}

void AppearanceSwitch::addRows(const char* ownPalette) {
    QTest::addColumn<bool>("application");
    QTest::newRow("the application's palette") << true;
    QTest::newRow(ownPalette) << false;
}

bool AppearanceSwitch::showsSymbol(const QLabel& label, std::string_view symbol, int size, const QColor& colour) {
    // Painted at the label's own pixel ratio, as another ratio would give an image of another
    // size. A null icon is refused, so two empty images don't count as a match.
    const QImage expected = Icons::pixmap(symbol, size, colour, label.devicePixelRatioF()).toImage();
    return !expected.isNull() && label.pixmap().toImage() == expected;
}

} // namespace Sondrel::Testing
