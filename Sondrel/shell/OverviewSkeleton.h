#pragma once

#include <array>

#include <QRect>
#include <QWidget>

namespace Sondrel {

// The outline of a screen while the saved scans load: a title bar, a line and a panel, painted in the
// field colour and hidden from accessibility.
class OverviewSkeleton : public QWidget {
    Q_OBJECT

public:
    explicit OverviewSkeleton(QWidget* parent = nullptr);

    // The three blocks at a width: the first 220 wide, the others as wide as the space allows.
    static std::array<QRect, 3> blocks(int width);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace Sondrel
