#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace Tarnwick {

// When a file was last opened, where the platform knows it. Safe to call from any thread.
class LastUsedProvider {
public:
    virtual ~LastUsedProvider() = default;
    virtual std::optional<std::chrono::system_clock::time_point> lastUsed(const std::string& path) const = 0;
};

} // namespace Tarnwick
