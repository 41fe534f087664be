/*
 * Draws eight fading spokes, and a timer that runs between the show and hide events moves the
 * brightest one on every 100 ms, so a hidden spinner causes no repaints.
 */
#include "Sondrel/shell/kit/Spinner.h"

#include <QPainter>
#include <QTimer>

#include "Sondrel/shell/style/Theme.h"

namespace Sondrel {

namespace {
constexpr int spokes = 8;
}

Spinner::Spinner(int size, QWidget* parent) : QWidget(parent), size_(size), timer_(new QTimer(this)) {
    setFixedSize(size, size);
    timer_->setInterval(100);
    connect(timer_, &QTimer::timeout, this, [this] {
        step_ = (step_ + 1) % spokes;
        update();
    });
}

void Spinner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(width() / 2.0, height() / 2.0);
    // The 1 pixel margin leaves room for the round cap, which reaches 0.8 past the line's end:
    // size 14 gives spokes from 3 to 6.
    const double outer = size_ / 2.0 - 1;
    const double inner = outer / 2.0;
    QColor colour = Theme(palette()).secondary();
    for (int spoke = 0; spoke < spokes; ++spoke) {
        // Adding spokes keeps the remainder from going negative: at step 2, spoke 3 has age 7 and
        // alpha 0.3, while spoke 2 has age 0 and is opaque.
        const int age = (step_ - spoke + spokes) % spokes;
        colour.setAlphaF(1.0 - 0.8 * age / spokes);
        painter.setPen(QPen(colour, 1.6, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(0, -inner), QPointF(0, -outer));
        painter.rotate(360.0 / spokes);
    }
}

void Spinner::showEvent(QShowEvent*) { timer_->start(); }

void Spinner::hideEvent(QHideEvent*) { timer_->stop(); }

} // namespace Sondrel
