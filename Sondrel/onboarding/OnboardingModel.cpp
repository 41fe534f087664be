/*
 * Holds the flow's state behind an observation registrar: getters report the access before they
 * return, and setters store through storeOnChange, so changes should go through the setters.
 */
#include "Sondrel/onboarding/OnboardingModel.h"

#include "Sondrel/model/base/AppBundleName.h"

namespace Sondrel {

OnboardingModel::OnboardingModel(OnboardingStep step, QObject* parent) : QObject(parent), step_(step) {}

OnboardingStep OnboardingModel::step() const {
    observation.access(Property::step);
    return step_;
}

void OnboardingModel::setStep(OnboardingStep step) { observation.storeOnChange(step_, step, Property::step); }

void OnboardingModel::advance() {
    // From access (1) this moves to extras (2); from there, 3 names no step and nothing is stored.
    if (const auto next = onboardingStep(rawValue(step_) + 1)) setStep(*next);
}

bool OnboardingModel::showsPhotosExplanation() const {
    observation.access(Property::showsPhotosExplanation);
    return showsPhotosExplanation_;
}

void OnboardingModel::setShowsPhotosExplanation(bool shows) {
    observation.storeOnChange(showsPhotosExplanation_, shows, Property::showsPhotosExplanation);
}

QString OnboardingModel::photosExplanation(const PlatformWording& wording) {
    return wording.photosExplanation.arg(appBundleName());
}

} // namespace Sondrel
