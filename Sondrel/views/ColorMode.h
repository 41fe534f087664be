#pragma once

#include <array>
#include <cstdint>

namespace Sondrel {

// How the treemap colours its tiles: by the item's category, by its age, or by where its data lives.
enum class ColorMode : uint8_t { type, age, cloud };

inline constexpr std::array<ColorMode, 3> allColorModes{ColorMode::type, ColorMode::age, ColorMode::cloud};

} // namespace Sondrel
