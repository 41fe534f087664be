/*
 * Shows scan progress on a style-drawn bar that switches between a busy animation and a measured
 * position. setFraction() picks the mode and moves the value, and animating_ remembers the mode so
 * that the range is changed only on a switch. Painting has the style draw the contents over a
 * groove image that is redrawn only when its size, pixel ratio, palette, state or style differs.
 */
#include "Sondrel/scanning/view/ScanProgressBar.h"

#include <algorithm>
#include <cmath>

#include <QPainter>
#include <QStyleOptionProgressBar>

namespace Sondrel {

// The last call puts the new bar in the busy state, so animationStarts_ is already 1 after
// construction.
ScanProgressBar::ScanProgressBar(QWidget* parent) : QProgressBar(parent) {
    setTextVisible(false);
    setFixedHeight(12);
    setRange(0, steps);
    setFraction(std::nullopt);
}

// A range of 0 to 0 is how QProgressBar is told to be busy, so the real range must be back before
// a value is set.
void ScanProgressBar::setFraction(std::optional<double> fraction) {
    if (!fraction) {
        if (animating_) return;
        setRange(0, 0);
        animating_ = true;
        ++animationStarts_;
        return;
    }
    if (animating_) {
        setRange(0, steps);
        animating_ = false;
    }
    // NaN and both infinities become 0, since neither clamp nor lround gives a usable step for
    // NaN. 0.4567 becomes step 457 of 1000, and 1.3 becomes 1000.
    const double clamped = std::isfinite(*fraction) ? std::clamp(*fraction, 0.0, 1.0) : 0.0;
    setValue(int(std::lround(clamped * steps)));
}

// As the style draws a bar (groove, contents, then the label when shown), with the groove copied
// from an image. Its hairlines are blended pixel by pixel, which Qt's raster engine hands to its
// thread pool, and a bar repaints with every progress value.
void ScanProgressBar::paintEvent(QPaintEvent*) {
    QStyleOptionProgressBar option;
    initStyleOption(&option);
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), groove(option, painter.device()->devicePixelRatio()));
    QStyleOptionProgressBar part = option;
    part.rect = style()->subElementRect(QStyle::SE_ProgressBarContents, &option, this);
    style()->drawControl(QStyle::CE_ProgressBarContents, &part, &painter, this);
    if (option.textVisible) {
        part.rect = style()->subElementRect(QStyle::SE_ProgressBarLabel, &option, this);
        style()->drawControl(QStyle::CE_ProgressBarLabel, &part, &painter, this);
    }
}

const QImage& ScanProgressBar::groove(const QStyleOptionProgressBar& option, qreal ratio) {
    // Rounded up so that a fractional ratio leaves no uncovered edge: 301 points at 1.5 need 452
    // pixels.
    const QSize pixels(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio)));
    if (groove_.size() == pixels && groove_.devicePixelRatio() == ratio && groovePalette_ == palette().cacheKey() &&
        grooveState_ == option.state && grooveStyle_ == style())
        return groove_;
    groove_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    groove_.setDevicePixelRatio(ratio);
    groove_.fill(Qt::transparent);
    QStyleOptionProgressBar part = option;
    part.rect = style()->subElementRect(QStyle::SE_ProgressBarGroove, &option, this);
    QPainter painter(&groove_);
    style()->drawControl(QStyle::CE_ProgressBarGroove, &part, &painter, this);
    groovePalette_ = palette().cacheKey();
    grooveState_ = option.state;
    grooveStyle_ = style();
    return groove_;
}

} // namespace Sondrel
