#pragma once

#include <string_view>

namespace Sondrel {

// A path cut into its last component and the folder above it, by the usual path-string rules: trailing
// slashes are ignored, the folder of a name at the top is "/", and a name without any slash has no
// folder. "/" itself is its own name and folder. Views into the given text.
struct PathParts {
    std::string_view folder;
    std::string_view name;

    bool operator==(const PathParts&) const = default;
};

PathParts splitPath(std::string_view path);

} // namespace Sondrel
