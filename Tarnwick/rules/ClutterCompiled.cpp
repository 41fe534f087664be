/*
 * Turns a list of rules into tables that let a scan item be tried against few patterns. The
 * constructor first walks the rules and fills the tables kept by rule index, sorting each rule
 * into byLastName or unindexed, and then derives the filters, canonical siblings and split lists
 * from those, so the later loops depend on the first. Lookups afterwards only read.
 */
#include "Tarnwick/rules/ClutterCompiled.h"

#include <algorithm>

#include "Tarnwick/text/CanonicalText.h"

namespace Tarnwick {

ClutterCompiled::ClutterCompiled(const std::vector<ClutterRule>& rules) {
    patterns.reserve(rules.size());
    targetsDirectory.reserve(rules.size());
    requiredSibling.reserve(rules.size());
    for (size_t index = 0; index < rules.size(); ++index) {
        const ClutterRule& rule = rules[index];
        ClutterGlob glob = ClutterGlob::compile(rule.pattern);
        targetsDirectory.push_back(rule.target == RuleTarget::directory);
        (targetsDirectory.back() ? anyTargetsDirectory : anyTargetsOther) = true;
        requiredSibling.push_back(rule.requiresSibling);
        // A pattern ending in {build,dist} is listed under both names, while one ending in *.log
        // has two pieces there and goes to unindexed.
        if (!glob.pieces.empty() && glob.pieces.back().isLiteralComponent()) {
            // A repeated alternative lists the rule again; lookups tolerate that.
            for (const auto& pieces : glob.pieces.back().alternatives)
                byLastName[text::canonicalForm(pieces.front())].push_back(index);
        } else {
            unindexed.push_back(index);
        }
        // Moved only now, since the index entries above read the glob's last part.
        patterns.push_back(std::move(glob));
    }
    for (const auto& [name, indices] : byLastName) {
        lastNames.add(name);
        if (std::ranges::any_of(indices, [&](size_t index) { return rules[index].requiresSibling.has_value(); }))
            siblingLastNames.add(name);
    }
    for (const std::optional<std::string>& sibling : requiredSibling) {
        canonicalSibling.push_back(sibling ? std::optional(text::canonicalForm(*sibling)) : std::nullopt);
        anyRequiresSibling = anyRequiresSibling || sibling.has_value();
    }
    for (size_t index : unindexed) {
        (targetsDirectory[index] ? unindexedDirectories : unindexedFiles).push_back(index);
        if (requiredSibling[index]) unindexedWithSibling.push_back(index);
    }
}

// The pointer leads into byLastName and is valid only as long as that entry is.
const std::vector<size_t>* ClutterCompiled::rulesNamed(std::string_view canonicalName) const {
    const auto found = byLastName.find(canonicalName);
    return found == byLastName.end() ? nullptr : &found->second;
}

const std::vector<size_t>* ClutterCompiled::rulesNamedCanonically(std::string_view name) const {
    return rulesNamed(text::canonicalForm(name));
}

} // namespace Tarnwick
