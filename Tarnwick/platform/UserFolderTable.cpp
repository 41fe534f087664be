/*
 * Builds the table of user folders for either platform by joining fixed names to the home path or
 * by asking the XDG environment. The result is a plain value that keeps no tie to its source, so
 * later changes to the environment do not reach it.
 */
#include "Tarnwick/platform/UserFolderTable.h"

#include <algorithm>

namespace Tarnwick {

namespace {

// A home of "/" is dropped before joining, so the result is "/Downloads" and not "//Downloads".
std::string below(const std::string& home, std::string_view rest) {
    return (home == "/" ? std::string() : home) + std::string(rest);
}

std::string firstComponent(std::string_view path) {
    while (path.starts_with('/')) path.remove_prefix(1);
    return std::string(path.substr(0, path.find('/')));
}

} // namespace

UserFolderTable UserFolderTable::macOS(std::string home) {
    UserFolderTable table;
    table.bin = below(home, "/.Trash");
    table.downloads = below(home, "/Downloads");
    table.userTopLevelNames = {"Users", "Volumes"};
    // Moved last, because the lines above still read `home`.
    table.home = std::move(home);
    return table;
}

UserFolderTable UserFolderTable::linux(const XdgEnvironment& environment) {
    UserFolderTable table;
    table.home = environment.home();
    table.userTopLevelNames = {"home", "media", "mnt", "Users", "Volumes"};
    const std::string first = firstComponent(table.home);
    // A home of /srv/ann adds "srv"; /home/ann adds nothing, as "home" is already listed, and a
    // home of "/" has no first component to add.
    if (!first.empty() && !table.isUserTopLevelName(first)) table.userTopLevelNames.push_back(first);
    table.bin = environment.dataHome() + "/Trash/files";
    table.downloads = environment.userDirectory("XDG_DOWNLOAD_DIR").value_or(below(table.home, "/Downloads"));
    table.libraryFolders = {environment.dataHome(), environment.configHome(), environment.cacheHome(),
                            environment.stateHome()};
    return table;
}

bool UserFolderTable::isUserTopLevelName(std::string_view name) const {
    return std::find(userTopLevelNames.begin(), userTopLevelNames.end(), name) != userTopLevelNames.end();
}

} // namespace Tarnwick
