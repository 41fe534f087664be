#pragma once

#include <QFrame>
#include <QPointer>
#include <QString>
#include <QToolButton>

namespace Sondrel {

// A small question-mark button beside a title or a figure; pressing it shows its text in a pop-up
// 300 wide under the button (above it when the screen ends below), kept inside the screen's
// available area, and pressing it again, or clicking elsewhere, closes it.
class HelpButton : public QToolButton {
    Q_OBJECT

public:
    static constexpr int popupWidth = 300;

    explicit HelpButton(QString text, QWidget* parent = nullptr);

    const QString& text() const { return text_; }
    bool isShown() const { return popup_ != nullptr && popup_->isVisible(); }
    // The open pop-up, for tests and pictures; none while closed.
    QFrame* popup() const { return popup_; }
    // Where a pop-up of `popup` size goes for a button at `button` (both in screen coordinates): centred
    // under the button, above it when it does not fit below, and moved inside `available` (an empty
    // area keeps the first place).
    static QPoint popupPosition(const QRect& button, const QSize& popup, const QRect& available);

protected:
    void changeEvent(QEvent* event) override;

private:
    void toggle();
    void showSymbol();
    QRect availableArea(const QRect& button) const;

    QString text_;
    QPointer<QFrame> popup_;
};

} // namespace Sondrel
