#include "Tarnwick/rules/ClutterCompiled.h"

#include <cstdint>
#include <cstring>

#include "Tarnwick/text/CanonicalText.h"

namespace Tarnwick {

namespace {

// Eight bytes at a time: names are short, and this runs for every item of a scan.
bool isAsciiName(std::string_view bytes) {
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

} // namespace

ClutterCompiled::ClutterCompiled(const std::vector<ClutterRule>& rules) {
    patterns.reserve(rules.size());
    targetsDirectory.reserve(rules.size());
    requiredSibling.reserve(rules.size());
    for (size_t index = 0; index < rules.size(); ++index) {
        const ClutterRule& rule = rules[index];
        ClutterGlob glob = ClutterGlob::compile(rule.pattern);
        targetsDirectory.push_back(rule.target == RuleTarget::directory);
        requiredSibling.push_back(rule.requiresSibling);
        if (!glob.pieces.empty() && glob.pieces.back().isLiteralComponent()) {
            // A repeated alternative lists the rule again; lookups tolerate that.
            for (const auto& pieces : glob.pieces.back().alternatives)
                byLastName[text::canonicalForm(pieces.front())].push_back(index);
        } else {
            unindexed.push_back(index);
        }
        patterns.push_back(std::move(glob));
    }
    for (const auto& [name, indices] : byLastName) lastNames.add(name);
    for (const std::optional<std::string>& sibling : requiredSibling) {
        canonicalSibling.push_back(sibling ? std::optional(text::canonicalForm(*sibling)) : std::nullopt);
        anyRequiresSibling = anyRequiresSibling || sibling.has_value();
    }
    for (size_t index : unindexed) {
        (targetsDirectory[index] ? unindexedDirectories : unindexedFiles).push_back(index);
        if (requiredSibling[index]) unindexedWithSibling.push_back(index);
    }
}

const std::vector<size_t>* ClutterCompiled::rulesNamed(std::string_view canonicalName) const {
    const auto found = byLastName.find(canonicalName);
    return found == byLastName.end() ? nullptr : &found->second;
}

const std::vector<size_t>* ClutterCompiled::rulesForName(std::string_view name) const {
    if (byLastName.empty()) return nullptr;
    if (isAsciiName(name)) return lastNames.mayContain(name) ? rulesNamed(name) : nullptr;
    return rulesNamed(text::canonicalForm(name));
}

} // namespace Tarnwick
