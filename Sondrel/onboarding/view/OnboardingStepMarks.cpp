/*
 * Draws a fixed-size row of capsules that shows how far a run of steps has got. setCurrent stores
 * the step, renames the widget for assistive technologies and asks for a repaint; each paint takes
 * the marks afresh from filled(), so the stored step is the only state to keep right.
 */
#include "Sondrel/onboarding/view/OnboardingStepMarks.h"

#include <algorithm>

#include <QPainter>

#include "Sondrel/shell/style/Theme.h"

namespace Sondrel {

OnboardingStepMarks::OnboardingStepMarks(std::vector<OnboardingStep> shown, QWidget* parent)
    : QWidget(parent), shown_(std::move(shown)) {
    setObjectName(QStringLiteral("onboardingStepMarks"));
    setFixedSize(sizeHint());
    setCurrent(shown_.empty() ? OnboardingStep::welcome : shown_.front());
}

void OnboardingStepMarks::setCurrent(OnboardingStep current) {
    current_ = current;
    const auto found = std::ranges::find(shown_, current);
    // Counts from 1. A step that is not in the row gets the last position, so a row of three then
    // reads "Step 3 of 3".
    const auto position = found == shown_.end() ? shown_.size() : static_cast<std::size_t>(found - shown_.begin()) + 1;
    setAccessibleName(tr("Step %1 of %2").arg(position).arg(shown_.size()));
    update();
}

std::vector<bool> OnboardingStepMarks::filled() const {
    std::vector<bool> marks;
    for (OnboardingStep step : shown_) marks.push_back(rawValue(current_) >= rawValue(step));
    return marks;
}

QSize OnboardingStepMarks::sizeHint() const {
    const int count = static_cast<int>(shown_.size());
    // Three marks need 3 * 22 + 2 * 6 = 78 pixels; max keeps an empty row at 0 instead of -6.
    return {count * markWidth + std::max(0, count - 1) * markSpacing, markHeight};
}

void OnboardingStepMarks::paintEvent(QPaintEvent*) {
    const Theme theme(palette());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    int x = 0;
    for (const bool on : filled()) {
        painter.setBrush(on ? theme.label() : theme.field());
        painter.drawRoundedRect(QRectF(x, 0, markWidth, markHeight), markHeight / 2.0, markHeight / 2.0);
        x += markWidth + markSpacing;
    }
}

} // namespace Sondrel
