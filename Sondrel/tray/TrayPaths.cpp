/*
 * Compares path strings alone, without asking the disk; both list tests stop at the first entry
 * that matches.
 */
#include "Sondrel/tray/TrayPaths.h"

#include <algorithm>

namespace Sondrel {

bool liesInside(std::string_view path, std::string_view folder) {
    if (folder == "/") return path != "/";
    // The length test comes first so the index stays in range. "/a/bc" begins with "/a/b", but its
    // byte 4 is "c", so it lies outside.
    return path.size() >= folder.size() + 1 && path.starts_with(folder) && path[folder.size()] == '/';
}

bool isInsideFolderItem(std::string_view path, const std::vector<TrayItem>& items) {
    return std::ranges::any_of(items, [&](const TrayItem& item) { return item.isFolder() && liesInside(path, item.path); });
}

bool isAtOrInside(std::string_view path, const std::vector<std::string>& paths) {
    return std::ranges::any_of(paths, [&](const std::string& other) { return path == other || liesInside(path, other); });
}

} // namespace Sondrel
