/*
 * Holds the version text as a compile-time constant, needing no instance.
 */
#pragma once

#include <string_view>

namespace Tarnwick {

struct TarnwickInfo {
    static constexpr std::string_view version = "1.0.0";
};

} // namespace Tarnwick
