#pragma once

#include <string>
#include <vector>

#include "Tarnwick/platform/XdgEnvironment.h"

namespace Tarnwick {

// Where a platform keeps the user's own folders: the top-level folders that hold users' homes and
// other drives, the Bin and Downloads. The insights pass, the duplicate finder and the model all take
// one table, so tests can use the macOS table and the running program the Linux one.
struct UserFolderTable {
    std::string home;                           // no trailing "/"
    std::vector<std::string> userTopLevelNames; // names of folders directly below "/"
    std::string bin;                            // full path of the Bin's folder of items
    std::string downloads;                      // full path
    // Where applications keep their data, caches and settings, wherever the user moved them: each
    // folder and all it holds is Library to the insight lists, as the children of ~/Library are.
    std::vector<std::string> libraryFolders;

    // "Users" and "Volumes"; the Bin ~/.Trash; Downloads ~/Downloads.
    static UserFolderTable macOS(std::string home);
    // home, media, mnt, Users, Volumes and the home path's first component; the Bin
    // $XDG_DATA_HOME/Trash/files; Downloads from XDG_DOWNLOAD_DIR, else ~/Downloads; the Library
    // folders are the four XDG base folders (data, config, cache, state).
    static UserFolderTable linux(const XdgEnvironment& environment);

    bool isUserTopLevelName(std::string_view name) const;

    bool operator==(const UserFolderTable&) const = default;
};

} // namespace Tarnwick
