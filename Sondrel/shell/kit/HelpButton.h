#pragma once

#include <QFrame>
#include <QPointer>
#include <QString>
#include <QToolButton>

namespace Sondrel {

// A small question-mark button beside a title or a figure; pressing it shows its text in a pop-up
// 300 wide under the button, and pressing it again, or clicking elsewhere, closes it.
class HelpButton : public QToolButton {
    Q_OBJECT

public:
    static constexpr int popupWidth = 300;

    explicit HelpButton(QString text, QWidget* parent = nullptr);

    const QString& text() const { return text_; }
    bool isShown() const { return popup_ != nullptr && popup_->isVisible(); }
    // The open pop-up, for tests and pictures; none while closed.
    QFrame* popup() const { return popup_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void toggle();
    void showSymbol();

    QString text_;
    QPointer<QFrame> popup_;
};

} // namespace Sondrel
