/*
 * Turns a size in the design's pixels into a QFont for a given device. The named styles go through
 * system(), which like monospaced() relies on make(): it scales the size by the device's DPI, sets
 * the weight and, for paged devices, turns optional shaping off. Without a device the primary
 * screen's DPI counts, so a font suits the DPI it was made for and has to be made again for
 * another device.
 */
#include "Sondrel/shell/style/Typography.h"

#include <utility>

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPagedPaintDevice>
#include <QScreen>

namespace Sondrel {

namespace {

int screenDpiY() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen != nullptr ? screen->logicalDotsPerInchY() : 96.0;
    // Adding 0.5 before the cast rounds to the nearest whole DPI: 95.6 becomes 96, not 95. A DPI
    // of zero or less would break the division in sized(), so 96 stands in.
    return dpi > 0 ? static_cast<int>(dpi + 0.5) : 96;
}

int dpiOf(const QPaintDevice* device) { return device != nullptr ? device->logicalDpiY() : screenDpiY(); }

// A PDF viewer searches and copies the characters its glyphs stand for; a ligature stands for "ﬁ", not
// "fi". Scripts that need shaping are shaped all the same.
QFont forDevice(QFont font, const QPaintDevice* device) {
    // A null device casts to null too, so fonts made without a device leave here unchanged. The
    // flag is added to the strategy the font already has.
    if (dynamic_cast<const QPagedPaintDevice*>(device) != nullptr)
        font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::PreferNoShaping));
    return font;
}

QFont make(QFont base, double points, QFont::Weight weight, const QPaintDevice* device) {
    QFont font = Typography::sized(std::move(base), points, dpiOf(device));
    font.setWeight(weight);
    return forDevice(std::move(font), device);
}

} // namespace

QFont Typography::sized(QFont font, double points, int logicalDpiY) {
    // A point is 1/72 inch, so 12 at 96 dpi becomes 9 points, which is 12 pixels again; at 72 dpi
    // it stays 12. The size may be fractional: 10.5 at 96 dpi gives 7.875.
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

QFont Typography::system(double points, QFont::Weight weight, const QPaintDevice* device) {
    return make(QGuiApplication::font(), points, weight, device);
}

QFont Typography::systemFigures(double points, QFont::Weight weight, const QPaintDevice* device) {
    QFont font = system(points, weight, device);
    if (hasEqualDigits(font)) return font;
    // Just the family is replaced; the size, weight and shaping strategy from system() stay.
    font.setFamilies({QStringLiteral("DejaVu Sans")});
    return font;
}

QFont Typography::monospaced(double points, const QPaintDevice* device) {
    return make(QFontDatabase::systemFont(QFontDatabase::FixedFont), points, QFont::Normal, device);
}

QFont Typography::heading(const QPaintDevice* device) { return system(13, QFont::DemiBold, device); }

QFont Typography::body(const QPaintDevice* device) { return system(12, QFont::Normal, device); }

QFont Typography::caption(const QPaintDevice* device) { return system(10.5, QFont::DemiBold, device); }

QFont Typography::figures(const QPaintDevice* device) { return systemFigures(12, QFont::Normal, device); }

} // namespace Sondrel
