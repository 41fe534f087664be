#include "Tarnwick/classify/LocationList.h"

#include <algorithm>

namespace Tarnwick {

namespace {

// "usr" of "/usr/lib" and of "/usr"; nothing of "/" or of a relative path.
std::string_view firstComponent(std::string_view path) {
    if (!path.starts_with('/')) return {};
    const std::string_view rest = path.substr(1);
    return rest.substr(0, rest.find('/'));
}

} // namespace

Location::Location(std::string folder) : path(std::move(folder)), withSlash(path + "/") {
    char head[headBytes] = {};
    char mask[headBytes] = {};
    const size_t compared = std::min(headBytes, withSlash.size());
    std::memcpy(head, withSlash.data(), compared);
    std::memset(mask, 0xFF, compared);
    std::memcpy(head_, head, headBytes);
    std::memcpy(mask_, mask, headBytes);
}

LocationList::LocationList(const std::vector<std::string>& folders, std::string_view home)
    : homeWithSlash_(home.ends_with('/') ? std::string(home) : std::string(home) + "/") {
    const auto isBelowHome = [this](std::string_view path) {
        return path.size() > homeWithSlash_.size() && path.starts_with(homeWithSlash_);
    };
    for (const std::string& folder : folders) {
        Location location(folder.starts_with('~') ? std::string(home) + folder.substr(1) : folder);
        // It can hold a path below home when it is below home itself, or when it and the home
        // folder lie on one line (the home folder, an ancestor of it, or a folder inside it).
        const bool onHomeLine = location.withSlash.starts_with(homeWithSlash_) || homeWithSlash_.starts_with(location.withSlash);
        if (isBelowHome(location.path) || onHomeLine) forHomePaths_.push_back(location);
        // It can hold another path unless everything it holds is below home.
        if (!isBelowHome(location.path) || !isBelowHome(location.withSlash)) forOtherPaths_.push_back(location);
        const std::string_view first = firstComponent(location.path);
        allAbsolute_ = allAbsolute_ && !first.empty();
        if (std::ranges::find(firstComponents_, first) == firstComponents_.end()) firstComponents_.emplace_back(first);
        all_.push_back(std::move(location));
    }
}

FolderLocations LocationList::forFolder(std::string_view folderPath) const {
    // Most folders of a scan share their first component with no listed folder.
    if (const std::string_view first = firstComponent(folderPath); allAbsolute_ && !first.empty()) {
        if (std::ranges::find(firstComponents_, first) == firstComponents_.end()) return FolderLocations(false, {});
    }
    // An entry's path is the folder's path, a "/" unless it ends in one, and the entry's name:
    // `base` is that prefix, compared in place since a scan asks for every folder it lists.
    const bool addsSlash = !folderPath.ends_with('/');
    const size_t baseSize = folderPath.size() + (addsSlash ? 1 : 0);
    const auto baseStartsWith = [&](std::string_view prefix) {
        if (prefix.size() <= folderPath.size()) return folderPath.starts_with(prefix);
        return addsSlash && prefix.size() == baseSize && prefix.back() == '/' && prefix.starts_with(folderPath);
    };
    const auto beginsWithBase = [&](std::string_view path) {
        return path.starts_with(folderPath) && (!addsSlash || path[folderPath.size()] == '/');
    };
    std::vector<std::string_view> entryNames;
    for (const Location& location : all_) {
        if (baseStartsWith(location.withSlash)) return FolderLocations(true, {});
        if (location.path.size() <= baseSize || !beginsWithBase(location.path)) continue;
        const std::string_view rest = std::string_view(location.path).substr(baseSize);
        if (rest.find('/') == std::string_view::npos) entryNames.push_back(rest);
    }
    return FolderLocations(false, std::move(entryNames));
}

} // namespace Tarnwick
