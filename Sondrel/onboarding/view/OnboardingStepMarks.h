#pragma once

#include <vector>

#include <QWidget>

#include "Sondrel/onboarding/OnboardingStep.h"

namespace Sondrel {

// The row of step marks over the first-run pages: one capsule per shown step, filled in the label
// colour when the current step is at or past it, else in the "field" colour. One accessible element,
// "Step n of m", counting the shown steps.
class OnboardingStepMarks : public QWidget {
    Q_OBJECT

public:
    explicit OnboardingStepMarks(std::vector<OnboardingStep> shown, QWidget* parent = nullptr);

    void setCurrent(OnboardingStep current);
    // Whether each shown step's mark is filled, in order.
    std::vector<bool> filled() const;
    QSize sizeHint() const override;

    static constexpr int markWidth = 22;
    static constexpr int markHeight = 4;
    static constexpr int markSpacing = 6;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<OnboardingStep> shown_;
    OnboardingStep current_ = OnboardingStep::welcome;
};

} // namespace Sondrel
