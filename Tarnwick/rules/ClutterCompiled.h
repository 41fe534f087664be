#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Tarnwick/rules/ClutterGlob.h"
#include "Tarnwick/rules/ClutterRule.h"

namespace Tarnwick {

// The rules' patterns compiled once, with an index of the rules by the literal name their pattern
// ends in. Every list is indexed by rule index, and every list of rule indices is ascending.
struct ClutterCompiled {
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    // Keys are canonical forms; look names up in canonical form too.
    using NameIndex = std::unordered_map<std::string, std::vector<size_t>, NameHash, std::equal_to<>>;

    std::vector<ClutterGlob> patterns;
    std::vector<bool> targetsDirectory;
    std::vector<std::optional<std::string>> requiredSibling;
    NameIndex byLastName;
    // The rules that byLastName cannot find: no parts, or a last part that is "~", "**" or holds "*".
    std::vector<size_t> unindexed;

    ClutterCompiled() = default;
    explicit ClutterCompiled(const std::vector<ClutterRule>& rules);

    // The rule indices listed under a name given in canonical form, or nothing.
    const std::vector<size_t>* rulesNamed(std::string_view canonicalName) const;
};

} // namespace Tarnwick
