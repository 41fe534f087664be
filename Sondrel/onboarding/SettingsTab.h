#pragma once

#include <cstdint>

namespace Sondrel {

// The tabs of the Settings window, in order.
enum class SettingsTab : uint8_t { general, exclusions, insights, cloudPhotos, updates, data };

} // namespace Sondrel
