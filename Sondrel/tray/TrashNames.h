#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <vector>

namespace Sondrel {

// The names the Bins know their items by: for each Trash folder, the names in "files" and the last
// component of every "info/*.trashinfo" entry's decoded Path=, so that an item moved there under another
// name ("stem 2.ext", "stem.2.ext") is still known by its own. Info files are outside input: links,
// non-files, oversized and malformed ones are passed over, and each folder is read up to `limit` entries.
std::set<std::string> trashNames(const std::vector<std::string>& trashFolders, size_t limit = 100'000);

// The home Trash and the Trash of the drive holding `scannedPath` (when it has one).
std::vector<std::string> trashFoldersFor(const std::string& scannedPath);

} // namespace Sondrel
