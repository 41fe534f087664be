/*
 * Draws a check box as a sliding switch of fixed size, leaving the checked state and its signals
 * to QCheckBox. The painting takes its state from the check box and its colours from the current
 * palette.
 */
#include "Sondrel/onboarding/view/OptionSwitch.h"

#include <QPainter>

#include "Sondrel/shell/style/Theme.h"

namespace Sondrel {

OptionSwitch::OptionSwitch(const QString& title, QWidget* parent) : QCheckBox(parent) {
    setAccessibleName(title);
    setToolTip(title);
    setFixedSize(trackWidth, trackHeight);
    setCursor(Qt::PointingHandCursor);
}

// The whole switch takes clicks, not just the area where the style would put a check box's
// indicator and label.
bool OptionSwitch::hitButton(const QPoint& position) const { return rect().contains(position); }

void OptionSwitch::paintEvent(QPaintEvent*) {
    const Theme theme(palette());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the one-pixel outline inside the widget: 32 by 18 leaves a track
    // of 31 by 17.
    const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = track.height() / 2;
    const QColor on = palette().color(QPalette::Highlight);
    painter.setPen(QPen(isChecked() ? on : theme.separator(), 1));
    painter.setBrush(isChecked() ? on : theme.field());
    if (!isEnabled()) painter.setOpacity(0.5);
    painter.drawRoundedRect(track, radius, radius);
    // The knob is 17 - 4 = 13 across; its left edge is at 2.5 when off and at 31.5 - 2 - 13 = 16.5
    // when on.
    const double knob = track.height() - 4;
    const double x = isChecked() ? track.right() - 2 - knob : track.left() + 2;
    painter.setPen(QPen(theme.separator(), 0.5));
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(x, track.top() + 2, knob, knob));
    // The window has this attribute when focus last moved by keyboard, so a mouse click shows no
    // ring.
    if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
        painter.setPen(QPen(on, 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(track, radius, radius);
    }
}

} // namespace Sondrel
