#pragma once

#include <cstdint>
#include <optional>

#include <QString>

#include "Sondrel/model/ScreenID.h"

namespace Sondrel {

struct ContentInputs {
    std::optional<ScreenID> forced;
    bool onboardingCompleted = false;
    bool welcomeRequested = false;
    bool accessStepRequested = false;
    bool operator==(const ContentInputs&) const = default;
};

// What fills the window: the first-run flow (at a step), the settings a sample launch forces, or the
// main window.
struct ContentChoice {
    enum class Kind : uint8_t { firstRun, settings, main };
    enum class Step : uint8_t { welcome, access, extras };

    Kind kind = Kind::main;
    Step step = Step::welcome;
    // "screen-" and the forced screen's name for a forced flow or settings; empty otherwise.
    QString identifier;
    bool operator==(const ContentChoice&) const = default;
};

ContentChoice chooseContent(const ContentInputs& inputs);

} // namespace Sondrel
