#pragma once

#include <optional>

#include <QImage>
#include <QProgressBar>
#include <QStyle>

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

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The style's groove, drawn once per size and look: its long hairlines are costly to draw.
    const QImage& groove(const QStyleOptionProgressBar& option, qreal ratio);

    QImage groove_;
    qint64 groovePalette_ = 0;
    QStyle::State grooveState_;
    const QStyle* grooveStyle_ = nullptr;
    bool animating_ = false;
    int animationStarts_ = 0;
};

} // namespace Sondrel
