/*
 * Derives fonts from the application's default font, converting sizes in device-independent pixels
 * to points. The named fonts go through systemFont, which reads the primary screen's DPI at each
 * call, so a font made earlier keeps its size if the DPI changes later.
 */
#include "Sondrel/shell/Typography.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>

namespace Sondrel {

namespace {

int screenDpiY() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen != nullptr ? screen->logicalDotsPerInchY() : 96.0;
    return dpi > 0 ? static_cast<int>(dpi + 0.5) : 96;
}

QFont systemFont(double points, QFont::Weight weight) {
    QFont font = Typography::sized(QGuiApplication::font(), points, screenDpiY());
    font.setWeight(weight);
    return font;
}

} // namespace

QFont Typography::sized(QFont font, double points, int logicalDpiY) {
    // At 96 DPI a size of 12 becomes 12 * 72 / 96 = 9 points, at 144 DPI 6 points; a DPI of zero
    // or less counts as 96.
    font.setPointSizeF(points * 72.0 / (logicalDpiY > 0 ? logicalDpiY : 96));
    return font;
}

bool Typography::hasEqualDigits(const QFont& font) {
    const QFontMetricsF metrics(font);
    const double advance = metrics.horizontalAdvance(u'0');
    for (char16_t digit = u'1'; digit <= u'9'; ++digit)
        if (metrics.horizontalAdvance(QChar(digit)) != advance) return false;
    return true;
}

QFont Typography::system(double points, QFont::Weight weight) { return systemFont(points, weight); }

QFont Typography::heading() { return systemFont(13, QFont::DemiBold); }

QFont Typography::body() { return systemFont(12, QFont::Normal); }

QFont Typography::caption() { return systemFont(10.5, QFont::DemiBold); }

QFont Typography::figures() {
    QFont font = systemFont(12, QFont::Normal);
    if (hasEqualDigits(font)) return font;
    // Replaces the family alone; size and weight stay as systemFont set them.
    font.setFamilies({QStringLiteral("DejaVu Sans")});
    return font;
}

} // namespace Sondrel
