#pragma once

#include <array>
#include <string_view>

namespace Tarnwick {

// The folders below the home folder that hold applications' private containers: the two of
// "Library", and Flatpak's folder of per-application data.
inline constexpr std::array<std::string_view, 3> containerFoldersBelowHome{"/Library/Group Containers",
                                                                           "/Library/Containers", "/.var/app"};

// Whether a path is, or lies below, one of the home folder's app-container folders. Plain text
// comparison, no disk access.
bool isInsideContainers(std::string_view path, std::string_view home);

} // namespace Tarnwick
