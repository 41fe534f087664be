#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Paths as the checks that judge them see them: the names between the slashes, and the path the
// kernel resolves a name to. Paths are bytes; nothing is decoded.
namespace Tarnwick {

// The non-empty names of `path`, in order; views into `path`. "/a//b/" gives {"a", "b"}.
std::vector<std::string_view> pathParts(std::string_view path);

// realpath(3) of `path`: every link resolved, or nothing when a part is missing or unreadable.
std::optional<std::string> realPath(const std::string& path);

} // namespace Tarnwick
