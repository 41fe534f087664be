/*
 * Appends each container suffix to the home folder and compares the path with the results.
 */
#include "Tarnwick/insights/ContainerFolders.h"

#include <algorithm>
#include <string>

#include "Tarnwick/scan/base/PathNormalization.h"

namespace Tarnwick {

namespace {

bool isOrIsBelow(std::string_view path, std::string_view folder) {
    // The slash test keeps "/a/bc" from counting as below "/a/b"; testing equal sizes first keeps
    // the index in range.
    return path.starts_with(folder) && (path.size() == folder.size() || path[folder.size()] == '/');
}

} // namespace

bool isInsideContainers(std::string_view path, std::string_view home) {
    // Only home is normalized; path is compared as given.
    const std::string base = normalizedPath(home);
    return std::ranges::any_of(containerFoldersBelowHome,
                               [&](std::string_view below) { return isOrIsBelow(path, base + std::string(below)); });
}

} // namespace Tarnwick
