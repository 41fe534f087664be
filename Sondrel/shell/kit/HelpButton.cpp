#include "Sondrel/shell/kit/HelpButton.h"

#include <algorithm>

#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

#include "Sondrel/shell/style/Icons.h"
#include "Sondrel/shell/style/Theme.h"
#include "Sondrel/shell/style/Typography.h"

namespace Sondrel {

namespace {

constexpr int symbolSize = 14;
constexpr int inset = 14;
constexpr int gap = 4;

} // namespace

HelpButton::HelpButton(QString text, QWidget* parent) : QToolButton(parent), text_(std::move(text)) {
    setObjectName(QStringLiteral("helpButton"));
    setAutoRaise(true);
    showSymbol();
    setIconSize(QSize(symbolSize, symbolSize));
    setAccessibleName(tr("More information"));
    connect(this, &QToolButton::clicked, this, &HelpButton::toggle);
}

void HelpButton::showSymbol() {
    setIcon(Icons::pixmap("questionmark.circle", symbolSize, Theme(palette()).secondary(), devicePixelRatioF()));
}

void HelpButton::changeEvent(QEvent* event) {
    QToolButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) showSymbol();
}

QPoint HelpButton::popupPosition(const QRect& button, const QSize& popup, const QRect& available) {
    QPoint at(button.left() + button.width() / 2 - popup.width() / 2, button.bottom() + 1 + gap);
    if (available.isEmpty()) return at;
    // Below the button while it fits there, else above it; then pushed inside the area, the left and
    // top edges winning when the pop-up is larger than the area.
    if (at.y() + popup.height() > available.bottom() + 1 && button.top() - gap - popup.height() >= available.top())
        at.setY(button.top() - gap - popup.height());
    at.setX(std::max(available.left(), std::min(at.x(), available.right() + 1 - popup.width())));
    at.setY(std::max(available.top(), std::min(at.y(), available.bottom() + 1 - popup.height())));
    return at;
}

QRect HelpButton::availableArea(const QRect& button) const {
    const QScreen* shown = QGuiApplication::screenAt(button.center());
    if (shown == nullptr) shown = screen();
    return shown != nullptr ? shown->availableGeometry() : QRect();
}

void HelpButton::toggle() {
    // Open, the press closes it. A pop-up that a click elsewhere already closed is only waiting to be
    // deleted: this press opens a new one.
    if (popup_ != nullptr) {
        QFrame* open = popup_;
        popup_ = nullptr;
        const bool wasShown = open->isVisible();
        open->hide();
        open->deleteLater();
        if (wasShown) return;
    }
    // Without a window border, so that where it is placed is where its edge is.
    auto* frame = new QFrame(this, Qt::Popup | Qt::FramelessWindowHint);
    frame->setObjectName(QStringLiteral("helpPopup"));
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(inset, inset, inset, inset);
    auto* label = new QLabel(text_, frame);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(Typography::body());
    label->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    layout->addWidget(label);
    // The frame's border lies inside the 300: the text gets what is left, and all the height it needs.
    const int border = frame->frameWidth();
    const int textWidth = popupWidth - 2 * (inset + border);
    label->setFixedWidth(textWidth);
    frame->setFixedSize(popupWidth, label->heightForWidth(textWidth) + 2 * (inset + border));
    const QRect button(mapToGlobal(QPoint(0, 0)), size());
    frame->move(popupPosition(button, frame->size(), availableArea(button)));
    popup_ = frame;
    frame->show();
}

} // namespace Sondrel
