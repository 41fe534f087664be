#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Tarnwick {

// Hides the names in paths for diagnostics and shared reports while keeping each path's shape: how
// many levels, which lie in the home folder, and a few system top-level folders. Every other name
// becomes 8 lower-case hex digits of SHA-256 over the salt's bytes followed by the name's exact
// bytes, so one name reads as one token wherever it appears under one salt.
//
// An immutable value: any thread may use it; every operation depends only on its arguments and the
// redactor's fields.
class PathRedactor {
public:
    // `home` is split at "/" with empty components dropped ("/" gives none). `namesInClear` are the
    // first components written unchanged when a path lies outside home (exact, case-sensitive).
    PathRedactor(std::string_view home, std::string_view salt,
                 std::span<const std::string_view> namesInClear = linuxNamesInClear());

    // One path, not home-relative; the empty text gives "/".
    std::string redact(std::string_view path) const;
    // Free text with every path-like run replaced and everything else unchanged.
    std::string redactPaths(std::string_view text) const;
    // As above, with the paths known to occur in the text replaced whole first. Known paths that are
    // empty, relative or "/" are ignored.
    std::string redactPaths(std::string_view text, std::span<const std::string> knownPaths) const;

    // The first components kept in the clear on each platform: none of them private.
    static std::span<const std::string_view> macOSNamesInClear();
    static std::span<const std::string_view> linuxNamesInClear();

private:
    class Writer;

    bool isNameInClear(std::string_view name) const;

    std::vector<std::string> home;
    std::string salt;
    std::vector<std::string> namesInClear;
};

} // namespace Tarnwick
