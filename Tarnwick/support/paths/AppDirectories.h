#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Tarnwick/platform/XdgEnvironment.h"

namespace Tarnwick {

// The application's own folders: $XDG_DATA_HOME, $XDG_CACHE_HOME and $XDG_STATE_HOME (each read
// afresh on every call, through the environment given), followed by the folder name. Nothing is
// created here.
class AppDirectories {
public:
    static constexpr std::string_view folderName = "Sondrel";

    explicit AppDirectories(XdgEnvironment environment) : environment_(std::move(environment)) {}
    // The process's own environment.
    static AppDirectories current() { return AppDirectories(XdgEnvironment::current()); }

    std::string applicationSupport() const; // saved scans live below it
    std::string caches() const;
    std::string logs() const;
    // $XDG_CONFIG_HOME followed by the folder name: where the settings file lives. Not one of the three
    // folders of `contains`; a move to the Bin protects it with them.
    std::string settings() const;

    // Whether `path` is one of the three folders or lies below one. A path with a ".." part is never
    // inside, even one that would lead back in. Both sides are compared through their deepest
    // existing ancestor with links resolved, part by part as exact bytes: a sibling whose name only
    // begins with the folder's name is outside, and two spellings of a name are two folders.
    bool contains(std::string_view path) const;

    // The rule behind contains: the parts of `path` with its deepest existing ancestor resolved by
    // realpath(3), the parts below that unchanged. "/" gives no parts.
    static std::vector<std::string> canonicalParts(std::string_view path);

private:
    XdgEnvironment environment_;
};

} // namespace Tarnwick
