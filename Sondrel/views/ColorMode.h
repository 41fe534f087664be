#pragma once

#include <array>
#include <cstdint>

namespace Sondrel {

// How the treemap colours its tiles: by file category, by the age of the last modification, or by
// whether the data is on this computer or only in a cloud drive.
enum class ColorMode : uint8_t { type, age, cloud };

inline constexpr std::array<ColorMode, 3> allColorModes{ColorMode::type, ColorMode::age, ColorMode::cloud};

} // namespace Sondrel
