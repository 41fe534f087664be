#include "Tarnwick/rules/ClutterCompiled.h"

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
}

const std::vector<size_t>* ClutterCompiled::rulesNamed(std::string_view canonicalName) const {
    const auto found = byLastName.find(canonicalName);
    return found == byLastName.end() ? nullptr : &found->second;
}

} // namespace Tarnwick
