#pragma once

#include <string>
#include <vector>

#include <QString>

#include "Sondrel/model/base/PlatformWording.h"

namespace Sondrel {

// One promise of the welcome page: a symbol name and two texts, shown as they stand.
struct OnboardingPromise {
    std::string symbol;
    QString title;
    QString detail;

    bool operator==(const OnboardingPromise&) const = default;

    // The three promises, in the order the welcome page lists them.
    static std::vector<OnboardingPromise> all(const PlatformWording& wording = PlatformWording::linux());
};

} // namespace Sondrel
