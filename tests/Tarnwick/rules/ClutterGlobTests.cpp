/*
 * Checks how clutter patterns are compiled into parts, matched against whole paths and reduced to
 * a literal prefix. A compiled glob is a list of parts: the home folder, any depth, or one
 * component with its brace alternatives, each cut into pieces at "*". Paths and homes are split by
 * clutterPathComponents before matching. Tables of cases fix the grammar, and a plain recursive
 * matcher serves as the yardstick for the faster one on generated input.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Tarnwick/rules/ClutterGlob.h"
#include "Tarnwick/rules/ClutterRuleSet.h"

using Tarnwick::ClutterGlob;
using Tarnwick::ClutterRuleSet;
using Tarnwick::clutterPathComponents;

namespace {

// "<~>" for home, "<**>" for any depth, a component as its alternatives joined by "|" with "*"
// between pieces; parts joined by " / ".
std::string describe(const ClutterGlob& glob) {
    std::string out;
    for (const ClutterGlob::Part& part : glob.pieces) {
        if (!out.empty()) out += " / ";
        if (part.kind == ClutterGlob::Part::Kind::home) {
            out += "<~>";
        } else if (part.kind == ClutterGlob::Part::Kind::anyDepth) {
            out += "<**>";
        } else {
            for (size_t a = 0; a < part.alternatives.size(); ++a) {
                if (a > 0) out += "|";
                // Only the gaps between pieces become "*", so {"build", ""} prints as "build*" and
                // {"", ""} as "*".
                for (size_t p = 0; p < part.alternatives[a].size(); ++p) out += (p > 0 ? "*" : "") + part.alternatives[a][p];
            }
        }
    }
    return out;
}

struct CompileCase {
    const char* pattern;
    const char* parts;
};

// Slashes at either end and doubled slashes add no parts. "~" means home only as the entire first
// component, so "a/~" and "~foo" stay names. "**" means any depth only when written as a whole
// component: inside a name or a brace group it is just two wildcards within one component.
// Brackets, "?", "!" and backslashes are ordinary text.
TEST(ClutterGlob, CompilesTheGrammar) {
    const std::vector<CompileCase> cases{
        {"/Library/Caches", "Library / Caches"},
        {"Library/Caches/", "Library / Caches"},
        {"Library//Caches", "Library / Caches"},
        {"", ""},
        {"///", ""},
        {"~", "<~>"},
        {"~/Library/Caches/**", "<~> / Library / Caches / <**>"},
        {"a/~", "a / ~"},
        {"~foo/x", "~foo / x"},
        {"**/node_modules", "<**> / node_modules"},
        {"a**b", "a**b"},
        {"*.log", "*.log"},
        {"build*", "build*"},
        {"*", "*"},
        {"a*b*c", "a*b*c"},
        {"*.{tmp,bak}", "*.tmp|*.bak"},
        {"lib{,64}", "lib|lib64"},
        {"{}", ""},
        {"a{b", "a{b"},
        {"a}b{", "a}b{"},
        {"{a,b}-{c,d}", "a-{c,d}|b-{c,d}"},
        {"{**,x}", "**|x"},
        {"[ab]?!\\", "[ab]?!\\"},
    };
    for (const CompileCase& c : cases) EXPECT_EQ(describe(ClutterGlob::compile(c.pattern)), c.parts) << c.pattern;

    // "{}" is one component with one empty alternative, not an empty glob.
    const ClutterGlob braces = ClutterGlob::compile("{}");
    // The printed form cannot tell one empty alternative from no parts, so the structure is
    // checked directly.
    ASSERT_EQ(braces.pieces.size(), 1u);
    EXPECT_EQ(braces.pieces[0].alternatives, (std::vector<std::vector<std::string>>{{""}}));
    // Empty pieces are kept around every "*".
    EXPECT_EQ(ClutterGlob::compile("*").pieces[0].alternatives, (std::vector<std::vector<std::string>>{{"", ""}}));
    // Two stars give three pieces, the middle one empty. In general a name with n stars has n + 1
    // pieces.
    EXPECT_EQ(ClutterGlob::compile("a**b").pieces[0].alternatives,
              (std::vector<std::vector<std::string>>{{"a", "", "b"}}));
}

struct BraceCase {
    const char* component;
    std::vector<std::string> alternatives;
};

TEST(ClutterGlob, ExpandsTheFirstBraceGroupOnly) {
    // The group runs from the first "{" to the first "}" after it. For "{a,{b,c}}" the inside is
    // "a,{b,c" and the rest is "}", which gives "a}", "{b}" and "c}". A brace without its partner
    // in the right order stays text, and duplicate alternatives are kept.
    const std::vector<BraceCase> cases{
        {"cache", {"cache"}},
        {"{build,dist}", {"build", "dist"}},
        {"lib{,64}", {"lib", "lib64"}},
        {"{,64}", {"", "64"}},
        {"{}", {""}},
        {"x{a,a}y", {"xay", "xay"}},
        {"a{b", {"a{b"}},
        {"a}b{", {"a}b{"}},
        {"{a,b}-{c,d}", {"a-{c,d}", "b-{c,d}"}},
        {"{a,{b,c}}", {"a}", "{b}", "c}"}},
        {"pre{x}post", {"prexpost"}},
    };
    for (const BraceCase& c : cases) EXPECT_EQ(ClutterRuleSet::expandBraces(c.component), c.alternatives) << c.component;
}

struct MatchCase {
    const char* pattern;
    const char* path;
    bool matches;
    // Cases that leave this out use the default home, so only rows about a root home name one.
    const char* home = "/Users/me";
};

TEST(ClutterGlob, MatchesWholePaths) {
    const std::vector<MatchCase> cases{
        {"node_modules", "/node_modules", true},
        {"node_modules", "/a/node_modules", false},
        {"**/node_modules", "/node_modules", true},
        {"**/node_modules", "/a/b/node_modules", true},
        {"**/node_modules", "/a/node_modules/b", false},
        {"~/Library/Caches", "/Users/me/Library/Caches", true},
        {"~/Library/Caches", "/Users/me/Library/Caches/x", false},
        {"~/Library/Caches/*", "/Users/me/Library/Caches/x", true},
        {"~/Library/Caches/*", "/Users/me/Library/Caches", false},
        {"~/Library/Caches/**", "/Users/me/Library/Caches", true},
        {"~/Library/Caches/**", "/Users/me/Library/Caches/a/b/c", true},
        {"~/x", "/Users/me/x", true},
        {"/Users/me/x", "/Users/me/x", true},
        {"~/x", "/x", false, "/"},
        {"~", "/", false, "/"},
        {"~", "/Users/me", true},
        {"~", "/Users/me/x", false},
        {"~/x", "/Users/mex/x", false},
        {"", "/", true},
        {"/", "/", true},
        {"", "/a", false},
        {"*.{tmp,bak}", "/file.bak", true},
        {"*.{tmp,bak}", "/file.txt", false},
        {"**/lib{,64}", "/usr/lib64", true},
        {"**/lib{,64}", "/usr/lib", true},
        {"**/{}", "/x", false},
        {"**/{,b}", "/b", true},
        {"build*", "/build", true},
        {"build*", "/build-cache", true},
        {"build*", "/Build", false},
        {"*cache*", "/cache", true},
        {"*cache*", "/mycaches", true},
        {"a*b*b", "/ab", false},
        {"a*b*b", "/abb", true},
        {"a*a", "/a", false},
        {"a*a", "/aa", true},
        {"*", "/.hidden", true},
        {"*", "/a/b", false},
        {"**/{**,x}", "/anything", true},
        {"Cache", "/cache", false},
        {"~/[ab]?", "/Users/me/[ab]?", true},
        {"a/~", "/a/~", true},
        {"**/**/**/x", "/x", true},
        {"**/a/**/b/**", "/a/b", true},
        {"**/a/**/b/**", "/b/a", false},
        // Composed and decomposed accents are the same text.
        {"**/caf\xC3\xA9", "/x/cafe\xCC\x81", true},
        {"**/cafe\xCC\x81*", "/x/caf\xC3\xA9-old", true},
    };
    for (const MatchCase& c : cases) {
        const ClutterGlob glob = ClutterGlob::compile(c.pattern);
        EXPECT_EQ(glob.matches(clutterPathComponents(c.path), clutterPathComponents(c.home)), c.matches)
            << c.pattern << " against " << c.path << " with home " << c.home;
    }
}

TEST(ClutterGlob, ManyAnyDepthPartsOverADeepPathStayFinite) {
    // The path has 500 equal names and no "x", so every way of dividing it among the three "**"
    // parts fails. That is about 20.8 million divisions for a matcher that forgets earlier
    // failures.
    std::vector<std::string> deep(500, "d");
    const ClutterGlob glob = ClutterGlob::compile("**/**/**/x");
    // Without remembered answers this miss would take about 500^3 / 6 tries.
    EXPECT_FALSE(glob.matches(deep, {}));
    // With "x" as the last name a match exists, which shows that remembering failures does not
    // hide a success.
    deep.back() = "x";
    EXPECT_TRUE(glob.matches(deep, {}));
}

// The matching rule read literally: try every split, first accepting alternative decides.
bool referenceMatch(const std::vector<ClutterGlob::Part>& parts, size_t part, const std::vector<std::string>& path,
                    size_t at, const std::vector<std::string>& home) {
    if (part == parts.size()) return at == path.size();
    const ClutterGlob::Part& next = parts[part];
    if (next.kind == ClutterGlob::Part::Kind::home) {
        // An empty home, which is what "/" splits into, must fail here. Otherwise "~" would match
        // without using any component.
        if (home.empty() || path.size() - at < home.size()) return false;
        for (size_t k = 0; k < home.size(); ++k)
            if (path[at + k] != home[k]) return false;
        return referenceMatch(parts, part + 1, path, at + home.size(), home);
    }
    if (next.kind == ClutterGlob::Part::Kind::anyDepth) {
        // The skip runs from zero up to all remaining names, so "**" may match nothing or the
        // whole rest.
        for (size_t skip = 0; at + skip <= path.size(); ++skip)
            if (referenceMatch(parts, part + 1, path, at + skip, home)) return true;
        return false;
    }
    return at < path.size() && next.accepts(path[at]) && referenceMatch(parts, part + 1, path, at + 1, home);
}

TEST(ClutterGlob, RememberedMatchingAgreesWithTryingEverySplit) {
    const std::vector<std::string> pieces{"**", "~", "a", "b", "*", "a*", "{a,b}", "*b", "h"};
    const std::vector<std::string> names{"a", "b", "ab", "h", "ba"};
    const std::vector<std::string> home{"h", "a"};
    // The fixed seed makes each run produce the same patterns and paths, so a failure can be
    // repeated. Unsigned overflow wraps by definition, and the upper bits are used because the low
    // bits of such a generator repeat quickly.
    uint32_t seed = 12345;
    const auto next = [&](size_t bound) {
        seed = seed * 1103515245 + 12345;
        return size_t((seed >> 16) % bound);
    };
    for (int round = 0; round < 3000; ++round) {
        std::string pattern;
        // The count is drawn once, in the loop's initializer, and gives zero to four components.
        // The leading slash is dropped in compiling, so a "~" drawn first still means home, and
        // later ones are plain names.
        for (size_t k = 0, count = next(5); k < count; ++k) pattern += "/" + pieces[next(pieces.size())];
        std::vector<std::string> path;
        for (size_t k = 0, count = next(7); k < count; ++k) path.push_back(names[next(names.size())]);
        const ClutterGlob glob = ClutterGlob::compile(pattern);
        std::string joined;
        for (const std::string& name : path) joined += "/" + name;
        // The reference walks the same compiled parts, so this compares the matching alone. Errors
        // in compiling would go unnoticed here and are left to the grammar cases.
        ASSERT_EQ(glob.matches(path, home), referenceMatch(glob.pieces, 0, path, 0, home)) << pattern << " " << joined;
    }
}

struct PrefixCase {
    const char* pattern;
    std::optional<std::string> prefix;
    const char* home = "/Users/me";
};

TEST(ClutterGlob, LiteralPrefixEndsBeforeTheLastComponent) {
    const std::vector<PrefixCase> cases{
        {"~/Library/Tool/Build/Output", "/Users/me/Library/Tool/Build/"},
        {"~/.cache", "/Users/me/"},
        {"~/Library/Caches/**/x*", "/Users/me/Library/Caches/"},
        {"/Library/Tool/Cache", "/Library/Tool/"},
        {"~/{a,b}/c", "/Users/me/"},
        {"~/a*/c", "/Users/me/"},
        {"**/node_modules", std::nullopt},
        {"*.o", std::nullopt},
        {"~", std::nullopt},
        {"", std::nullopt},
        {"~/.cache", std::nullopt, "/"},
        {"~/a/b", "/a/", "/"},
        // A trailing "**" may match nothing, so the last literal name stays out of the prefix.
        {"~/Library/Caches/**", "/Users/me/Library/"},
        {"/opt/tool/**/**", "/opt/"},
        {"~/**", std::nullopt},
        {"/a/**", std::nullopt},
        {"**", std::nullopt},
    };
    for (const PrefixCase& c : cases)
        EXPECT_EQ(ClutterGlob::compile(c.pattern).literalPrefix(c.home), c.prefix) << c.pattern << " with " << c.home;
}

TEST(ClutterGlob, EveryMatchedPathBeginsWithTheLiteralPrefix) {
    const std::vector<std::pair<const char*, const char*>> cases{
        {"~/Library/Caches/**", "/Users/me/Library/Caches"}, {"~/**", "/Users/me"},
        {"/opt/tool/**/**", "/opt/tool"},                   {"~/a/**/b", "/Users/me/a/b"},
        {"~/.cache", "/Users/me/.cache"},
    };
    for (const auto& [pattern, path] : cases) {
        const ClutterGlob glob = ClutterGlob::compile(pattern);
        ASSERT_TRUE(glob.matches(clutterPathComponents(path), clutterPathComponents("/Users/me"))) << pattern;
        const auto prefix = glob.literalPrefix("/Users/me");
        // The message is evaluated only on failure, and failure requires a prefix to exist, so
        // reading *prefix there is valid.
        EXPECT_TRUE(!prefix || std::string_view(path).starts_with(*prefix)) << pattern << " gives " << *prefix;
    }
}

} // namespace
