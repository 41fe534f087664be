#include "ScanProgressBarTest.h"

#include <QImage>
#include <QPainter>
#include <QProgressBar>
#include <QtTest>

#include "Sondrel/scanning/view/ScanProgressBar.h"
#include "Sondrel/shell/style/Theme.h"

using namespace Sondrel;

namespace {

QImage drawn(QWidget& bar) {
    QImage image(bar.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(bar.palette().window().color());
    QPainter painter(&image);
    bar.render(&painter, {}, {}, QWidget::DrawChildren);
    return image;
}

// Equal but for rounding: the bar lays a copy of the groove over the ground instead of drawing it there.
bool alike(const QImage& first, const QImage& second) {
    if (first.size() != second.size()) return false;
    for (int y = 0; y < first.height(); ++y)
        for (int x = 0; x < first.width(); ++x) {
            const QRgb a = first.pixel(x, y), b = second.pixel(x, y);
            if (std::abs(qRed(a) - qRed(b)) > 2 || std::abs(qGreen(a) - qGreen(b)) > 2 || std::abs(qBlue(a) - qBlue(b)) > 2)
                return false;
        }
    return true;
}

} // namespace

// The bar keeps its groove between values; it must still look like the style's own bar, also after
// the palette changes under it.
void ScanProgressBarTest::drawsAsTheStyleDrawsABar() {
    ScanProgressBar bar;
    bar.resize(400, 12);
    for (bool dark : {false, true}) {
        bar.setPalette(Theme::appearancePalette(dark));
        for (double fraction : {0.0, 0.42, 1.0}) {
            bar.setFraction(fraction);
            QProgressBar plain;
            plain.setPalette(bar.palette());
            plain.setTextVisible(false);
            plain.setRange(0, ScanProgressBar::steps);
            plain.setValue(bar.value());
            plain.resize(bar.size());
            QVERIFY2(alike(drawn(bar), drawn(plain)), qPrintable(QString("dark %1, fraction %2").arg(dark).arg(fraction)));
        }
    }
}
