#pragma once

#include <QWidget>

#include "Tarnwick/rules/ClutterRule.h"

namespace Sondrel {

// "Safe to rebuild" or "Review first" in the label's colour on a capsule of the same colour, faint.
class ClutterBadge : public QWidget {
    Q_OBJECT

public:
    explicit ClutterBadge(Tarnwick::ClutterLabel label, QWidget* parent = nullptr);

    Tarnwick::ClutterLabel label() const { return label_; }
    QString text() const { return text_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    static QString textOf(Tarnwick::ClutterLabel label);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Tarnwick::ClutterLabel label_;
    QString text_;
};

} // namespace Sondrel
