#pragma once

#include <string_view>

namespace Tarnwick {

// Whether `path` is, or lies below, one of the home folder's two app container folders
// ("Library/Group Containers" and "Library/Containers"). Apps own what is in them, so no insight
// list and no duplicate search ever offers it. Plain string comparison; the home path is normalised
// lexically first, `path` is taken as it stands.
bool isInsideContainers(std::string_view path, std::string_view home);

} // namespace Tarnwick
