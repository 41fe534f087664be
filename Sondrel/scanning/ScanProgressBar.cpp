#include "Sondrel/scanning/ScanProgressBar.h"

#include <algorithm>
#include <cmath>

namespace Sondrel {

ScanProgressBar::ScanProgressBar(QWidget* parent) : QProgressBar(parent) {
    setTextVisible(false);
    setFixedHeight(12);
    setRange(0, steps);
    setFraction(std::nullopt);
}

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
    const double clamped = std::isfinite(*fraction) ? std::clamp(*fraction, 0.0, 1.0) : 0.0;
    setValue(int(std::lround(clamped * steps)));
}

} // namespace Sondrel
