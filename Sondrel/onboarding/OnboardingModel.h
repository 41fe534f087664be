#pragma once

#include <functional>

#include <QObject>
#include <QString>

#include "Sondrel/model/base/Observation.h"
#include "Sondrel/model/base/PlatformWording.h"
#include "Sondrel/onboarding/OnboardingStep.h"

namespace Sondrel {

// Which page the first-run flow shows and whether the Photos question is up. Shared by the flow's
// pages and the settings window; GUI thread only. Both properties are stored silently when unchanged.
class OnboardingModel : public QObject {
    Q_OBJECT

public:
    enum class Property : int { step, showsPhotosExplanation };

    explicit OnboardingModel(OnboardingStep step, QObject* parent = nullptr);

    OnboardingStep step() const;
    void setStep(OnboardingStep step);
    // One step on; at the last step nothing changes. The flow never goes back.
    void advance();

    bool showsPhotosExplanation() const;
    void setShowsPhotosExplanation(bool shows);

    // Run when the user confirms the Photos question. Does nothing unless set: the request for access
    // follows from the setting itself.
    std::function<void()> onRequestPhotos = [] {};

    // What the Photos question says, with the application's name; made afresh on every use.
    static QString photosExplanation(const PlatformWording& wording = PlatformWording::linux());

    ObservationRegistrar observation{this};

private:
    OnboardingStep step_;
    bool showsPhotosExplanation_ = false;
};

} // namespace Sondrel
