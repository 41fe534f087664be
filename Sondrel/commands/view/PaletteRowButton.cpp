/*
 * Paints one fixed-height palette row and works out how much of its text fits. The trailing text
 * is measured first and keeps its full width; textRect() gives the main text what is left, and
 * shownText() shortens it to that.
 */
#include "Sondrel/commands/view/PaletteRowButton.h"

#include <QFontMetricsF>
#include <QPainter>

#include "Sondrel/shell/style/Theme.h"
#include "Sondrel/shell/style/Typography.h"

namespace Sondrel {

namespace {

constexpr int inset = 14;
constexpr int symbolSize = PaletteRowButton::symbolSize;
constexpr int symbolGap = 6;
constexpr int trailingGap = 8;
constexpr int rowHeight = 29;
constexpr double selectedStrength = 0.18;
constexpr double disabledOpacity = 0.45;

} // namespace

// The trailing font is chosen from content_, not from the moved-from parameter; this relies on
// content_ being declared before trailingFont_.
PaletteRowButton::PaletteRowButton(Content content, QWidget* parent)
    : QAbstractButton(parent), content_(std::move(content)),
      trailingFont_(content_.trailingIsFigure ? Typography::figures() : Typography::body()) {
    setFont(Typography::body());
    setFixedHeight(rowHeight);
    // A click on a row leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(content_.text);
    if (!content_.trailing.isEmpty()) setAccessibleDescription(content_.trailing);
}

void PaletteRowButton::setSelected(bool selected) {
    if (selected == selected_) return;
    selected_ = selected;
    update();
}

QSize PaletteRowButton::sizeHint() const { return {200, rowHeight}; }

QRectF PaletteRowButton::textRect() const {
    // At width 200 with a symbol and a trailing text 40 wide, right is 200 - 14 - 48 = 138 and
    // left is 14 + 15 + 6 = 35, leaving 103. A very narrow row gives 0, not a negative width.
    double right = width() - inset;
    if (!content_.trailing.isEmpty())
        right -= QFontMetricsF(trailingFont_).horizontalAdvance(content_.trailing) + trailingGap;
    const double left = content_.symbol.isNull() ? inset : inset + symbolSize + symbolGap;
    return QRectF(left, 0, std::max(0.0, right - left), height());
}

QString PaletteRowButton::shownText() const {
    const QFontMetricsF metrics(font());
    const double room = textRect().width();
    if (!content_.elideStart) return metrics.elidedText(content_.text, Qt::ElideRight, room);
    return metrics.elidedText(content_.text, Qt::ElideLeft, room);
}

void PaletteRowButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const Theme theme(palette());
    if (selected_) {
        QColor fill = palette().color(QPalette::Highlight);
        fill.setAlphaF(selectedStrength);
        painter.fillRect(rect(), fill);
    }
    // Set after the selection fill, so a disabled row fades its symbol and texts but not its
    // highlight.
    if (!isEnabled()) painter.setOpacity(disabledOpacity);
    if (!content_.symbol.isNull()) painter.drawPixmap(QPointF(inset, (height() - symbolSize) / 2.0), content_.symbol);
    painter.setPen(theme.label());
    painter.setFont(font());
    painter.drawText(textRect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shownText());
    if (!content_.trailing.isEmpty()) {
        painter.setPen(theme.secondary());
        painter.setFont(trailingFont_);
        painter.drawText(QRectF(0, 0, width() - inset, height()), Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                         content_.trailing);
    }
}

} // namespace Sondrel
