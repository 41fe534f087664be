#pragma once

#include <optional>

#include <QProgressBar>

namespace Sondrel {

// The bar of a running scan: determinate at the scan's fraction, or busy while no fraction is known.
// The busy animation starts once and stops only when it runs, so a stream of values without a
// fraction never restarts it.
class ScanProgressBar : public QProgressBar {
    Q_OBJECT

public:
    static constexpr int steps = 1000;

    explicit ScanProgressBar(QWidget* parent = nullptr);

    void setFraction(std::optional<double> fraction);
    bool isAnimating() const { return animating_; }
    // How often the busy animation was started, for tests.
    int animationStarts() const { return animationStarts_; }

private:
    bool animating_ = false;
    int animationStarts_ = 0;
};

} // namespace Sondrel
