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
    // requiredSibling in canonical form.
    std::vector<std::optional<std::string>> canonicalSibling;
    // unindexed split by target, and the unindexed rules that require a sibling.
    std::vector<size_t> unindexedDirectories;
    std::vector<size_t> unindexedFiles;
    std::vector<size_t> unindexedWithSibling;
    bool anyRequiresSibling = false;

    ClutterCompiled() = default;
    explicit ClutterCompiled(const std::vector<ClutterRule>& rules);

    // The rule indices listed under a name given in canonical form, or nothing.
    const std::vector<size_t>* rulesNamed(std::string_view canonicalName) const;
    // The same for a name in any form: an ASCII name is its own canonical form and is hashed only
    // when the filter cannot rule it out; any other name is looked up in canonical form.
    // Inline: it is asked for every item of a scan, and most items end here.
    const std::vector<size_t>* rulesForName(std::string_view name) const {
        if (byLastName.empty()) return nullptr;
        if (isAsciiName(name)) return lastNames.mayContain(name) ? rulesNamed(name) : nullptr;
        return rulesNamedCanonically(name);
    }

    // rulesNamed of the name's canonical form.
    const std::vector<size_t>* rulesNamedCanonically(std::string_view name) const;

    // Eight bytes at a time: names are short, and this runs for every item of a scan.
    static bool isAsciiName(std::string_view bytes) {
        constexpr uint64_t highBits = 0x8080808080808080ull;
        const char* at = bytes.data();
        const size_t n = bytes.size();
        if (n >= 8) {
            uint64_t seen = 0, word = 0;
            for (size_t i = 0; i + 8 <= n; i += 8) {
                std::memcpy(&word, at + i, 8);
                seen |= word;
            }
            std::memcpy(&word, at + n - 8, 8);
            return ((seen | word) & highBits) == 0;
        }
        if (n >= 4) {
            uint32_t first = 0, last = 0;
            std::memcpy(&first, at, 4);
            std::memcpy(&last, at + n - 4, 4);
            return ((first | last) & uint32_t(highBits)) == 0;
        }
        uint8_t seen = 0;
        for (size_t i = 0; i < n; ++i) seen |= static_cast<uint8_t>(at[i]);
        return seen < 0x80;
    }

    // The unindexed rules whose target is a folder (or a file).
    const std::vector<size_t>& unindexedTargeting(bool isDirectory) const {
        return isDirectory ? unindexedDirectories : unindexedFiles;
    }
};

} // namespace Tarnwick
