#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace Tarnwick {

// Why a clutter match needs care before it is removed.
enum class ClutterCaution : uint8_t {
    syncedFolder,  // it lies in a folder a sync service mirrors: removing it removes the cloud copy too
    installedTool, // it belongs to a globally installed tool or editor extension
};

constexpr std::string_view rawValue(ClutterCaution caution) {
    return caution == ClutterCaution::syncedFolder ? "syncedFolder" : "installedTool";
}

// Any other text gives nothing.
constexpr std::optional<ClutterCaution> clutterCautionFromRaw(std::string_view raw) {
    if (raw == "syncedFolder") return ClutterCaution::syncedFolder;
    if (raw == "installedTool") return ClutterCaution::installedTool;
    return std::nullopt;
}

} // namespace Tarnwick
