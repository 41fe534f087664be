#pragma once

#include <string_view>

namespace Tarnwick {

// Whether a path is, or lies below, one of the home folder's two app-container folders
// ("Library/Group Containers" and "Library/Containers"). Plain text comparison, no disk access.
bool isInsideContainers(std::string_view path, std::string_view home);

} // namespace Tarnwick
