#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Tarnwick/text/Utf8.h"
#include "Tarnwick/rules/ClutterGlob.h"
#include "Tarnwick/rules/ClutterNameFilter.h"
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

    // Derived from the tables above by the constructor, for the per-item questions of a scan.
    // The keys of byLastName, to turn most other names away without hashing them.
    ClutterNameFilter lastNames;
    // The keys of byLastName under which some rule requires a sibling.
    ClutterNameFilter siblingLastNames;
    // requiredSibling in canonical form.
    std::vector<std::optional<std::string>> canonicalSibling;
    // unindexed split by target, and the unindexed rules that require a sibling.
    std::vector<size_t> unindexedDirectories;
    std::vector<size_t> unindexedFiles;
    std::vector<size_t> unindexedWithSibling;
    bool anyRequiresSibling = false;
    // Whether any rule targets folders, and any targets other items.
    bool anyTargetsDirectory = false;
    bool anyTargetsOther = false;

    ClutterCompiled() = default;
    explicit ClutterCompiled(const std::vector<ClutterRule>& rules);

    // The rule indices listed under a name given in canonical form, or nothing.
    const std::vector<size_t>* rulesNamed(std::string_view canonicalName) const;
    // The same for a name in any form: an ASCII name is its own canonical form and is hashed only
    // when the filter cannot rule it out; any other name is looked up in canonical form.
    // Inline: it is asked for every item of a scan, and most items end here.
    const std::vector<size_t>* rulesForName(std::string_view name) const {
        if (byLastName.empty()) return nullptr;
        if (text::isAscii(name)) return lastNames.mayContain(name) ? rulesNamed(name) : nullptr;
        return rulesNamedCanonically(name);
    }

    // rulesNamed of the name's canonical form.
    const std::vector<size_t>* rulesNamedCanonically(std::string_view name) const;


    // Whether any rule at all targets a folder (or a file): when none does, no item of that kind
    // can match, whatever its name or path.
    bool anyTargeting(bool isDirectory) const { return isDirectory ? anyTargetsDirectory : anyTargetsOther; }

    // The unindexed rules whose target is a folder (or a file).
    const std::vector<size_t>& unindexedTargeting(bool isDirectory) const {
        return isDirectory ? unindexedDirectories : unindexedFiles;
    }
};

} // namespace Tarnwick
