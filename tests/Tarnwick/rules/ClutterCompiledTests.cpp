/*
 * Checks the index that maps the literal last name of a pattern to the rules that could match it.
 * Rules whose last part has a wildcard, is "~" or "**", or does not exist go to a separate
 * unindexed list. Rule numbers are positions in the input, and the per-rule vectors use the same
 * positions.
 */
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Tarnwick/rules/ClutterCompiled.h"

using Tarnwick::ClutterCompiled;
using Tarnwick::ClutterRule;
using Tarnwick::RuleTarget;

namespace {

ClutterRule rule(std::string pattern, RuleTarget target = RuleTarget::directory,
                 std::optional<std::string> sibling = std::nullopt) {
    ClutterRule r;
    // The id is copied from the pattern before the next line moves the pattern away.
    r.id = pattern;
    r.pattern = std::move(pattern);
    r.target = target;
    r.requiresSibling = std::move(sibling);
    return r;
}

TEST(ClutterCompiled, IndexesRulesByTheLiteralNamesTheirPatternsEndIn) {
    // The trailing numbers are the rule positions used in the expectations. Brace alternatives are
    // indexed one by one, so rule 9 appears under "lib" and "lib64", and the repeated alternative
    // in rule 6 lists it twice under "a".
    const ClutterCompiled compiled({
        rule("**/node_modules", RuleTarget::directory, "package.json"), // 0
        rule("*.{tmp,bak}", RuleTarget::file),                           // 1
        rule("{build,dist}"),                                            // 2
        rule("~"),                                                       // 3
        rule("~/Library/Caches/**"),                                     // 4
        rule(""),                                                        // 5
        rule("x/{a,a}"),                                                 // 6
        rule("**/build"),                                                // 7
        rule("**/cafe\xCC\x81"),                                         // 8
        rule("**/lib{,64}"),                                             // 9
    });
    // Copying into an ordered map makes the comparison independent of the order in which the index
    // yields its entries.
    const std::map<std::string, std::vector<size_t>> index(compiled.byLastName.begin(), compiled.byLastName.end());
    // Keys are canonical: the decomposed spelling of rule 8 is listed under the composed one.
    const std::map<std::string, std::vector<size_t>> expected{
        {"node_modules", {0}}, {"build", {2, 7}}, {"dist", {2}}, {"a", {6, 6}},
        {"caf\xC3\xA9", {8}},  {"lib", {9}},      {"lib64", {9}},
    };
    EXPECT_EQ(index, expected);
    EXPECT_EQ(compiled.unindexed, (std::vector<size_t>{1, 3, 4, 5}));
    EXPECT_EQ(compiled.targetsDirectory,
              (std::vector<bool>{true, false, true, true, true, true, true, true, true, true}));
    EXPECT_EQ(compiled.requiredSibling[0], "package.json");
    EXPECT_FALSE(compiled.requiredSibling[1]);
    EXPECT_EQ(compiled.patterns.size(), 10u);
}

} // namespace
