#pragma once

#include <functional>

#include <QPushButton>

namespace Sondrel {

// The button of the first-run pages: semibold 12.5-point text 16 points in from either side, at least
// 30 points high, on a rounded rectangle. A primary button is filled with the label colour, takes the
// whole width it is offered and has the window colour for its text; a secondary one is filled with the
// "field" colour and keeps its own width. Drawn at three quarters opacity while pressed.
class OnboardingButton : public QPushButton {
    Q_OBJECT

public:
    OnboardingButton(const QString& text, bool primary, QWidget* parent = nullptr);

    bool isPrimary() const { return primary_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The fill and text colours the button draws with now.
    QColor fillColor() const;
    QColor textColor() const;

    // Return and Enter on `page` run `action`: the page's default button. Buttons outside dialogs
    // have no default of their own.
    static void onReturn(QWidget* page, std::function<void()> action);

    static constexpr int horizontalInset = 16;
    static constexpr int minimumHeight = 30;
    static constexpr double cornerRadius = 8;
    static constexpr double pressedOpacity = 0.75;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool primary_;
};

} // namespace Sondrel
