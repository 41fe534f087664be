/*
 * Checks a set of clutter rules from loading to answers: which rule a path meets, whether sibling
 * names are needed, which caution applies and how versions are read. A caller computes the home
 * components and literal prefixes once and passes them to firstMatchingRule for each item;
 * ruleForPath takes the home path directly. Where the set uses an index and shortcuts, its answers
 * are compared with a plain walk over the rules in order. The last parts load rule files,
 * including the shipped one, and check each shipped rule against an example path.
 */
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Tarnwick/rules/ClutterRuleSet.h"
#include "Tarnwick/text/CanonicalText.h"

using Tarnwick::ClutterCaution;
using Tarnwick::ClutterGlob;
using Tarnwick::ClutterLabel;
using Tarnwick::ClutterRule;
using Tarnwick::ClutterRuleSet;
using Tarnwick::ResourceBundle;
using Tarnwick::RuleTarget;
using Tarnwick::SyncedFolders;

namespace {

// The name is copied from the member r.id, because the id parameter has already been moved from.
ClutterRule rule(std::string id, std::string pattern, RuleTarget target = RuleTarget::directory,
                 std::optional<std::string> sibling = std::nullopt) {
    ClutterRule r;
    r.id = std::move(id);
    r.name = r.id;
    r.pattern = std::move(pattern);
    r.target = target;
    r.requiresSibling = std::move(sibling);
    r.explanation = "Test rule.";
    return r;
}

// Names go in through canonicalName, the form the set expects: a raw decomposed spelling would be
// a different entry from its composed twin.
ClutterRuleSet::NameSet names(std::initializer_list<const char*> list) {
    ClutterRuleSet::NameSet set;
    for (const char* name : list) set.insert(ClutterRuleSet::canonicalName(name));
    return set;
}

// Turns a missing rule into "-", so tables can hold plain strings and a failure prints a readable
// id instead of a pointer.
std::string idOf(const ClutterRule* found) { return found ? found->id : "-"; }

struct PathCase {
    const char* path;
    bool isDirectory;
    ClutterRuleSet::NameSet siblings;
    const char* rule; // "-" for none
};

TEST(ClutterRuleSet, FirstMatchingRuleTriesCandidatesInFileOrder) {
    // Order matters here: "any-target" stands after the two rules that need a sibling, so it
    // catches only what they leave, and "caches" comes last so that more specific rules win below
    // the Caches folder.
    const ClutterRuleSet set({
        rule("rust", "**/target", RuleTarget::directory, "Cargo.toml"),
        rule("maven", "**/target", RuleTarget::directory, "pom.xml"),
        rule("logs", "~/Library/Logs/*.log", RuleTarget::file),
        rule("any-target", "**/target"),
        rule("tmp", "**/*.tmp", RuleTarget::file),
        rule("caches", "~/Library/Caches/**"),
    });
    // With both Cargo.toml and pom.xml present the earlier rule, "rust", wins. A file called
    // target matches nothing because the rules for that name want folders. The Caches folder
    // itself meets "caches", since "**" may stand for no component.
    const std::vector<PathCase> cases{
        {"/p/target", true, names({"Cargo.toml", "target"}), "rust"},
        {"/p/target", true, names({"pom.xml", "target"}), "maven"},
        {"/p/target", true, names({"Cargo.toml", "pom.xml"}), "rust"},
        {"/p/target", true, {}, "any-target"},
        {"/p/target", false, names({"Cargo.toml"}), "-"},
        {"/Users/me/Library/Logs/a.log", false, {}, "logs"},
        {"/Users/me/Library/Logs/a.log", true, {}, "-"},
        {"/Users/me/Library/Logs/x/a.log", false, {}, "-"},
        {"/Users/you/Library/Logs/a.log", false, {}, "-"},
        {"/Users/me/Library/Caches/target", true, {}, "any-target"},
        {"/Users/me/Library/Caches/a/b.tmp", false, {}, "tmp"},
        {"/Users/me/Library/Caches/a/b", true, {}, "caches"},
        {"/Users/me/Library/Caches", true, {}, "caches"},
    };
    // One call has a trailing slash on the home and the other does not; both must mean the same
    // folder.
    const std::vector<std::string> home = ClutterRuleSet::homeComponents("/Users/me/");
    // The result holds one entry per rule for this home. It has to be computed again when either
    // the rules or the home change.
    const auto prefixes = set.literalPrefixes("/Users/me");
    for (const PathCase& c : cases) {
        const std::string name = std::filesystem::path(c.path).filename();
        EXPECT_EQ(idOf(set.firstMatchingRule(c.path, name, c.isDirectory, c.siblings, home, prefixes)), c.rule)
            << c.path;
    }
}

TEST(ClutterRuleSet, SiblingNamesAndSingleNamesCompareAsCanonicalText) {
    // The rule uses composed accents in both its pattern and its sibling, while the path and the
    // sibling names below arrive decomposed. The two spellings must meet on both sides.
    const ClutterRuleSet set({rule("accent", "**/caf\xC3\xA9", RuleTarget::directory, "r\xC3\xA9sum\xC3\xA9")});
    const auto siblings = names({"re\xCC\x81sume\xCC\x81", "cafe\xCC\x81"});
    EXPECT_EQ(idOf(set.ruleForPath("/x/cafe\xCC\x81", true, siblings, "/home/me")), "accent");
    EXPECT_TRUE(set.needsSiblingNames("cafe\xCC\x81"));
}

TEST(ClutterRuleSet, TheItemsOwnNameCountsAsASibling) {
    const ClutterRuleSet set({rule("self", "**/marker", RuleTarget::directory, "marker")});
    EXPECT_EQ(idOf(set.ruleForPath("/a/marker", true, names({"marker"}), "/home/me")), "self");
    // Sibling names are compared with case, so "Marker" does not satisfy a rule that asks for
    // "marker".
    EXPECT_EQ(idOf(set.ruleForPath("/a/marker", true, names({"Marker"}), "/home/me")), "-");
}

// needsSiblingNames sees only the item's own name, not its path, so it has to say yes whenever
// some rule with a sibling condition might accept that name. A wrong no would make such a rule
// miss its items, while an unneeded yes costs only the gathering of names.
TEST(ClutterRuleSet, NeedsSiblingNamesOnlyWhereASiblingRuleCouldMatch) {
    const ClutterRuleSet set({
        rule("modules", "**/node_modules", RuleTarget::directory, "package.json"),
        rule("plain", "**/build"),
        rule("wild", "**/*.egg-info", RuleTarget::directory, "setup.py"),
        rule("deep", "~/src/**", RuleTarget::directory, "Makefile"),
    });
    EXPECT_TRUE(set.needsSiblingNames("node_modules"));
    EXPECT_TRUE(set.needsSiblingNames("x.egg-info"));
    // "~/src/**" ends in any depth, so any name could meet it.
    EXPECT_TRUE(set.needsSiblingNames("build"));

    // Without the rule ending in "**" the answer can be narrow again: "build" matches only a rule
    // with no sibling condition, so its neighbours are not needed.
    const ClutterRuleSet narrow({rule("modules", "**/node_modules", RuleTarget::directory, "package.json"),
                                 rule("wild", "**/*.egg-info", RuleTarget::directory, "setup.py"),
                                 rule("plain", "**/build")});
    EXPECT_FALSE(narrow.needsSiblingNames("build"));
    EXPECT_FALSE(narrow.needsSiblingNames("src"));
    EXPECT_TRUE(narrow.needsSiblingNames("a.egg-info"));
}

// The two per-item questions read literally: every rule in file order, no index, no filter, no
// shortcut for ASCII names; siblings and names compared as canonical text.
const ClutterRule* everyRuleInOrder(const std::vector<ClutterRule>& rules, const std::string& path, bool isDirectory,
                                    const std::vector<std::string>& siblings, const std::string& home) {
    for (const ClutterRule& r : rules) {
        if ((r.target == RuleTarget::directory) != isDirectory) continue;
        if (r.requiresSibling && std::ranges::none_of(siblings, [&](const std::string& sibling) {
                return Tarnwick::text::canonicallyEqual(sibling, *r.requiresSibling);
            }))
            continue;
        const ClutterGlob glob = ClutterGlob::compile(r.pattern);
        // The prefix is compared byte by byte, while matches treats composed and decomposed
        // accents as equal. Spelling therefore counts at this step, and the step belongs to the
        // expected answer.
        if (const auto prefix = glob.literalPrefix(home); prefix && !path.starts_with(*prefix)) continue;
        if (glob.matches(Tarnwick::clutterPathComponents(path), Tarnwick::clutterPathComponents(home))) return &r;
    }
    return nullptr;
}

bool someSiblingRuleCouldMeet(const std::vector<ClutterRule>& rules, const std::string& name) {
    return std::ranges::any_of(rules, [&](const ClutterRule& r) {
        if (!r.requiresSibling) return false;
        const ClutterGlob glob = ClutterGlob::compile(r.pattern);
        // A last part that is home or any depth cannot be judged from a name, so it counts as a
        // possible match, and so does a pattern without parts. The test for no parts comes first
        // because back() on an empty list is undefined.
        return glob.pieces.empty() || glob.pieces.back().kind != ClutterGlob::Part::Kind::component ||
               glob.pieces.back().accepts(name);
    });
}

// The name index, its byte filter, the ASCII shortcut, the split by target and the order of the
// tests must never change an answer: names that share length and outer bytes with a key, composed
// and decomposed accents, a Kelvin sign whose canonical form is "K", and bytes that are not UTF-8.
TEST(ClutterRuleSet, PerItemAnswersAgreeWithAskingEveryRule) {
    // Wildcards, braces, "~" and "**" are mixed with literal names so that indexed and unindexed
    // rules occur in one set. "ta*et" accepts both "target" and "tarxet", though only the first is
    // also a literal key.
    const std::vector<std::string> parts{"**",  "~",          "h",           "*",          "a*",        "{a,b}",
                                         "target", "caf\xC3\xA9", "cafe\xCC\x81", "K",          "\xE2\x84\xAA", "b\xFF",
                                         "lib{,64}", "node_modules", "{.cache,x}", "*.o",        "ta*et"};
    // "tarxet" and "node-modules" have the length and the first and last bytes of a real key, so a
    // filter that looks at nothing else lets them through and the later comparison must refuse
    // them.
    const std::vector<std::string> words{"a",    "b",          "h",           "target",      "tarxet",       "tar",
                                         "caf\xC3\xA9", "cafe\xCC\x81", "K",           "\xE2\x84\xAA", "b\xFF", "lib",
                                         "lib64", "node_modules", "node-modules", ".cache",    "x",            "m.o"};
    const std::vector<std::string> homes{"/", "/h", "/h/a", "/caf\xC3\xA9"};
    uint32_t seed = 4242;
    const auto next = [&](size_t bound) {
        seed = seed * 1103515245 + 12345;
        return size_t((seed >> 16) % bound);
    };
    for (int round = 0; round < 2000; ++round) {
        std::vector<ClutterRule> rules;
        std::string described;
        // Each set has one to five rules with zero to three components. A pattern of length zero
        // is empty and matches only the root. About a third of the rules ask for a sibling.
        for (size_t k = 0, count = 1 + next(5); k < count; ++k) {
            std::string pattern;
            for (size_t j = 0, length = next(4); j < length; ++j) pattern += "/" + parts[next(parts.size())];
            std::optional<std::string> sibling;
            if (next(3) == 0) sibling = words[next(words.size())];
            described += pattern + (sibling ? " [" + *sibling + "]" : "") + "; ";
            // The numbered ids are unique within a round, so equal ids in the comparison below
            // mean the same rule and not just an equal pattern.
            rules.push_back(rule("r" + std::to_string(k), pattern,
                                 next(3) == 0 ? RuleTarget::file : RuleTarget::directory, sibling));
        }
        // One compiled set and one list of prefixes serve twenty items, the way a scan would use
        // them, so state carried from one item to the next would show up as a wrong answer.
        const ClutterRuleSet set(rules);
        const std::string& home = homes[next(homes.size())];
        const std::vector<std::string> homeComponents = ClutterRuleSet::homeComponents(home);
        const auto prefixes = set.literalPrefixes(home);
        for (int item = 0; item < 20; ++item) {
            // About half of the paths start at the home, when it is not "/", because random names
            // alone would seldom reach rules that begin with "~". Putting "/" in front would
            // instead double the first slash.
            std::string path = next(2) == 0 && home != "/" ? home : "";
            for (size_t j = 0, length = next(4); j < length; ++j) path += "/" + words[next(words.size())];
            if (path.empty()) path = "/";
            const std::string name(Tarnwick::clutterLastComponent(path));
            const bool isDirectory = next(2) == 0;
            std::vector<std::string> siblings;
            for (size_t j = 0, count = next(4); j < count; ++j) siblings.push_back(words[next(words.size())]);
            // The set receives canonical names, while the reference gets the raw ones and does its
            // own canonical comparison.
            ClutterRuleSet::NameSet siblingSet;
            for (const std::string& sibling : siblings) siblingSet.insert(ClutterRuleSet::canonicalName(sibling));

            // Both calls return pointers, possibly into different vectors, so the ids are compared
            // and not the addresses.
            ASSERT_EQ(idOf(set.firstMatchingRule(path, name, isDirectory, siblingSet, homeComponents, prefixes)),
                      idOf(everyRuleInOrder(set.rules(), path, isDirectory, siblings, home)))
                << described << "path " << path << (isDirectory ? " (folder)" : " (file)") << ", home " << home;
            // The answer must be exact in both directions here: a needless yes fails as well as a
            // wrong no.
            ASSERT_EQ(set.needsSiblingNames(name), someSiblingRuleCouldMeet(set.rules(), name))
                << described << "name " << name;
        }
    }
}

// A path is split in place only when it is ASCII and of usual depth; deeper paths and paths that
// need a canonical form take the general way, with the same answers.
TEST(ClutterRuleSet, DeepAndAccentedPathsMatchLikeShortOnes) {
    const std::vector<ClutterRule> rules{rule("accented", "**/caf\xC3\xA9/**/x"), rule("home", "~/**/d/x"),
                                         rule("anywhere", "**/y")};
    const ClutterRuleSet set(rules);
    const std::string home = "/h";
    const std::vector<std::string> homeComponents = ClutterRuleSet::homeComponents(home);
    const auto prefixes = set.literalPrefixes(home);
    // The first path has depth + 2 components, so 29 to 31 give 31 to 33 and 125 and 126 give 127
    // and 128. Trying neighbouring depths catches an error of one wherever the way of splitting
    // changes.
    for (const size_t depth : {0, 1, 29, 30, 31, 32, 125, 126, 200}) {
        std::string folders;
        for (size_t k = 0; k < depth; ++k) folders += "/d";
        for (const std::string& path :
             {"/h" + folders + "/x", "/h/cafe\xCC\x81" + folders + "/x", "/h" + folders + "/y", "/z" + folders + "/x"}) {
            const std::string name(Tarnwick::clutterLastComponent(path));
            EXPECT_EQ(idOf(set.firstMatchingRule(path, name, true, {}, homeComponents, prefixes)),
                      idOf(everyRuleInOrder(rules, path, true, {}, home)))
                << depth << " " << path.substr(0, 12);
        }
    }
}

// A default-constructed set must be usable as it is, with a null result for any path and no
// prefixes.
TEST(ClutterRuleSet, AnEmptyRuleSetMatchesNothing) {
    const ClutterRuleSet set;
    EXPECT_EQ(set.ruleForPath("/", true, {}, "/home/me"), nullptr);
    EXPECT_FALSE(set.needsSiblingNames("node_modules"));
    EXPECT_TRUE(set.literalPrefixes("/home/me").empty());
}

TEST(ClutterRuleSet, RulesAtTheHomeFolderMatchNothingWhenHomeIsRoot) {
    // "~" stands for nothing when the home is "/", so "/.cache" is not taken for a user's cache.
    // The empty pattern matches the root alone, and a trailing slash on the home makes no
    // difference.
    const ClutterRuleSet set({rule("home-cache", "~/.cache"), rule("root", "")});
    EXPECT_EQ(idOf(set.ruleForPath("/.cache", true, {}, "/")), "-");
    EXPECT_EQ(idOf(set.ruleForPath("/home/me/.cache", true, {}, "/home/me/")), "home-cache");
    EXPECT_EQ(idOf(set.ruleForPath("/", true, {}, "/home/me")), "root");
}

// Editing goes through setRules or changeRules so that the compiled form follows the rule list.
// The version reader is a separate member that neither call resets.
TEST(ClutterRuleSet, ChangingTheRulesRecompilesAndKeepsTheVersionReader) {
    ClutterRuleSet set({rule("a", "**/a")});
    set.runtimeVersion = [](const std::string&) { return std::optional(ClutterRuleSet::Version{42}); };
    set.setRules({rule("b", "**/b")});
    EXPECT_EQ(idOf(set.ruleForPath("/x/a", true, {}, "/h")), "-");
    EXPECT_EQ(idOf(set.ruleForPath("/x/b", true, {}, "/h")), "b");
    set.changeRules([](std::vector<ClutterRule>& rules) { rules.push_back(rule("c", "**/c")); });
    EXPECT_EQ(idOf(set.ruleForPath("/x/c", true, {}, "/h")), "c");
    // Counts "b" and "c": setRules replaced the list that held "a", while changeRules added to the
    // current one.
    EXPECT_EQ(set.compiled().patterns.size(), 2u);
    EXPECT_EQ(set.runtimeVersion("/any"), (ClutterRuleSet::Version{42}));
}

struct CautionCase {
    const char* path;
    std::optional<ClutterCaution> caution;
};

TEST(ClutterRuleSet, CautionsForSyncedFoldersAndInstalledTools) {
    // Only Dropbox is passed in. The path below Library/CloudStorage is expected to count as
    // synced without being listed.
    const SyncedFolders synced("/Users/me", {"/Users/me/Dropbox"});
    // A tool folder such as .vscode/extensions gets no caution itself; only what lies below it
    // does. The home-based folders apply to the given home alone, so the same path under another
    // user gives none.
    const std::vector<CautionCase> cases{
        {"/Users/me/src/app/node_modules", std::nullopt},
        {"/Users/me/Dropbox/app/node_modules", ClutterCaution::syncedFolder},
        {"/Users/me/Library/CloudStorage/Drive/x/node_modules", ClutterCaution::syncedFolder},
        {"/usr/local/lib/node_modules/tool/node_modules", ClutterCaution::installedTool},
        {"/Users/me/.vscode/extensions", std::nullopt},
        {"/Users/me/.vscode/extensions/ext/node_modules", ClutterCaution::installedTool},
        {"/Users/me/.local/share/pnpm/global/5/node_modules", ClutterCaution::installedTool},
        {"/Users/me/.volta/tools/image", ClutterCaution::installedTool},
        {"/Users/you/.volta/tools/image", std::nullopt},
        {"/Users/me/Dropbox/.vscode/extensions/x", ClutterCaution::syncedFolder},
    };
    for (const CautionCase& c : cases) EXPECT_EQ(ClutterRuleSet::caution(c.path, "/Users/me", synced), c.caution) << c.path;

    // A synced folder wins over a tool folder.
    const SyncedFolders syncedTools("/Users/me", {"/Users/me/.vscode"});
    EXPECT_EQ(ClutterRuleSet::caution("/Users/me/.vscode/extensions/x", "/Users/me", syncedTools),
              ClutterCaution::syncedFolder);
    // With "/" as home, tool folders are looked for directly below the root, without a doubled
    // slash in the way.
    EXPECT_EQ(ClutterRuleSet::caution("/.volta/x", "/", SyncedFolders("/", {})), ClutterCaution::installedTool);
}

struct VersionCase {
    const char* text;
    std::optional<ClutterRuleSet::Version> version;
};

TEST(ClutterRuleSet, ReadsVersionsFromNames) {
    // The first word made up of digits and dots and starting with a digit is the version: "v2 3.1"
    // skips "v2" and gives 3.1. Trailing zeros are dropped, so "17.0" equals "17" and "0.0" is an
    // empty version, which still differs from no version. Empty parts are skipped. The no-break
    // space literal is split in two because a hex escape would otherwise swallow the digit that
    // follows.
    const std::vector<VersionCase> cases{
        {"Runtime 17.2 (21C62)", ClutterRuleSet::Version{17, 2}},
        {"16.4.1", ClutterRuleSet::Version{16, 4, 1}},
        {"17.0", ClutterRuleSet::Version{17}},
        {"17", ClutterRuleSet::Version{17}},
        {"17.2 copy", ClutterRuleSet::Version{17, 2}},
        {"0", ClutterRuleSet::Version{}},
        {"0.0", ClutterRuleSet::Version{}},
        {"1..2", ClutterRuleSet::Version{1, 2}},
        {"1.2.", ClutterRuleSet::Version{1, 2}},
        {"007.10", ClutterRuleSet::Version{7, 10}},
        {"x17", std::nullopt},
        {"17a", std::nullopt},
        {".5", std::nullopt},
        {"beta", std::nullopt},
        {"", std::nullopt},
        {"v2 3.1", ClutterRuleSet::Version{3, 1}},
        {"tool\xC2\xA0" "4.2", ClutterRuleSet::Version{4, 2}},        // no-break space separates words
        {"tool\xE3\x80\x80" "5\t6", ClutterRuleSet::Version{5}},      // ideographic space
        {"99999999999999999999.3", ClutterRuleSet::Version{3}},       // a part too large is dropped
        {"1\xCC\x81.2", std::nullopt},                                // a combining mark is not a digit
    };
    for (const VersionCase& c : cases) EXPECT_EQ(ClutterRuleSet::versionFromName(c.text), c.version) << c.text;
}

// Parts compare as numbers, so 17.2 comes before 17.10, and a version that is the beginning of a
// longer one comes first.
TEST(ClutterRuleSet, VersionsOrderByComponentsThenLength) {
    using V = ClutterRuleSet::Version;
    EXPECT_LT((V{16, 4}), (V{17}));
    EXPECT_LT((V{17}), (V{17, 0, 1}));
    EXPECT_LT((V{17, 2}), (V{17, 10}));
    EXPECT_LT((V{}), (V{0, 1}));
}

// A scratch folder for one test, removed with its contents when the object goes out of scope.
// Paths taken from it must not be used after that.
class TemporaryFolder {
public:
    TemporaryFolder() {
        // The process id keeps test processes running at the same time apart, and the counter
        // keeps several folders within one process apart.
        path_ = std::filesystem::temp_directory_path() /
                ("clutter-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
        std::filesystem::create_directories(path_);
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        // Errors go into a variable that is not read, so a failed removal neither throws from the
        // destructor nor fails the test.
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }
    void write(const std::string& name, const std::string& bytes) const {
        // The name may contain folders, as in "binary/Info.plist". They are created first because
        // ofstream does not create them and would fail without a message.
        std::filesystem::create_directories((path_ / name).parent_path());
        std::ofstream(path_ / name, std::ios::binary) << bytes;
    }

private:
    // The static lives inside a function, which gives the class one shared number without a
    // separate definition outside it.
    static int& counter() {
        static int value = 0;
        return value;
    }
    std::filesystem::path path_;
};

// Surrounds the version with other value types, a comment and a DOCTYPE, so a reader has to step
// over them to reach the nested key. The version text is inserted as it is, which lets a caller
// pass character references.
std::string runtimePlist(const std::string& version) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Test//DTD PLIST 1.0//EN\" \"PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n<dict>\n"
           "  <key>CFBundleName</key><string>Runtime</string>\n"
           "  <key>Sizes</key><array><integer>1</integer><real>2.5</real><true/></array>\n"
           "  <key>MobileAssetProperties</key>\n  <dict>\n"
           "    <!-- the version the runtime reports -->\n"
           "    <key>SimulatorVersion</key>\n    <string>" + version + "</string>\n"
           "  </dict>\n</dict>\n</plist>\n";
}

TEST(ClutterRuleSet, ReadsASimulatorRuntimeVersionFromItsPropertyList) {
    TemporaryFolder folder;
    folder.write("Runtime.simruntime/Info.plist", runtimePlist("17.2"));
    EXPECT_EQ(ClutterRuleSet::simulatorRuntimeVersion((folder.path() / "Runtime.simruntime").string()),
              (ClutterRuleSet::Version{17, 2}));
    // Character 49 is "1" and hexadecimal 34 is "4", so the text decodes to "16.4". Both decimal
    // and hexadecimal references must be resolved before the version is read.
    folder.write("Entities/Info.plist", runtimePlist("&#49;6.&#x34;"));
    EXPECT_EQ(ClutterRuleSet::simulatorRuntimeVersion((folder.path() / "Entities").string()),
              (ClutterRuleSet::Version{16, 4}));
}

TEST(ClutterRuleSet, AnythingButAReadableXmlPropertyListGivesNoVersion) {
    TemporaryFolder folder;
    const auto versionIn = [&](const std::string& name) {
        return ClutterRuleSet::simulatorRuntimeVersion((folder.path() / name).string());
    };
    EXPECT_FALSE(versionIn("missing"));

    folder.write("binary/Info.plist", "bplist00\xD1\x01\x02");
    EXPECT_FALSE(versionIn("binary"));

    // The link points to a valid list with version 17.2, so the refusal can only come from the
    // link itself.
    folder.write("linked-target/Info.plist", runtimePlist("17.2"));
    std::filesystem::create_directories(folder.path() / "linked");
    std::filesystem::create_symlink(folder.path() / "linked-target/Info.plist", folder.path() / "linked/Info.plist");
    EXPECT_FALSE(versionIn("linked"));

    // Info.plist is itself a folder here, so it exists but cannot be read as a file.
    std::filesystem::create_directories(folder.path() / "folder/Info.plist");
    EXPECT_FALSE(versionIn("folder"));

    std::string huge = runtimePlist("17.2");
    // Spaces before the root element leave the XML well formed. The added mebibyte is the only
    // difference from the list that gives 17.2.
    huge.insert(huge.find("<plist"), std::string(1024 * 1024, ' '));
    folder.write("huge/Info.plist", huge);
    EXPECT_FALSE(versionIn("huge"));

    // The key is in the right place, but its value is a real and not a string, and it must not be
    // converted.
    folder.write("wrong-type/Info.plist", "<plist><dict><key>MobileAssetProperties</key><dict>"
                                          "<key>SimulatorVersion</key><real>17.2</real></dict></dict></plist>");
    EXPECT_FALSE(versionIn("wrong-type"));
    // Here the type is right but the key sits at the top level, outside MobileAssetProperties, so
    // it does not count.
    folder.write("no-key/Info.plist", "<plist><dict><key>SimulatorVersion</key><string>17.2</string></dict></plist>");
    EXPECT_FALSE(versionIn("no-key"));
    // The first 300 bytes end before the version string, with elements still open.
    folder.write("truncated/Info.plist", runtimePlist("17.2").substr(0, 300));
    EXPECT_FALSE(versionIn("truncated"));
    folder.write("no-number/Info.plist", runtimePlist("beta"));
    EXPECT_FALSE(versionIn("no-number"));
}

// Creates the resource folder in each case and the rule file only when bytes are given, so nullopt
// stands for a bundle that is found but lacks the file. The folder has to outlive the use of the
// bundle, because its destructor deletes the files.
std::optional<ResourceBundle> bundleHolding(const TemporaryFolder& folder, const std::optional<std::string>& bytes) {
    std::filesystem::create_directories(folder.path() / ResourceBundle::folderName);
    if (bytes) folder.write(std::string(ResourceBundle::folderName) + "/developer-clutter.json", *bytes);
    return ResourceBundle::find({folder.path().string()});
}

TEST(ClutterRuleSet, LoadingPassesOnTheFileOrDecodingError) {
    TemporaryFolder missing;
    const auto noFile = ClutterRuleSet::fromResource(bundleHolding(missing, std::nullopt));
    ASSERT_FALSE(noFile);
    EXPECT_EQ(noFile.error().errorNumber, ENOENT);
    // No bundle at all reports the same error number as a bundle without the file, so callers need
    // only one check.
    EXPECT_EQ(ClutterRuleSet::fromResource(std::nullopt).error().errorNumber, ENOENT);

    TemporaryFolder malformed;
    // The JSON is well formed but the id is a number, so the failure is one of decoding. Error
    // number 0 tells it apart from a file error.
    const auto bad = ClutterRuleSet::fromResource(bundleHolding(malformed, R"({"rules": [{"id": 1}]})"));
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().errorNumber, 0);
    EXPECT_TRUE(bad.error().decoding);

    TemporaryFolder empty;
    // An empty list is a valid file: it loads as a set that matches nothing and is not reported as
    // an error.
    const auto none = ClutterRuleSet::fromResource(bundleHolding(empty, R"({"rules": []})"));
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->rules().empty());
    EXPECT_FALSE(none->needsSiblingNames("node_modules"));
}

struct ShippedCase {
    const char* path;
    bool isDirectory;
    ClutterRuleSet::NameSet siblings;
    const char* rule;
};

TEST(ClutterRuleSet, EveryShippedRuleLoadsAndFindsWhatItDescribes) {
    // Called without an argument, it loads the shipped rules from the default place, so this test
    // needs the resource folder to be found.
    const auto set = ClutterRuleSet::fromResource();
    // Stops here on failure, since the lines below dereference the result.
    ASSERT_TRUE(set) << set.error().errorNumber;
    ASSERT_FALSE(set->rules().empty());
    const auto web = names({"package.json", "node_modules", ".next", ".parcel-cache"});
    // Rows with "-" are near misses that must stay unmatched: a project folder without its marker
    // file, a neighbour of a cache such as pypoetry/virtualenvs, a cache path outside the home, or
    // a file with a folder's name. The Gradle rules come in pairs, one for each spelling of the
    // build script, because a rule names a single sibling.
    const std::vector<ShippedCase> cases{
        {"/home/dev/src/web/node_modules", true, web, "node-modules"},
        {"/home/dev/src/web/node_modules", true, names({"node_modules"}), "-"},
        {"/home/dev/src/web/.next", true, web, "next-build"},
        {"/home/dev/src/web/.parcel-cache", true, web, "parcel-cache"},
        {"/home/dev/src/crate/target", true, names({"Cargo.toml", "src", "target"}), "rust-target"},
        {"/home/dev/src/java/target", true, names({"pom.xml", "target"}), "maven-target"},
        {"/home/dev/src/java/target", true, names({"target"}), "-"},
        {"/home/dev/src/app/build", true, names({"build.gradle", "build"}), "gradle-build"},
        {"/home/dev/src/app/build", true, names({"build.gradle.kts", "build"}), "gradle-build-kts"},
        {"/home/dev/src/app/build", true, names({"Makefile", "build"}), "-"},
        {"/home/dev/src/app/.gradle", true, names({"settings.gradle"}), "gradle-project-cache"},
        {"/home/dev/src/app/.gradle", true, names({"settings.gradle.kts"}), "gradle-project-cache-kts"},
        {"/home/dev/src/app/build/CMakeFiles", true, names({"CMakeCache.txt", "CMakeFiles"}), "cmake-files"},
        {"/home/dev/src/lib/pkg/__pycache__", true, {}, "python-bytecode"},
        {"/home/dev/src/lib/__pycache__", false, {}, "-"},
        {"/home/dev/src/lib/.tox", true, {}, "tox-environments"},
        {"/home/dev/src/lib/.mypy_cache", true, {}, "mypy-cache"},
        {"/home/dev/src/lib/.pytest_cache", true, {}, "pytest-cache"},
        {"/home/dev/src/lib/.ruff_cache", true, {}, "ruff-cache"},
        {"/home/dev/src/lib/.venv", true, {}, "python-venv"},
        {"/home/dev/src/hs/.stack-work", true, names({"stack.yaml"}), "haskell-stack-work"},
        {"/home/dev/src/hs/dist-newstyle", true, {}, "cabal-dist"},
        {"/home/dev/src/zig/.zig-cache", true, names({"build.zig"}), "zig-cache"},
        {"/home/dev/src/zig/zig-cache", true, names({"build.zig"}), "zig-cache"},
        {"/home/dev/src/ex/_build", true, names({"mix.exs"}), "elixir-build"},
        {"/home/dev/src/app/.dart_tool", true, names({"pubspec.yaml"}), "dart-tool"},
        {"/home/dev/src/infra/.terraform", true, {}, "terraform-providers"},
        {"/home/dev/.cache/pip", true, {}, "pip-cache"},
        {"/home/dev/.cache/pypoetry/artifacts", true, {}, "poetry-cache"},
        {"/home/dev/.cache/pypoetry/virtualenvs", true, {}, "-"},
        {"/home/dev/.npm/_cacache", true, {}, "npm-cache"},
        {"/home/dev/.cache/yarn", true, {}, "yarn-cache"},
        {"/home/dev/.bun/install/cache", true, {}, "bun-cache"},
        {"/home/dev/.nvm/.cache", true, {}, "nvm-cache"},
        {"/home/dev/.cache/node-gyp", true, {}, "node-gyp-cache"},
        {"/home/dev/.cache/ms-playwright", true, {}, "playwright-browsers"},
        {"/home/dev/.cache/Cypress", true, {}, "cypress-binaries"},
        {"/home/dev/.cache/go-build", true, {}, "go-build-cache"},
        {"/home/dev/go/pkg/mod", true, {}, "go-module-cache"},
        {"/home/dev/.cargo/registry", true, {}, "cargo-registry"},
        {"/home/dev/.cargo/git", true, {}, "cargo-git"},
        // Only pinned and dated toolchains: the channels a developer keeps up to date are in use.
        {"/home/dev/.rustup/toolchains/1.75.0-x86_64-unknown-linux-gnu", true, {}, "rustup-toolchains"},
        {"/home/dev/.rustup/toolchains/nightly-2024-01-15-x86_64-unknown-linux-gnu", true, {}, "rustup-toolchains"},
        {"/home/dev/.rustup/toolchains/stable-x86_64-unknown-linux-gnu", true, {}, "-"},
        {"/home/dev/.rustup/toolchains/nightly-x86_64-unknown-linux-gnu", true, {}, "-"},
        {"/home/dev/.cache/ccache", true, {}, "ccache"},
        {"/home/dev/.ccache", true, {}, "ccache-legacy"},
        {"/home/dev/.cache/sccache", true, {}, "sccache"},
        {"/home/dev/.cache/bazel", true, {}, "bazel-cache"},
        {"/home/dev/.gradle/caches", true, {}, "gradle-caches"},
        {"/home/dev/.gradle/wrapper/dists", true, {}, "gradle-wrapper-dists"},
        {"/home/dev/.gradle/daemon/8.5", true, {}, "gradle-daemon-logs"},
        {"/home/dev/.m2/repository", true, {}, "maven-repository"},
        {"/home/dev/.nuget/packages", true, {}, "nuget-packages"},
        {"/home/dev/.cache/composer", true, {}, "composer-cache"},
        {"/home/dev/.cache/pre-commit", true, {}, "pre-commit-cache"},
        {"/home/dev/.cache/JetBrains/IntelliJIdea2023.2", true, {}, "jetbrains-caches"},
        {"/home/dev/.config/Code/CachedData", true, {}, "vscode-caches"},
        {"/home/dev/.config/Code/User", true, {}, "-"},
        {"/home/dev/.pyenv/versions/3.11.4", true, {}, "pyenv-versions"},
        {"/home/dev/.rbenv/versions/3.2.2", true, {}, "rbenv-versions"},
        {"/home/dev/.ghcup/ghc/9.4.7", true, {}, "ghcup-ghc"},
        {"/home/dev/Android/Sdk/system-images", true, {}, "android-system-images"},
        {"/other/.cache/pip", true, {}, "-"},
        {"/home/dev/.cache/pip", false, {}, "-"},
    };
    const std::vector<std::string> home = ClutterRuleSet::homeComponents("/home/dev");
    const auto prefixes = set->literalPrefixes("/home/dev");
    std::set<std::string> found;
    for (const ShippedCase& c : cases) {
        const std::string name = std::filesystem::path(c.path).filename();
        const std::string id = idOf(set->firstMatchingRule(c.path, name, c.isDirectory, c.siblings, home, prefixes));
        EXPECT_EQ(id, c.rule) << c.path;
        // Records the id that was really returned, not the expected one, so a rule counts as shown
        // only if it won for some path.
        found.insert(id);
    }
    // Every row is shown one item it is meant for, so a mistyped pattern cannot go unnoticed.
    for (const ClutterRule& r : set->rules()) {
        // Adding a shipped rule therefore means adding a row above for which that rule is the
        // first to match.
        EXPECT_TRUE(found.contains(r.id)) << r.id << " has no case here";
        EXPECT_FALSE(r.name.empty() || r.explanation.empty()) << r.id;
    }
    // A rule without a literal last name must be anchored, or matching would try it for every item.
    for (size_t i : set->compiled().unindexed) EXPECT_TRUE(prefixes[i]) << set->rules()[i].id;
}

} // namespace
