#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Tarnwick {

// The freedesktop base and user folders, read from an environment given as a value so that tests
// need not touch the process's own. Variables are read on every call; an unset, empty or relative
// value is ignored in favour of the default below the home folder.
class XdgEnvironment {
public:
    using Lookup = std::function<std::optional<std::string>(std::string_view name)>;

    XdgEnvironment(Lookup lookup, std::string home);
    // The process's environment and UserHome::path().
    static XdgEnvironment current();

    const std::string& home() const { return homePath; }
    std::string dataHome() const;   // $XDG_DATA_HOME or ~/.local/share
    std::string configHome() const; // $XDG_CONFIG_HOME or ~/.config
    std::string cacheHome() const;  // $XDG_CACHE_HOME or ~/.cache
    std::string stateHome() const;  // $XDG_STATE_HOME or ~/.local/state

    // A user folder named in $XDG_CONFIG_HOME/user-dirs.dirs, such as "XDG_DOWNLOAD_DIR" or
    // "XDG_PICTURES_DIR": only when the file (read up to 64 KiB, never following a final link) names
    // a folder strictly inside home, "$HOME" meaning this environment's home. Otherwise nothing.
    std::optional<std::string> userDirectory(std::string_view key) const;

    // Which folders of the file count: those strictly inside the home (where a program looks for the
    // user's pictures or downloads), or any absolute folder but "/" and the home itself (what a move
    // must never take away: a Documents folder may live on another drive).
    enum class Reach { insideHome, anywhere };

    // Every user folder the file names by the rule of userDirectory, in the order of their first lines;
    // none when the file is missing.
    std::vector<std::string> userDirectories(Reach reach = Reach::insideHome) const;
    static std::vector<std::string> userDirectoriesFrom(std::string_view fileText, std::string_view home,
                                                        Reach reach = Reach::insideHome);

    // The rule behind userDirectory, over the file's text.
    static std::optional<std::string> userDirectoryFrom(std::string_view fileText, std::string_view key,
                                                        std::string_view home, Reach reach = Reach::insideHome);

private:
    std::string baseDirectory(std::string_view variable, std::string_view fallbackBelowHome) const;

    Lookup lookup;
    std::string homePath;
};

} // namespace Tarnwick
