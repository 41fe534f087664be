/*
 * Decides what fills the window as a function of its inputs alone: a forced screen comes first,
 * then the reasons for the first-run flow, then the main window.
 */
#include "Sondrel/shell/ContentRule.h"

namespace Sondrel {

namespace {

QString identifierOf(ScreenID screen) {
    const std::string_view raw = rawValue(screen);
    return QStringLiteral("screen-") + QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size()));
}

ContentChoice::Step welcomeOrAccess(const ContentInputs& inputs) {
    return inputs.accessStepRequested ? ContentChoice::Step::access : ContentChoice::Step::welcome;
}

} // namespace

ContentChoice chooseContent(const ContentInputs& inputs) {
    using Kind = ContentChoice::Kind;
    using Step = ContentChoice::Step;
    if (inputs.forced) {
        switch (*inputs.forced) {
        case ScreenID::onboardingWelcome:
            // A forced welcome screen still starts at the access step when accessStepRequested is
            // set.
            return {Kind::firstRun, welcomeOrAccess(inputs), identifierOf(*inputs.forced)};
        case ScreenID::onboardingAccess: return {Kind::firstRun, Step::access, identifierOf(*inputs.forced)};
        case ScreenID::onboardingExtras: return {Kind::firstRun, Step::extras, identifierOf(*inputs.forced)};
        case ScreenID::settings: return {Kind::settings, Step::welcome, identifierOf(*inputs.forced)};
        // Other forced screens give the main window even if onboarding is not completed, because
        // this returns before that check.
        default: return {Kind::main, Step::welcome, {}};
        }
    }
    if (!inputs.onboardingCompleted || inputs.welcomeRequested) return {Kind::firstRun, welcomeOrAccess(inputs), {}};
    return {Kind::main, Step::welcome, {}};
}

} // namespace Sondrel
