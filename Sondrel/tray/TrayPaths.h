#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Sondrel/tray/TrayItem.h"

// The path tests of the tray, on exact bytes.
namespace Sondrel {

// `path` lies inside `folder`: the folder is "/" and the path is not, or the path begins with the
// folder followed by "/". Nothing lies inside itself.
bool liesInside(std::string_view path, std::string_view folder);

// `path` lies inside a folder item of `items`.
bool isInsideFolderItem(std::string_view path, const std::vector<TrayItem>& items);

// `path` equals one of `paths` or lies inside one of them, whatever kind of item that path is.
bool isAtOrInside(std::string_view path, const std::vector<std::string>& paths);

} // namespace Sondrel
