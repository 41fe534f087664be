/*
 * Expands the tilde before stripping slashes, so a `home` of "/h/" also loses its last slash when
 * "~" is typed.
 */
#include "Sondrel/commands/ExpandTilde.h"

namespace Sondrel {

std::string expandTilde(const QString& typed, std::string_view home) {
    std::string path = typed.trimmed().toStdString();
    if (path == "~")
        path = home;
    else if (path.starts_with("~/"))
        path = std::string(home) + path.substr(1);
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

} // namespace Sondrel
