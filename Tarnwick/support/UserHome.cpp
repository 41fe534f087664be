/*
 * Works out the home folder once and shortens paths for display. path() asks the user database
 * first and passes its answer with $HOME to homePathFrom(), which holds the choice without
 * touching the system. The result is kept in a function-local static, so later changes of $HOME
 * have no effect on it.
 */
#include "Tarnwick/support/UserHome.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace Tarnwick::UserHome {

namespace {

std::string_view withoutTrailingSlashes(std::string_view text) {
    while (text.size() > 1 && text.ends_with('/')) text.remove_suffix(1);
    return text;
}

std::optional<std::string> accountHomeDirectory() {
    long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? static_cast<size_t>(suggested) : 4096);
    passwd entry{};
    passwd* result = nullptr;
    // ERANGE means the buffer was too small for the entry, so it doubles until it holds 1 MiB or
    // more.
    while (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result) == ERANGE && buffer.size() < (1u << 20))
        buffer.resize(buffer.size() * 2);
    if (!result || !result->pw_dir) return std::nullopt;
    return std::string(result->pw_dir);
}

std::string processHomeDirectory() {
    const char* home = std::getenv("HOME");
    return home && *home ? std::string(home) : std::string("/");
}

} // namespace

std::string homePathFrom(std::optional<std::string_view> accountHome, std::string_view processHome) {
    if (accountHome) {
        const std::string_view trimmed = withoutTrailingSlashes(*accountHome);
        // An account home of "/" or a relative one falls through to the process home.
        if (trimmed.starts_with('/') && trimmed != "/") return std::string(trimmed);
    }
    const std::string_view trimmed = withoutTrailingSlashes(processHome);
    return trimmed.empty() ? std::string("/") : std::string(trimmed);
}

const std::string& path() {
    static const std::string home = [] {
        const std::optional<std::string> account = accountHomeDirectory();
        return homePathFrom(account ? std::optional<std::string_view>(*account) : std::nullopt,
                            processHomeDirectory());
    }();
    return home;
}

std::string abbreviate(std::string_view path, std::string_view home) {
    if (path == home) return "~";
    // The slash check keeps /home/anna from being shortened by the home /home/ann.
    if (path.size() > home.size() && path.starts_with(home) && path[home.size()] == '/')
        return "~" + std::string(path.substr(home.size()));
    return std::string(path);
}

} // namespace Tarnwick::UserHome
