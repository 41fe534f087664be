/*
 * Draws the button itself instead of leaving it to the style, and measures its text to match.
 * sizeHint() and paintEvent() use the same inset and mnemonic handling, so the text measured is
 * the text drawn. Colours are read from the palette at each call.
 */
#include "Sondrel/onboarding/view/OnboardingButton.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QShortcut>

#include "Sondrel/shell/style/Theme.h"
#include "Sondrel/shell/style/Typography.h"

namespace Sondrel {

OnboardingButton::OnboardingButton(const QString& text, bool primary, QWidget* parent)
    : QPushButton(text, parent), primary_(primary) {
    setFont(Typography::system(12.5, QFont::DemiBold));
    setSizePolicy(primary ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

void OnboardingButton::onReturn(QWidget* page, std::function<void()> action) {
    // Return and the keypad's Enter are different keys to Qt, so each gets a shortcut. Both are
    // children of the page and go with it.
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* shortcut = new QShortcut(QKeySequence(key), page);
        QObject::connect(shortcut, &QShortcut::activated, page, action);
    }
}

QSize OnboardingButton::sizeHint() const {
    const QFontMetrics metrics(font());
    // A font 16 high would need 24 and gets 30; one 24 high gets 32.
    const int height = std::max(minimumHeight, metrics.height() + 8);
    return {metrics.size(Qt::TextShowMnemonic, text()).width() + 2 * horizontalInset, height};
}

QSize OnboardingButton::minimumSizeHint() const { return sizeHint(); }

QColor OnboardingButton::fillColor() const {
    const Theme theme(palette());
    return primary_ ? theme.label() : theme.field();
}

QColor OnboardingButton::textColor() const {
    const Theme theme(palette());
    return primary_ ? theme.windowBackground() : theme.label();
}

void OnboardingButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Set before anything is drawn, so it dims the fill, the ring and the text alike.
    if (isDown()) painter.setOpacity(pressedOpacity);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    painter.fillPath(shape, fillColor());
    if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
        // Someone moving with Tab sees where they are; the ring lies inside the button's own shape.
        QPainterPath ring;
        // The pen is 2 wide and centred on a path 1 point in, so the ring covers the outer 2
        // points and is not cut off. The radius shrinks by 1 to keep the ring parallel to the
        // edge.
        ring.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), cornerRadius - 1, cornerRadius - 1);
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.drawPath(ring);
    }
    painter.setPen(textColor());
    painter.setFont(font());
    painter.drawText(rect().adjusted(horizontalInset, 0, -horizontalInset, 0), Qt::AlignCenter | Qt::TextShowMnemonic, text());
}

} // namespace Sondrel
