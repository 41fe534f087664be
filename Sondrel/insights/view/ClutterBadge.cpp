/*
 * Paints a small capsule whose text and colour both follow from one clutter label. The text is set
 * at construction, and the fixed size is computed from it and the widget's font, so sizeHint and
 * paintEvent must keep using the same font.
 */
#include "Sondrel/insights/view/ClutterBadge.h"

#include <QFontMetrics>
#include <QPainter>

#include "Sondrel/shell/style/Theme.h"
#include "Sondrel/shell/style/Typography.h"

namespace Sondrel {

namespace {

constexpr int horizontalPadding = 7;
constexpr int verticalPadding = 2;
constexpr double fillOpacity = 0.14;

} // namespace

ClutterBadge::ClutterBadge(Tarnwick::ClutterLabel label, QWidget* parent)
    : QWidget(parent), label_(label), text_(textOf(label)) {
    setFont(Typography::caption());
    setAccessibleName(text_);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QString ClutterBadge::textOf(Tarnwick::ClutterLabel label) {
    // Every label other than safeToRebuild reads as "Review first"; paintEvent picks the colour by
    // the same test, so a new label needs a change in both.
    return label == Tarnwick::ClutterLabel::safeToRebuild ? tr("Safe to rebuild") : tr("Review first");
}

QSize ClutterBadge::sizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(text_) + 2 * horizontalPadding, metrics.height() + 2 * verticalPadding};
}

void ClutterBadge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Theme theme(palette());
    const QColor colour = label_ == Tarnwick::ClutterLabel::safeToRebuild ? theme.tagSafe() : theme.tagReview();
    QColor fill = colour;
    fill.setAlphaF(fillOpacity);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    // Half the height as radius makes the ends semicircles: a height of 18 gives 9.
    const double radius = height() / 2.0;
    painter.drawRoundedRect(QRectF(rect()), radius, radius);
    painter.setPen(colour);
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text_);
}

} // namespace Sondrel
