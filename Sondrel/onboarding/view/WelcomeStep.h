#pragma once

#include <functional>

#include <QWidget>

#include "Sondrel/model/base/PlatformWording.h"

namespace Sondrel {

class OnboardingButton;

// The first page of the first-run flow: the mark, the headline, one line about the application, the
// three promises and "Get started", which runs `next` (so does Return). Keeps no state.
class WelcomeStep : public QWidget {
    Q_OBJECT

public:
    explicit WelcomeStep(std::function<void()> next, const PlatformWording& wording = PlatformWording::linux(),
                         QWidget* parent = nullptr);

    OnboardingButton* startButton() const { return start_; }

private:
    QWidget* makePromises(const PlatformWording& wording);

    std::function<void()> next_;
    OnboardingButton* start_;
};

} // namespace Sondrel
