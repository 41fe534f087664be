/*
 * Lists the clutter in a finished scan tree. The root is tested first: a match there, or a root
 * that is a package, ends the run. Otherwise folders come off an explicit stack, and their
 * children are skipped, recorded as matches or pushed for later. Matches gather in matches_, while
 * versioned_ remembers the positions of those under keep-newest rules; after the walk these groups
 * are ranked by version and the withheld matches left out. One object serves one run, because the
 * result is moved out of matches_.
 */
#include "Tarnwick/rules/ClutterTreeMatcher.h"

#include <algorithm>
#include <functional>

#include "Tarnwick/model/ScanTree.h"
#include "Tarnwick/scan/base/PathNormalization.h"
#include "Tarnwick/text/Utf8.h"

namespace Tarnwick {

namespace {

// Names are bytes; rules compare text. Valid UTF-8 is used as it stands, anything else repaired.
std::string_view textOf(std::string_view bytes, std::string& storage) {
    // The result may point into storage, so a caller that reuses storage must be done with the
    // previous view.
    if (text::isAscii(bytes) || text::isValidUtf8(bytes)) return bytes;
    storage = text::repairedUtf8(bytes);
    return storage;
}

} // namespace

std::vector<ClutterMatch> ClutterRuleSet::matches(const ScanTree& tree, std::string_view home,
                                                  const std::vector<std::string>& syncedPaths) const {
    return ClutterTreeMatcher(*this, tree, home, syncedPaths).run();
}

// Parent and rule together form the key, so the same rule keeps its newest versions separately in
// every folder.
size_t ClutterTreeMatcher::VersionedKeyHash::operator()(const VersionedKey& key) const {
    return std::hash<std::string>{}(key.ruleID) * 31 + std::hash<int32_t>{}(key.parent);
}

// The synced folders, home components and prefixes are all built from home_, which must therefore
// stay declared before them.
ClutterTreeMatcher::ClutterTreeMatcher(const ClutterRuleSet& rules, const ScanTree& tree, std::string_view home,
                                       const std::vector<std::string>& syncedPaths)
    : rules_(rules),
      tree_(tree),
      home_(normalizedPath(home)),
      synced_(home_, syncedPaths),
      homeComponents_(ClutterRuleSet::homeComponents(home_)),
      prefixes_(rules.literalPrefixes(home_)) {}

std::vector<ClutterMatch> ClutterTreeMatcher::run() {
    // A matched root is returned alone and does not enter versioned_, so the keep-newest pass does
    // not touch it.
    if (std::optional<ClutterMatch> root = matchRoot()) return {std::move(*root)};
    if (tree_.flags(0).contains(NodeFlags::package)) return {};

    std::string rootStorage;
    std::vector<Folder> stack{{0, std::string(textOf(tree_.rootPath(), rootStorage))}};
    while (!stack.empty()) {
        // The folder is moved out before the call because walkFolder pushes onto the same stack,
        // which may move its elements.
        const Folder folder = std::move(stack.back());
        stack.pop_back();
        walkFolder(folder, stack);
    }

    // Must come before the loop below, which moves the matches out; this pass still reads their
    // rules and nodes.
    const std::vector<bool> withdrawn = withdrawnByKeepNewest();
    std::vector<ClutterMatch> result;
    result.reserve(matches_.size());
    for (size_t i = 0; i < matches_.size(); ++i)
        if (!withdrawn[i]) result.push_back(std::move(matches_[i]));
    return result;
}

// The sibling set is empty here, so a rule that requires a sibling cannot match the root.
std::optional<ClutterMatch> ClutterTreeMatcher::matchRoot() const {
    std::string storage;
    const std::string_view rootPath = textOf(tree_.rootPath(), storage);
    const ClutterRule* rule = rules_.firstMatchingRule(rootPath, clutterLastComponent(rootPath), true, {}, homeComponents_,
                                                       prefixes_);
    if (!rule) return std::nullopt;
    return makeMatch(0, *rule, rootPath);
}

void ClutterTreeMatcher::walkFolder(const Folder& folder, std::vector<Folder>& stack) {
    std::string folderPath = folder.path;
    if (!folderPath.ends_with('/')) folderPath += '/';
    // Worked out once per folder. When false, only children whose name is in the index can match,
    // and the others need no rule test.
    const bool unindexedApplies = someUnindexedRuleApplies(folderPath);
    const ClutterCompiled& compiled = rules_.compiled();
    ClutterRuleSet::NameSet siblings;
    bool siblingsGathered = false;
    std::string nameStorage, childPath;

    for (const int32_t child : tree_.childIDs(folder.node)) {
        const NodeFlags flags = tree_.flags(child);
        const bool isDirectory = flags.contains(NodeFlags::directory);
        // Links and special files are passed over unless the node is also flagged as a directory.
        if (!isDirectory && flags.intersects(NodeFlags{NodeFlags::symlink, NodeFlags::special})) continue;
        const std::string_view name = textOf(tree_.rawName(child), nameStorage);
        const bool candidate = unindexedApplies || compiled.rulesForName(name) != nullptr;
        const bool walk = isDirectory && !flags.contains(NodeFlags::package);
        if (!candidate && !walk) continue;
        childPath.assign(folderPath).append(name);
        if (candidate) {
            // Names are gathered at most once per folder, and only when a candidate needs them,
            // since this goes over all children again.
            if (!siblingsGathered && rules_.needsSiblingNames(name)) {
                // A buffer of its own is needed here: name may point into nameStorage, which this
                // loop would otherwise overwrite.
                std::string storage;
                for (const int32_t sibling : tree_.childIDs(folder.node))
                    siblings.insert(ClutterRuleSet::canonicalName(textOf(tree_.rawName(sibling), storage)));
                siblingsGathered = true;
            }
            if (const ClutterRule* rule = rules_.firstMatchingRule(childPath, name, isDirectory, siblings,
                                                                   homeComponents_, prefixes_)) {
                // The position is taken before the push below, so it is the index the new match is
                // about to get.
                if (rule->keepNewest)
                    versioned_[{folder.node, ClutterRuleSet::canonicalName(rule->id)}].push_back(matches_.size());
                matches_.push_back(makeMatch(child, *rule, childPath));
                continue; // a matched item's contents are never walked
            }
        }
        if (walk) stack.push_back({child, childPath});
    }
}

// Every literal prefix ends with "/", so a child's path begins with one exactly when its folder's does.
bool ClutterTreeMatcher::someUnindexedRuleApplies(std::string_view folderPath) const {
    // The target is not looked at, so this may say yes for a rule that fits no child;
    // firstMatchingRule then turns it down. A rule without a prefix applies in every folder.
    return std::ranges::any_of(rules_.compiled().unindexed, [&](size_t rule) {
        return !prefixes_[rule] || folderPath.starts_with(*prefixes_[rule]);
    });
}

ClutterMatch ClutterTreeMatcher::makeMatch(int32_t node, const ClutterRule& rule, std::string_view path) const {
    return ClutterMatch{node, rule, tree_.size(node), ClutterRuleSet::caution(path, home_, synced_)};
}

// Calling an empty runtimeVersion would throw, so it counts as no version and the match is
// withheld.
std::optional<ClutterRuleSet::Version> ClutterTreeMatcher::versionOf(const ClutterMatch& match) const {
    if (match.rule.versionFrom == VersionSource::simulatorRuntimeInfo) {
        // The file is read from the disk, so the path keeps the names' exact bytes.
        if (!rules_.runtimeVersion) return std::nullopt;
        return rules_.runtimeVersion(tree_.fullPath(match.node));
    }
    return ClutterRuleSet::versionFromName(tree_.name(match.node));
}

// Within each group, the matches carrying one of the newest versions and those without a version.
std::vector<bool> ClutterTreeMatcher::withdrawnByKeepNewest() const {
    std::vector<bool> withdrawn(matches_.size(), false);
    for (const auto& [key, positions] : versioned_) {
        // The group's first match decides; a count below 0 cannot come from the data file and keeps nothing back.
        const int64_t keep = std::max<int64_t>(0, matches_[positions.front()].rule.keepNewest.value_or(0));
        std::vector<std::optional<ClutterRuleSet::Version>> versions;
        versions.reserve(positions.size());
        // Keeps versions parallel to positions, which the last loop relies on.
        for (const size_t position : positions) versions.push_back(versionOf(matches_[position]));

        std::vector<ClutterRuleSet::Version> distinct;
        for (const auto& version : versions)
            if (version) distinct.push_back(*version);
        // With keep 1 and the versions 17.2, 17.2, 16.4 and none, the list shrinks to {17.2}. Both
        // 17.2 matches and the one without a version are withheld, and only 16.4 is reported.
        std::ranges::sort(distinct, std::greater<>());
        // Removes only neighbouring duplicates, so it depends on the sort above.
        distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
        // The minimum stops resize from growing the list: keep 3 with two versions would add an
        // empty version, which equals that of the name "0".
        distinct.resize(static_cast<size_t>(std::min<int64_t>(keep, int64_t(distinct.size()))));

        for (size_t i = 0; i < positions.size(); ++i)
            if (!versions[i] || std::ranges::find(distinct, *versions[i]) != distinct.end())
                withdrawn[positions[i]] = true;
    }
    return withdrawn;
}

} // namespace Tarnwick
