/*
 * Checks which nodes of a scanned tree a rule set reports, in what order and with what caution.
 * Each test lists entries, turns them into a ScanTree with treeOf, runs ClutterRuleSet::matches
 * with a home folder and a list of synced folders, and usually compares the result as lines of
 * text from describe. Expected lists are order-sensitive, so they also pin down the order of the
 * walk. Near the end, random trees and rules are matched a second time by a plain reference walk,
 * and both answers must agree.
 */
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Tarnwick/model/ScanTree.h"
#include "Tarnwick/model/ScanTreeBuilder.h"
#include "Tarnwick/rules/ClutterRuleSet.h"

using namespace Tarnwick;

namespace {

// One node to be created by treeOf, which looks up the parent by path and throws if it has not
// been added yet.
struct Entry {
    std::string path; // below the root; parents come first
    NodeFlags flags;
    uint64_t bytes = 0;
};

Entry dir(std::string path) { return {std::move(path), NodeFlags::directory}; }
Entry file(std::string path, uint64_t bytes = 1) { return {std::move(path), {}, bytes}; }
Entry link(std::string path) { return {std::move(path), NodeFlags::symlink}; }
// A package is a directory as well, so both flags are set; the rules for packages depend on seeing
// the two together.
Entry package(std::string path) { return {std::move(path), NodeFlags{NodeFlags::directory, NodeFlags::package}}; }

// Node 0 is the root, stored under the empty path. Siblings are added in the order listed, which
// the expected walk orders rely on. A path listed twice makes two nodes, and later children go
// under the newer one.
ScanTree treeOf(const std::string& root, const std::vector<Entry>& entries, NodeFlags rootFlags = {}) {
    ScanTreeBuilder builder(root, 1, 1, {});
    if (!rootFlags.isEmpty()) builder.mark(0, rootFlags);
    std::map<std::string, int32_t> nodes{{"", 0}};
    for (const Entry& entry : entries) {
        const size_t slash = entry.path.rfind('/');
        const std::string parent = slash == std::string::npos ? "" : entry.path.substr(0, slash);
        ScanTreeBuilder::NodeAttributes attributes;
        attributes.flags = entry.flags;
        attributes.logical = entry.bytes;
        // Kept different from the logical size so that a test can tell the two apart.
        attributes.allocated = entry.bytes * 4096;
        attributes.device = 1;
        attributes.inode = nodes.size() + 1;
        // For an entry directly below the root, slash is npos and npos + 1 wraps to 0, so the
        // whole path becomes the name.
        nodes[entry.path] = builder.newNode(nodes.at(parent), entry.path.substr(slash + 1), attributes);
    }
    return ScanTree(builder);
}

// The name repeats the id, and the label, count, version source and sibling keep their defaults
// unless a helper below sets them.
ClutterRule rule(std::string id, std::string pattern, RuleTarget target = RuleTarget::directory) {
    ClutterRule r;
    r.id = std::move(id);
    r.name = r.id;
    r.pattern = std::move(pattern);
    r.target = target;
    r.explanation = "Test rule.";
    return r;
}

// Works on a copy and returns it, so calls can be nested around rule(). Without a source the tests
// expect versions to be read from names.
ClutterRule keepNewest(ClutterRule r, int64_t count, std::optional<VersionSource> source = std::nullopt) {
    r.keepNewest = count;
    r.versionFrom = source;
    return r;
}

ClutterRule withSibling(ClutterRule r, std::string sibling) {
    r.requiresSibling = std::move(sibling);
    return r;
}

// "rule-id path" for every match, paths below the root.
std::vector<std::string> describe(const ScanTree& tree, const std::vector<ClutterMatch>& matches) {
    std::vector<std::string> out;
    // A root of "/" already ends in a slash; adding another would cut one character too many from
    // each path.
    const std::string root = tree.rootPath() == "/" ? "/" : tree.rootPath() + "/";
    for (const ClutterMatch& match : matches) {
        const std::string path = tree.fullPath(match.node);
        // The root's own path is shorter than the prefix with its slash, so substr would throw; it
        // gets a fixed label instead.
        out.push_back(match.rule.id + " " + (match.node == 0 ? "<root>" : path.substr(root.size())));
    }
    return out;
}

using Lines = std::vector<std::string>;

// Folders still to be visited form a stack: c is taken first, and its subfolder d comes before b.
// The file y.map fits the "maps" rule but is not reported, because it lies inside a node_modules
// folder that already matched.
TEST(ClutterTreeMatching, FindsClutterInWalkOrderWithoutEnteringMatches) {
    const ClutterRuleSet set({rule("modules", "**/node_modules"), rule("maps", "**/node_modules/**/*.map", RuleTarget::file),
                              rule("logs", "**/*.log", RuleTarget::file)});
    const ScanTree tree = treeOf("/src", {
        dir("a"), dir("b"), file("top.log"), dir("c"),
        dir("a/node_modules"), dir("a/node_modules/x"), file("a/node_modules/x/y.map"), file("a/app.log"),
        dir("b/node_modules"), file("b/inner.log"),
        dir("c/d"), dir("c/d/node_modules"),
    });
    // The root's children first in stored order, then its subfolders from the last to the first.
    EXPECT_EQ(describe(tree, set.matches(tree, "/home/me", {})),
              (Lines{"logs top.log", "modules c/d/node_modules", "modules b/node_modules", "logs b/inner.log",
                     "modules a/node_modules", "logs a/app.log"}));
}

TEST(ClutterTreeMatching, AMatchCarriesTheNodeRuleAndSize) {
    const ClutterRuleSet set({rule("modules", "**/node_modules")});
    const ScanTree tree = treeOf("/src", {dir("node_modules"), file("node_modules/a", 3), file("node_modules/b", 4)});
    const std::vector<ClutterMatch> found = set.matches(tree, "/home/me", {});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].node, *tree.nodeAtPath("/src/node_modules"));
    EXPECT_EQ(found[0].rule, set.rules()[0]);
    // A folder's size is the total of what it holds: 3 + 4 = 7 bytes, and 7 * 4096 allocated.
    EXPECT_EQ(found[0].size, (SizePair{7, 7 * 4096}));
    EXPECT_FALSE(found[0].caution);
}

// The root is tested before the walk and, when it matches, nothing below it is visited. Its
// keepNewest of 1 would hold back a lone version among children, but it does not hold back the
// root.
TEST(ClutterTreeMatching, AMatchingRootIsTheOnlyMatch) {
    const ClutterRuleSet set({keepNewest(rule("versions", "**/17.2"), 1), rule("modules", "**/node_modules")});
    const ScanTree tree = treeOf("/opt/17.2", {dir("node_modules"), dir("17.0")});
    const std::vector<ClutterMatch> found = set.matches(tree, "/home/me", {});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].node, 0);
    EXPECT_EQ(found[0].rule.id, "versions");

    const ClutterRuleSet everything({rule("root", "/")});
    EXPECT_EQ(describe(tree, everything.matches(treeOf("/", {dir("x")}), "/home/me", {})), (Lines{"root <root>"}));
}

TEST(ClutterTreeMatching, PackagesAreMatchedOnlyAsFoldersAndNeverEntered) {
    const ClutterRuleSet set({rule("modules", "**/node_modules"), rule("apps", "**/*.app"),
                              rule("any-file", "**/*.bundle", RuleTarget::file)});
    // Plug.bundle is a directory, so the file rule passes it by, and the node_modules inside
    // either package stays unseen.
    const ScanTree tree = treeOf("/src", {package("Tool.app"), dir("Tool.app/node_modules"), package("Plug.bundle"),
                                          dir("Plug.bundle/node_modules")});
    EXPECT_EQ(describe(tree, set.matches(tree, "/home/me", {})), (Lines{"apps Tool.app"}));

    // A root that is itself a package is not entered either.
    const ScanTree packagedRoot = treeOf("/src/Plug.bundle", {dir("node_modules")}, NodeFlags::package);
    EXPECT_TRUE(set.matches(packagedRoot, "/home/me", {}).empty());
}

// The link is refused for both targets although its name fits, and the special entry is refused by
// a file rule that names it.
TEST(ClutterTreeMatching, SymbolicLinksAndSpecialFilesAreNeverMatched) {
    const ClutterRuleSet set({rule("modules-file", "**/node_modules", RuleTarget::file),
                              rule("modules", "**/node_modules"), rule("fifo", "**/pipe", RuleTarget::file)});
    const ScanTree tree = treeOf("/src", {link("node_modules"), {"pipe", NodeFlags::special}, file("x")});
    EXPECT_TRUE(set.matches(tree, "/home/me", {}).empty());
}

TEST(ClutterTreeMatching, KeepNewestWithholdsTheNewestVersionsAndUnreadableOnes) {
    // The names cover a tie ("17.2" and "17.2 copy" both read as 17.2), a name with no version
    // ("beta") and a number that sorts wrongly as text ("9").
    const std::vector<Entry> runtimes{dir("rt"), dir("rt/16.4"), dir("rt/17.0"), dir("rt/17.2"), dir("rt/17.2 copy"),
                                      dir("rt/beta"), dir("rt/9")};
    const ScanTree tree = treeOf("/sim", runtimes);
    const auto found = [&](int64_t keep) {
        return describe(tree, ClutterRuleSet({keepNewest(rule("rt", "/sim/rt/*"), keep)}).matches(tree, "/h", {}));
    };
    // Equal versions use up one place together: keeping one holds back both 17.2 folders, and
    // keeping two adds 17.0. The 9 is offered because it compares as a number, below 16.4. "beta"
    // is held back even with a count of 0, since its version cannot be read.
    EXPECT_EQ(found(1), (Lines{"rt rt/16.4", "rt rt/17.0", "rt rt/9"}));
    EXPECT_EQ(found(2), (Lines{"rt rt/16.4", "rt rt/9"}));
    EXPECT_EQ(found(0), (Lines{"rt rt/16.4", "rt rt/17.0", "rt rt/17.2", "rt rt/17.2 copy", "rt rt/9"}));
    EXPECT_EQ(found(10), Lines{});
    // Without keepNewest every match stays, versions or not.
    EXPECT_EQ(describe(tree, ClutterRuleSet({rule("rt", "/sim/rt/*")}).matches(tree, "/h", {})).size(), 6u);
}

// Version 1.5 stays in b although 2.0 exists in a, because each rt folder keeps its own newest.
// One shared group would have offered 1.5 as well.
TEST(ClutterTreeMatching, KeepNewestComparesEachParentFolderSeparately) {
    const ClutterRuleSet set({keepNewest(rule("rt", "**/rt/*"), 1)});
    const ScanTree tree = treeOf("/x", {dir("a"), dir("a/rt"), dir("a/rt/1.0"), dir("a/rt/2.0"), dir("b"), dir("b/rt"),
                                        dir("b/rt/1.5"), dir("b/rt/0.9")});
    EXPECT_EQ(describe(tree, set.matches(tree, "/h", {})), (Lines{"rt b/rt/0.9", "rt a/rt/1.0"}));
}

TEST(ClutterTreeMatching, RulesSharingAnIdShareKeepNewestGroups) {
    // The first match found decides the count: here the "keep two" rule, whose match comes first.
    const ClutterRuleSet set({keepNewest(rule("tools", "/x/tool *"), 2), keepNewest(rule("tools", "/x/*"), 0)});
    const ScanTree tree = treeOf("/x", {dir("tool 1"), dir("3"), dir("2"), dir("tool 0.5")});
    // All four folders form one group under the id "tools". Keeping two holds back 3 and 2, which
    // leaves 1 and 0.5.
    EXPECT_EQ(describe(tree, set.matches(tree, "/h", {})), (Lines{"tools tool 1", "tools tool 0.5"}));

    // With different ids there are two groups: "a" has just two versions and keeps both, while "b"
    // keeps none and offers 3 and 2.
    const ClutterRuleSet other({keepNewest(rule("a", "/x/tool *"), 2), keepNewest(rule("b", "/x/*"), 0)});
    EXPECT_EQ(describe(tree, other.matches(tree, "/h", {})), (Lines{"b 3", "b 2"}));
}

TEST(ClutterTreeMatching, SimulatorRuntimeVersionsComeFromTheReaderWithExactBytePaths) {
    ClutterRuleSet set({keepNewest(rule("runtimes", "/r/*.simruntime"), 1, VersionSource::simulatorRuntimeInfo)});
    std::vector<std::string> asked;
    // Stands in for reading version information from disk and records each path it is asked about.
    set.runtimeVersion = [&](const std::string& path) -> std::optional<ClutterRuleSet::Version> {
        asked.push_back(path);
        if (path == "/r/a.simruntime") return ClutterRuleSet::Version{17};
        // The invalid byte must arrive unchanged. If it were repaired on the way, this comparison
        // would fail, the version would be unknown and the folder would be held back.
        if (path == "/r/\xFF.simruntime") return ClutterRuleSet::Version{16, 4};
        return std::nullopt;
    };
    const ScanTree tree = treeOf("/r", {dir("a.simruntime"), dir("\xFF.simruntime"), dir("c.simruntime")});
    // Of 17 and 16.4 the newer is kept, and the runtime without a version is held back too.
    EXPECT_EQ(describe(tree, set.matches(tree, "/h", {})), (Lines{"runtimes \xFF.simruntime"}));
    EXPECT_EQ(asked.size(), 3u);
}

// Cargo.toml in other/sub does not count for other/target, as it lies one level down. An entry
// does count among its own siblings, so "marker" satisfies a rule that asks for "marker".
TEST(ClutterTreeMatching, SiblingMarkersMustBeInTheSameFolder) {
    const ClutterRuleSet set({withSibling(rule("rust", "**/target"), "Cargo.toml"),
                              withSibling(rule("self", "**/marker"), "marker")});
    const ScanTree tree = treeOf("/p", {dir("crate"), file("crate/Cargo.toml"), dir("crate/target"), dir("other"),
                                        dir("other/target"), dir("other/sub"), file("other/sub/Cargo.toml"),
                                        dir("marker")});
    EXPECT_EQ(describe(tree, set.matches(tree, "/h", {})), (Lines{"self marker", "rust crate/target"}));
}

TEST(ClutterTreeMatching, CautionsForSyncedFoldersAndInstalledTools) {
    const ClutterRuleSet set({rule("modules", "**/node_modules"), rule("ext", "~/.vscode/extensions")});
    const ScanTree tree = treeOf("/home/me", {
        dir(".vscode"), dir(".vscode/extensions"),
        dir("Dropbox"), dir("Dropbox/app"), dir("Dropbox/app/node_modules"),
        dir("src"), dir("src/node_modules"),
    });
    // The home path has a trailing slash here, which must not stop "~" from matching.
    const std::vector<ClutterMatch> found = set.matches(tree, "/home/me/", {"/home/me/Dropbox"});
    std::map<std::string, std::optional<ClutterCaution>> cautions;
    // Keyed by path, so this check does not depend on the walk order.
    for (const ClutterMatch& match : found) cautions[tree.fullPath(match.node)] = match.caution;
    EXPECT_EQ(cautions, (std::map<std::string, std::optional<ClutterCaution>>{
                            {"/home/me/.vscode/extensions", std::nullopt},
                            {"/home/me/Dropbox/app/node_modules", ClutterCaution::syncedFolder},
                            {"/home/me/src/node_modules", std::nullopt},
                        }));

    // The scan starts inside the tool folder, so the caution has to come from the full path and
    // not from the part below the root. It also turns the effective label into reviewFirst.
    const ScanTree tools = treeOf("/home/me/.vscode", {dir("extensions"), dir("extensions/x"),
                                                       dir("extensions/x/node_modules")});
    const ClutterRuleSet modules({rule("modules", "**/node_modules")});
    const auto inTools = modules.matches(tools, "/home/me", {});
    ASSERT_EQ(inTools.size(), 1u);
    EXPECT_EQ(inTools[0].caution, ClutterCaution::installedTool);
    EXPECT_EQ(inTools[0].effectiveLabel(), ClutterLabel::reviewFirst);
    // A synced folder wins over a tool folder.
    EXPECT_EQ(modules.matches(tools, "/home/me", {"/home/me/.vscode"})[0].caution, ClutterCaution::syncedFolder);
}

// With "/" as home, "~/.cache/pip" would mean "/.cache/pip" and match in this tree, so such a home
// must disable home rules. Paths are normalised first: "/.//" counts as "/" and "/home/./me/" as
// "/home/me".
TEST(ClutterTreeMatching, HomeRulesNeedARealHomeFolder) {
    const ClutterRuleSet set({rule("pip", "~/.cache/pip")});
    const ScanTree tree = treeOf("/", {dir(".cache"), dir(".cache/pip")});
    EXPECT_TRUE(set.matches(tree, "/", {}).empty());
    EXPECT_EQ(describe(tree, set.matches(tree, "/.//", {})), Lines{});
    const ScanTree home = treeOf("/home/me", {dir(".cache"), dir(".cache/pip")});
    EXPECT_EQ(describe(home, set.matches(home, "/home/./me/", {})), (Lines{"pip .cache/pip"}));
}

// The trailing "**" also stands for no components at all, so Caches itself matches and its child x
// is not reported separately.
TEST(ClutterTreeMatching, AFolderItselfMatchesATrailingAnyDepthPattern) {
    const ClutterRuleSet set({rule("caches", "~/Library/Caches/**")});
    const ScanTree tree = treeOf("/Users/me", {dir("Library"), dir("Library/Caches"), dir("Library/Caches/x")});
    EXPECT_EQ(describe(tree, set.matches(tree, "/Users/me", {})), (Lines{"caches Library/Caches"}));
}

TEST(ClutterTreeMatching, NamesMatchAsRepairedAndCanonicalText) {
    // The patterns use composed accents and the replacement character, while the tree below holds
    // decomposed accents and a raw invalid byte. Both sides must compare equal as text, for
    // sibling names too, while the reported paths keep their original bytes.
    const ClutterRuleSet set({rule("accent", "**/caf\xC3\xA9"), rule("repaired", "/t/bad\xEF\xBF\xBD/node_modules"),
                              withSibling(rule("sib", "**/out"), "r\xC3\xA9sum\xC3\xA9")});
    const ScanTree tree = treeOf("/t", {dir("cafe\xCC\x81"), dir("bad\xFF"), dir("bad\xFF/node_modules"), dir("d"),
                                        file("d/re\xCC\x81sume\xCC\x81"), dir("d/out")});
    EXPECT_EQ(describe(tree, set.matches(tree, "/h", {})),
              (Lines{"accent cafe\xCC\x81", "sib d/out", "repaired bad\xFF/node_modules"}));
}

// The walk read literally: every rule in file order, with every sibling name, no index and no prefixes.
std::vector<ClutterMatch> askingEveryRule(const ClutterRuleSet& set, const ScanTree& tree, const std::string& home) {
    const std::vector<std::string> homeComponents = clutterPathComponents(home);
    // Returns the first rule in file order that fits, or null. Patterns are compiled afresh on
    // each call, which is slow but uses nothing the set has prepared.
    const auto firstRule = [&](const std::string& path, bool isDirectory,
                               const std::vector<std::string>& siblings) -> const ClutterRule* {
        for (const ClutterRule& r : set.rules()) {
            if ((r.target == RuleTarget::directory) != isDirectory) continue;
            if (r.requiresSibling && std::ranges::find(siblings, *r.requiresSibling) == siblings.end()) continue;
            if (ClutterGlob::compile(r.pattern).matches(clutterPathComponents(path), homeComponents)) return &r;
        }
        return nullptr;
    };
    // The root has no known siblings, so a rule that requires one cannot match it.
    if (const ClutterRule* r = firstRule(tree.rootPath(), true, {})) return {ClutterMatch{0, *r, tree.size(0), {}}};
    std::vector<ClutterMatch> found;
    // The last folder pushed is visited first. The result is compared in order, so this has to
    // follow the same sequence as the real walk.
    std::vector<std::pair<int32_t, std::string>> stack{{0, tree.rootPath()}};
    while (!stack.empty()) {
        // Copies the entry, because pop_back destroys the original.
        const auto [node, path] = stack.back();
        stack.pop_back();
        const std::string folder = path.ends_with('/') ? path : path + "/";
        std::vector<std::string> siblings;
        // All names are gathered before any child is tested, links and packages included, since a
        // marker may be stored after the entry that needs it.
        for (const int32_t child : tree.childIDs(node)) siblings.push_back(tree.name(child));
        for (const int32_t child : tree.childIDs(node)) {
            const NodeFlags flags = tree.flags(child);
            const bool isDirectory = flags.contains(NodeFlags::directory);
            if (!isDirectory && flags.intersects(NodeFlags{NodeFlags::symlink, NodeFlags::special})) continue;
            const std::string childPath = folder + tree.name(child);
            // A match is not pushed, so nothing beneath it is looked at. The caution stays empty
            // because this walk does not work it out.
            if (const ClutterRule* r = firstRule(childPath, isDirectory, siblings))
                found.push_back({child, *r, tree.size(child), {}});
            else if (isDirectory && !flags.contains(NodeFlags::package))
                stack.push_back({child, childPath});
        }
    }
    return found;
}

// The name index, the literal prefixes (a trailing "**" included) and gathering sibling names only
// when needed must never change the answer.
TEST(ClutterTreeMatching, TheWalksShortcutsGiveTheSameMatchesAsAskingEveryRule) {
    // Pieces for random patterns: any-depth and single wildcards, and braces with an empty choice,
    // so "lib{,64}" fits both lib and lib64.
    const std::vector<std::string> parts{"**", "~", "a", "b", "*", "a*", "{a,b}", "*b", "h", "{,a}", "lib{,64}", "x"};
    // A small set makes hits and near misses frequent: "ab" fits both "a*" and "*b", while "ba"
    // fits neither.
    const std::vector<std::string> names{"a", "b", "ab", "h", "ba", "lib64", "x", "lib"};
    // Used for both root and home, so a scan may start above, at or below the home folder.
    const std::vector<std::string> places{"/", "/h", "/h/a"};
    uint32_t seed = 777;
    const auto next = [&](size_t bound) {
        seed = seed * 1103515245 + 12345;
        return size_t((seed >> 16) % bound);
    };
    for (int round = 0; round < 3000; ++round) {
        std::vector<ClutterRule> rules;
        std::string described;
        // One to four rules, each with zero to four pattern components. The count is drawn once in
        // the loop header; drawing it in the condition would change the limit on every pass.
        for (size_t k = 0, count = 1 + next(4); k < count; ++k) {
            std::string pattern;
            for (size_t j = 0, length = next(5); j < length; ++j) pattern += "/" + parts[next(parts.size())];
            ClutterRule r = rule("r" + std::to_string(k), pattern, next(3) == 0 ? RuleTarget::file : RuleTarget::directory);
            if (next(3) == 0) r = withSibling(r, names[next(names.size())]);
            // Collects the rules as text, so that a failing round shows what it was matching.
            described += pattern + (r.requiresSibling ? " [" + *r.requiresSibling + "]" : "") + "; ";
            rules.push_back(std::move(r));
        }
        std::vector<Entry> entries;
        std::vector<std::string> folders{""};
        for (size_t k = 0, count = next(25); k < count; ++k) {
            const std::string& parent = folders[next(folders.size())];
            // parent refers into folders, and push_back may move that storage, so the path is
            // built before anything is added.
            const std::string path = (parent.empty() ? "" : parent + "/") + names[next(names.size())];
            switch (next(6)) {
            // Half of the draws give plain folders, and just these join the list of possible
            // parents.
            case 0: case 1: case 2: entries.push_back(dir(path)); folders.push_back(path); break;
            case 3: entries.push_back(package(path)); break;
            case 4: entries.push_back(link(path)); break;
            default: entries.push_back(file(path)); break;
            }
        }
        const std::string& root = places[next(places.size())];
        const std::string& home = places[next(places.size())];
        const ScanTree tree = treeOf(root, entries);
        const ClutterRuleSet set(rules);
        std::vector<ClutterMatch> walked = set.matches(tree, home, {});
        // The reference leaves cautions empty, so they are cleared here before whole matches are
        // compared.
        for (ClutterMatch& match : walked) match.caution.reset();
        const std::vector<ClutterMatch> expected = askingEveryRule(set, tree, home);
        // The text form comes first because it reads well on failure; the next check compares the
        // matches themselves.
        ASSERT_EQ(describe(tree, walked), describe(tree, expected)) << described << "root " << root << ", home " << home;
        ASSERT_EQ(walked, expected);
    }
}

// A default-constructed set is usable as it is and gives an empty result.
TEST(ClutterTreeMatching, AnEmptyRuleSetFindsNothing) {
    const ScanTree tree = treeOf("/src", {dir("node_modules")});
    EXPECT_TRUE(ClutterRuleSet().matches(tree, "/home/me", {}).empty());
}

} // namespace
