#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace Sondrel {

// The pages of the first-run flow; the order of the raw values is the order the flow moves in.
enum class OnboardingStep : uint8_t { welcome = 0, access = 1, extras = 2 };

inline constexpr std::array<OnboardingStep, 3> allOnboardingSteps{OnboardingStep::welcome, OnboardingStep::access,
                                                                  OnboardingStep::extras};

constexpr int rawValue(OnboardingStep step) { return static_cast<int>(step); }

// Nothing for a raw value outside 0-2.
constexpr std::optional<OnboardingStep> onboardingStep(int raw) {
    if (raw < 0 || raw >= static_cast<int>(allOnboardingSteps.size())) return std::nullopt;
    return static_cast<OnboardingStep>(raw);
}

} // namespace Sondrel
