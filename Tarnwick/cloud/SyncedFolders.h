#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Tarnwick {

// Folder prefixes, each ending in "/", that a sync service mirrors.
struct SyncedFolders {
    std::vector<std::string> prefixes;

    SyncedFolders() = default;
    SyncedFolders(std::string_view home, const std::vector<std::string>& extraPaths);

    // Whether `path` lies below one of the folders (the folder itself, without "/", does not).
    bool contains(std::string_view path) const;

    bool operator==(const SyncedFolders&) const = default;
};

} // namespace Tarnwick
