/*
 * Splits a path into names without touching the file system, and resolves one through it.
 */
#include "Tarnwick/support/PathParts.h"

#include <algorithm>
#include <cstdlib>

namespace Tarnwick {

std::vector<std::string_view> pathParts(std::string_view path) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (start < path.size()) {
        // Turns npos into the length, so the last name needs no slash after it.
        const size_t end = std::min(path.find('/', start), path.size());
        if (end > start) parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

std::optional<std::string> realPath(const std::string& path) {
    char* result = ::realpath(path.c_str(), nullptr);
    if (!result) return std::nullopt;
    std::string text = result;
    // realpath() allocated the buffer with malloc(), so free() must release it.
    std::free(result);
    return text;
}

} // namespace Tarnwick
