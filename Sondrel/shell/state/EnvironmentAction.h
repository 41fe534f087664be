#pragma once

#include <functional>

namespace Sondrel {

// An action that travels inside published values and state. Any two compare equal, so that a value
// rebuilt with a fresh closure does not count as changed; only its presence or absence does.
struct EnvironmentAction {
    std::function<void()> run;

    bool operator==(const EnvironmentAction&) const { return true; }
};

// The same with one argument.
template <typename T>
struct EnvironmentAction1 {
    std::function<void(const T&)> run;

    bool operator==(const EnvironmentAction1&) const { return true; }
};

} // namespace Sondrel
