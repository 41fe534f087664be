/*
 * Walks the arguments once and returns the paths in command-line order, duplicates included,
 * without asking the file system about them.
 */
#include "Sondrel/shell/LaunchPaths.h"

namespace Sondrel {

namespace {

std::string absolute(const std::string& path, const std::string& workingFolder) {
    if (path.starts_with('/')) return path;
    // "/home/a" and "docs" give "/home/a/docs", and "/" gives "/docs" with no doubled slash. An
    // empty folder leaves the path relative.
    if (workingFolder.empty() || workingFolder.ends_with('/')) return workingFolder + path;
    return workingFolder + "/" + path;
}

} // namespace

std::vector<std::string> launchPaths(std::span<const std::string> arguments, const std::string& workingFolder) {
    std::vector<std::string> paths;
    bool onlyPaths = false;
    for (std::size_t index = 1; index < arguments.size(); ++index) {
        const std::string& argument = arguments[index];
        if (onlyPaths) {
            if (!argument.empty()) paths.push_back(absolute(argument, workingFolder));
            continue;
        }
        if (argument == "--") {
            onlyPaths = true;
        } else if (argument.starts_with("-Sondrel")) {
            // Steps over the key's value, whatever it looks like; a key in last place just ends
            // the loop.
            ++index;
        } else if (!argument.empty() && !argument.starts_with('-')) {
            paths.push_back(absolute(argument, workingFolder));
        }
    }
    return paths;
}

} // namespace Sondrel
