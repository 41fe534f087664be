/*
 * Normalises a path as text, without asking the file system, by keeping its names on a stack:
 * "/a/./b//../c" becomes "/a/c".
 */
#include "Tarnwick/scan/base/PathNormalization.h"

#include <vector>

namespace Tarnwick {

std::string normalizedPath(std::string_view path) {
    const bool absolute = path.starts_with('/');
    std::vector<std::string_view> kept;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view piece = path.substr(start, end - start);
        if (piece.empty() || piece == ".") {
        } else if (piece == "..") {
            // With nothing left to drop, ".." vanishes, so "/../a" gives "/a" and "../a" gives
            // "a".
            if (!kept.empty()) kept.pop_back();
        } else {
            kept.push_back(piece);
        }
        // After the last piece this passes path.size(), which ends the loop.
        start = end + 1;
    }
    std::string joined;
    for (size_t i = 0; i < kept.size(); ++i) {
        if (i > 0) joined += '/';
        joined += kept[i];
    }
    if (absolute) return "/" + joined;
    return joined.empty() ? std::string(".") : joined;
}

} // namespace Tarnwick
