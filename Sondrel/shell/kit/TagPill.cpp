/*
 * Draws a tag as text on a faint rounded rectangle of the same colour. The text is fixed at
 * construction, while the colour is worked out from the palette at each paint, so no stored colour
 * can go stale. Measuring and painting share one font and one pair of paddings, so a change to
 * either must reach both.
 */
#include "Sondrel/shell/kit/TagPill.h"

#include <QFontMetrics>
#include <QPainter>

#include "Sondrel/shell/style/Theme.h"
#include "Sondrel/shell/style/Typography.h"

namespace Sondrel {

namespace {

constexpr int horizontalPadding = 5;
constexpr int verticalPadding = 1;
constexpr double radius = 4;
constexpr double tintOpacity = 0.18;

} // namespace

TagPill::TagPill(ItemTag tag, QWidget* parent) : QWidget(parent), tag_(tag), text_(label(tag)) {
    setFont(font());
    // Fixed both ways, so a layout gives the pill exactly its size hint.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(text_);
}

QFont TagPill::font() { return Typography::system(10, QFont::Medium); }

QColor TagPill::color(ItemTag tag, const Theme& theme) {
    switch (tag) {
    case ItemTag::safeToRebuild: return theme.tagSafe();
    case ItemTag::reviewFirst: return theme.tagReview();
    case ItemTag::cloudOnly:
    case ItemTag::contentsUnknown:
    case ItemTag::synced: return theme.tagCloud();
    case ItemTag::hardLink:
    case ItemTag::clone:
    case ItemTag::mayShareStorage:
    case ItemTag::duplicate:
    case ItemTag::unreadable:
    case ItemTag::excluded: return theme.secondary();
    }
    // Reached only by a value that matches no case above.
    return theme.secondary();
}

QSize TagPill::sizeHint() const {
    const QFontMetrics metrics(font());
    // Text 40 px wide in a font 12 px high gives 50 by 14.
    return {metrics.horizontalAdvance(text_) + 2 * horizontalPadding, metrics.height() + 2 * verticalPadding};
}

void TagPill::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour = color(tag_, Theme(palette()));
    // The fill is a copy at 18% opacity; the text keeps the full colour.
    QColor tint = colour;
    tint.setAlphaF(tintOpacity);
    painter.setPen(Qt::NoPen);
    painter.setBrush(tint);
    painter.drawRoundedRect(QRectF(rect()), radius, radius);
    painter.setPen(colour);
    painter.setFont(font());
    painter.drawText(rect().adjusted(horizontalPadding, verticalPadding, -horizontalPadding, -verticalPadding),
                     Qt::AlignCenter | Qt::TextSingleLine, text_);
}

} // namespace Sondrel
