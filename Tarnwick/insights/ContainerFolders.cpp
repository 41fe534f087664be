#include "Tarnwick/insights/ContainerFolders.h"

#include <array>
#include <string>

#include "Tarnwick/scan/PathNormalization.h"

namespace Tarnwick {

namespace {

bool isAtOrBelow(std::string_view path, std::string_view folder) {
    if (!path.starts_with(folder)) return false;
    return path.size() == folder.size() || path[folder.size()] == '/';
}

} // namespace

bool isInsideContainers(std::string_view path, std::string_view home) {
    std::string normalizedHome = normalizedPath(home);
    if (normalizedHome == "/") normalizedHome.clear(); // "/Library/…", not "//Library/…"
    for (const std::string_view rest : std::array<std::string_view, 2>{"/Library/Group Containers", "/Library/Containers"}) {
        if (isAtOrBelow(path, normalizedHome + std::string(rest))) return true;
    }
    return false;
}

} // namespace Tarnwick
