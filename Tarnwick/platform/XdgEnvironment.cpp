/*
 * Finds the user's folders from variables, asked for through a lookup function, and from the text
 * of user-dirs.dirs. The base folders share the rule in baseDirectory, and configHome in turn
 * locates user-dirs.dirs, so XDG_CONFIG_HOME moves that file too. The instance methods read the
 * file anew on each call and pass its text to the static ones, which do the parsing and checking
 * and touch no file. The list of all folders is built by asking the single-folder rule once for
 * each key.
 */
#include "Tarnwick/platform/XdgEnvironment.h"

#include <algorithm>
#include <cstdlib>

#include "Tarnwick/platform/RegularFileReader.h"
#include "Tarnwick/support/UserHome.h"

namespace Tarnwick {

namespace {

constexpr size_t maxUserDirsBytes = 64 * 1024;

// Carriage returns are removed at the end only, so files with CRLF line ends parse the same.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

// The value of a line `KEY="value"`: the quotes are required; \" \\ \$ \` are unescaped.
std::optional<std::string> quotedValue(std::string_view text) {
    // The size check keeps a lone quote from serving as both the opening and the closing one.
    if (text.size() < 2 || text.front() != '"' || text.back() != '"') return std::nullopt;
    text = text.substr(1, text.size() - 2);
    std::string value;
    for (size_t i = 0; i < text.size(); ++i) {
        // The character after a backslash is taken as it stands, so an escaped quote gets past the
        // check below, which rejects a bare quote inside the value.
        if (text[i] == '\\' && i + 1 < text.size()) value.push_back(text[++i]);
        else if (text[i] == '"') return std::nullopt;
        else value.push_back(text[i]);
    }
    return value;
}

// Compares whole components, so "/a/../b" is caught while "/a/.config" and "/a/..b" pass.
bool hasDotComponent(std::string_view path) {
    size_t start = 0;
    while (start <= path.size()) {
        // Without a further slash, find gives npos; the clamp makes the end of the text close the
        // last component, and `start` then passes the size and ends the loop.
        const size_t end = std::min(path.find('/', start), path.size());
        const std::string_view part = path.substr(start, end - start);
        if (part == "." || part == "..") return true;
        start = end + 1;
    }
    return false;
}

// Stops at one character, so "/" stays the root and does not become empty.
std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

} // namespace

XdgEnvironment::XdgEnvironment(Lookup lookup, std::string home) : lookup(std::move(lookup)), homePath(std::move(home)) {}

XdgEnvironment XdgEnvironment::current() {
    return XdgEnvironment(
        [](std::string_view name) -> std::optional<std::string> {
            // A string_view need not end in a NUL, which getenv requires, hence the copy.
            const char* value = std::getenv(std::string(name).c_str());
            if (!value) return std::nullopt;
            return std::string(value);
        },
        UserHome::path());
}

std::string XdgEnvironment::baseDirectory(std::string_view variable, std::string_view fallbackBelowHome) const {
    // An empty value fails the slash test as well, so it falls back like an unset one. A value of
    // "/data/" gives "/data".
    if (std::optional<std::string> value = lookup(variable); value && value->starts_with('/'))
        return withoutTrailingSlashes(*value);
    return (homePath == "/" ? std::string() : homePath) + std::string(fallbackBelowHome);
}

std::string XdgEnvironment::dataHome() const { return baseDirectory("XDG_DATA_HOME", "/.local/share"); }
std::string XdgEnvironment::configHome() const { return baseDirectory("XDG_CONFIG_HOME", "/.config"); }
std::string XdgEnvironment::cacheHome() const { return baseDirectory("XDG_CACHE_HOME", "/.cache"); }
std::string XdgEnvironment::stateHome() const { return baseDirectory("XDG_STATE_HOME", "/.local/state"); }

std::optional<std::string> XdgEnvironment::userDirectory(std::string_view key) const {
    const std::expected<std::string, int> text = readRegularFile(configHome() + "/user-dirs.dirs", maxUserDirsBytes);
    // A file that cannot be read is treated like one that names no folder.
    if (!text) return std::nullopt;
    return userDirectoryFrom(*text, key, homePath);
}

std::vector<std::string> XdgEnvironment::userDirectories(Reach reach) const {
    const std::expected<std::string, int> text = readRegularFile(configHome() + "/user-dirs.dirs", maxUserDirsBytes);
    if (!text) return {};
    return userDirectoriesFrom(*text, homePath, reach);
}

// Works in two passes: the first collects distinct keys in the order they appear, the second
// resolves each over the whole text. A key assigned twice thus keeps its first place but takes its
// last value. Two keys that name one folder list it twice.
std::vector<std::string> XdgEnvironment::userDirectoriesFrom(std::string_view fileText, std::string_view home, Reach reach) {
    std::vector<std::string> keys;
    size_t start = 0;
    while (start < fileText.size()) {
        const size_t end = std::min(fileText.find('\n', start), fileText.size());
        const std::string_view line = trimmed(fileText.substr(start, end - start));
        start = end + 1;
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        const std::string key(trimmed(line.substr(0, equals)));
        // "XDG_" and "_DIR" take 8 characters together. "XDG_DIR" passes both tests by sharing its
        // underscore, so the length check is what rejects it and any key with nothing in between.
        if (!key.starts_with("XDG_") || !key.ends_with("_DIR") || key.size() <= 8) continue;
        if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
    }
    std::vector<std::string> folders;
    for (const std::string& key : keys)
        if (std::optional<std::string> folder = userDirectoryFrom(fileText, key, home, reach)) folders.push_back(std::move(*folder));
    return folders;
}

std::optional<std::string> XdgEnvironment::userDirectoryFrom(std::string_view fileText, std::string_view key,
                                                             std::string_view home, Reach reach) {
    std::optional<std::string> found;
    size_t start = 0;
    while (start < fileText.size()) {
        const size_t end = std::min(fileText.find('\n', start), fileText.size());
        const std::string_view line = trimmed(fileText.substr(start, end - start));
        start = end + 1;
        if (line.empty() || line.front() == '#') continue;
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos || trimmed(line.substr(0, equals)) != key) continue;
        // A last assignment with a malformed value clears an earlier good one, and the key then
        // yields nothing.
        found = quotedValue(trimmed(line.substr(equals + 1))); // the last assignment wins, as in a shell
    }
    // A NUL would end the path early in any system call, which would then act on another folder
    // than the one checked here.
    if (!found || found->find('\0') != std::string::npos) return std::nullopt;
    std::string path;
    // Dropping the 5 characters of "$HOME" keeps the slash, so "$HOME/Music" with home /home/ann
    // gives "/home/ann/Music". A bare "$HOME" or a relative value matches neither form and is
    // refused.
    if (found->starts_with("$HOME/")) path = std::string(home) + found->substr(5);
    else if (found->starts_with('/')) path = *found;
    else return std::nullopt;
    path = withoutTrailingSlashes(std::move(path));
    // Slashes were trimmed first so that "$HOME/" is recognised as the home itself. Dot components
    // are refused because the test below compares text only: "/home/ann/../bob" begins with
    // "/home/ann/" yet lies outside it.
    if (hasDotComponent(path) || path == "/" || path == withoutTrailingSlashes(std::string(home))) return std::nullopt;
    // The closing slash keeps /home/anna from counting as inside /home/ann.
    const std::string homePrefix = home == "/" ? "/" : std::string(home) + "/";
    if (reach == Reach::insideHome && !path.starts_with(homePrefix)) return std::nullopt;
    return path;
}

} // namespace Tarnwick
