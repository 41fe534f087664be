/*
 * Cuts a path at its last slash after dropping trailing ones: "/a/b//" gives "/a" and "b", "/a"
 * gives "/" and "a".
 */
#include "Sondrel/reports/PathParts.h"

namespace Sondrel {

PathParts splitPath(std::string_view path) {
    size_t end = path.size();
    while (end > 1 && path[end - 1] == '/') --end;
    const std::string_view trimmed = path.substr(0, end);
    if (trimmed == "/") return {"/", "/"};
    const size_t slash = trimmed.rfind('/');
    if (slash == std::string_view::npos) return {{}, trimmed};
    return {slash == 0 ? path.substr(0, 1) : trimmed.substr(0, slash), trimmed.substr(slash + 1)};
}

} // namespace Sondrel
