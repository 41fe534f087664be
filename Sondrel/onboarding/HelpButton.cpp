/*
 * A flat tool button that opens its text in a pop-up frame beneath itself. The constructor sets up
 * the icon and routes clicks to toggle(), which either discards the pop-up that is showing or
 * builds a new one, so no frame is reused. The frame is sized from the wrapped text before it is
 * shown.
 */
#include "Sondrel/onboarding/HelpButton.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

#include "Sondrel/shell/Icons.h"
#include "Sondrel/shell/Theme.h"
#include "Sondrel/shell/Typography.h"

namespace Sondrel {

namespace {

constexpr int symbolSize = 14;
constexpr int inset = 14;

} // namespace

HelpButton::HelpButton(QString text, QWidget* parent) : QToolButton(parent), text_(std::move(text)) {
    setObjectName(QStringLiteral("helpButton"));
    setAutoRaise(true);
    setIcon(Icons::pixmap("questionmark.circle", symbolSize, Theme(palette()).secondary(), devicePixelRatioF()));
    setIconSize(QSize(symbolSize, symbolSize));
    // The button carries only an icon, so a screen reader needs this name to announce.
    setAccessibleName(tr("More information"));
    connect(this, &QToolButton::clicked, this, &HelpButton::toggle);
}

void HelpButton::toggle() {
    // A click outside the pop-up closes it; a click on the button then arrives after it closed, so
    // the button only reopens it when it was not open a moment ago.
    if (popup_ != nullptr) {
        const bool wasShown = popup_->isVisible();
        popup_->deleteLater();
        popup_ = nullptr;
        if (wasShown) return;
    }
    auto* frame = new QFrame(this, Qt::Popup);
    frame->setObjectName(QStringLiteral("helpPopup"));
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(inset, inset, inset, inset);
    auto* label = new QLabel(text_, frame);
    // Plain text keeps Qt from reading markup into the help text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(Typography::body());
    label->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    layout->addWidget(label);
    frame->setFixedWidth(popupWidth);
    label->setFixedWidth(popupWidth - 2 * inset);
    // Wrapped text has no height until its width is fixed: the label is measured at popupWidth
    // less 28, then both insets are added back, so a 60-pixel text gives an 88-pixel frame.
    frame->setFixedHeight(label->heightForWidth(popupWidth - 2 * inset) + 2 * inset);
    // Centred under the button with a 4-pixel gap; a pop-up is a top-level window, so its position
    // must be in screen coordinates.
    frame->move(mapToGlobal(QPoint(width() / 2 - popupWidth / 2, height() + 4)));
    popup_ = frame;
    frame->show();
}

} // namespace Sondrel
