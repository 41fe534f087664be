#pragma once

#include <QCheckBox>

namespace Sondrel {

// A check box drawn as a small switch: a capsule track with a round knob, on at the right. Its title
// is not shown on screen; it names the switch for assistive technologies.
class OptionSwitch : public QCheckBox {
    Q_OBJECT

public:
    explicit OptionSwitch(const QString& title, QWidget* parent = nullptr);

    QSize sizeHint() const override { return {trackWidth, trackHeight}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

    static constexpr int trackWidth = 32;
    static constexpr int trackHeight = 18;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;
};

} // namespace Sondrel
