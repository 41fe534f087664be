#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Tarnwick/cloud/SyncedFolders.h"
#include "Tarnwick/rules/ClutterMatch.h"
#include "Tarnwick/rules/ClutterRuleSet.h"

namespace Tarnwick {

class ScanTree;

// One run of ClutterRuleSet::matches over a finished tree: a depth-first walk of the folders that
// asks the rule set only about children that some rule could match, then the keep-newest pass.
// Reads the tree and the rule set only; each run has its own state.
class ClutterTreeMatcher {
public:
    ClutterTreeMatcher(const ClutterRuleSet& rules, const ScanTree& tree, std::string_view home,
                       const std::vector<std::string>& syncedPaths);

    std::vector<ClutterMatch> run();

private:
    struct Folder {
        int32_t node;
        std::string path; // text, without a trailing "/" unless it is "/"
    };
    struct VersionedKey {
        int32_t parent;
        std::string ruleID; // canonical form
        bool operator==(const VersionedKey&) const = default;
    };
    struct VersionedKeyHash {
        size_t operator()(const VersionedKey& key) const;
    };

    std::optional<ClutterMatch> matchRoot() const;
    void walkFolder(const Folder& folder, std::vector<Folder>& stack);
    bool someUnindexedRuleApplies(std::string_view folderPath) const;
    ClutterMatch makeMatch(int32_t node, const ClutterRule& rule, std::string_view path) const;
    std::optional<ClutterRuleSet::Version> versionOf(const ClutterMatch& match) const;
    std::vector<bool> withdrawnByKeepNewest() const;

    const ClutterRuleSet& rules_;
    const ScanTree& tree_;
    std::string home_;
    SyncedFolders synced_;
    std::vector<std::string> homeComponents_;
    std::vector<std::optional<std::string>> prefixes_;
    std::vector<ClutterMatch> matches_;
    // Positions in matches_ of the keep-newest matches, per parent folder and rule id.
    std::unordered_map<VersionedKey, std::vector<size_t>, VersionedKeyHash> versioned_;
};

} // namespace Tarnwick
