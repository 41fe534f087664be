#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "Tarnwick/cloud/SyncedFolders.h"
#include "Tarnwick/rules/ClutterCaution.h"
#include "Tarnwick/rules/ClutterMatch.h"
#include "Tarnwick/model/ResourceBundle.h"
#include "Tarnwick/rules/ClutterCompiled.h"
#include "Tarnwick/rules/ClutterGlob.h"
#include "Tarnwick/rules/ClutterRule.h"
#include "Tarnwick/support/JsonError.h"
#include "Tarnwick/text/Utf8.h"

namespace Tarnwick {

class ScanTree;

// The developer-clutter rules with their compiled patterns. Answers which rule, if any, an item
// matches, and lists the matches in a finished scan tree. A plain value: any number of threads
// may read one at the same time.
class ClutterRuleSet {
public:
    using Part = ClutterGlob::Part;
    using Glob = ClutterGlob;
    using Compiled = ClutterCompiled;
    // Components most significant first, no trailing zero component; ordered by std::vector's
    // lexicographic order, the larger being newer.
    using Version = std::vector<int64_t>;
    using RuntimeVersionReader = std::function<std::optional<Version>(const std::string& folderPath)>;
    // A set of names held in canonical form (see canonicalName).
    using NameSet = std::unordered_set<std::string, ClutterCompiled::NameHash, std::equal_to<>>;

    // The decoded data file.
    struct File {
        std::vector<ClutterRule> rules;

        // Fails as a whole on malformed JSON, a missing or mistyped key, an unknown enumeration
        // text or a negative "keepNewest".
        static std::expected<File, JsonError> decode(std::string_view bytes);
    };

    // Why the data file could not be loaded: an errno value for a missing or unreadable file,
    // or the decoder's error.
    struct LoadError {
        int errorNumber = 0;
        std::optional<JsonError> decoding;

        bool operator==(const LoadError&) const = default;
    };

    // Home folders of globally installed tools and editor extensions, relative to the home folder.
    static constexpr std::array<std::string_view, 8> toolFolders{
        ".volta/",
        ".bun/install/global/",
        "Library/pnpm/global/",
        ".local/share/pnpm/global/",
        ".vscode/extensions/",
        ".vscode-insiders/extensions/",
        ".cursor/extensions/",
        ".windsurf/extensions/",
    };

    explicit ClutterRuleSet(std::vector<ClutterRule> rules = {});

    // Loads "developer-clutter.json" from the core library's resource bundle (or the given one).
    static std::expected<ClutterRuleSet, LoadError> fromResource();
    static std::expected<ClutterRuleSet, LoadError> fromResource(const std::optional<ResourceBundle>& bundle);

    const std::vector<ClutterRule>& rules() const { return rules_; }
    const Compiled& compiled() const { return compiled_; }
    // Replacing or changing the rules compiles them again; runtimeVersion stays as it was.
    void setRules(std::vector<ClutterRule> rules);
    template <typename Change>
    void changeRules(Change&& change) {
        std::forward<Change>(change)(rules_);
        compiled_ = Compiled(rules_);
    }

    // Reads the version of a simulator runtime folder; replaceable, for example by a fixed table.
    RuntimeVersionReader runtimeVersion;

    // The clutter in a finished tree, in walk order. A matched folder is reported once and not
    // entered, nor is a package; keep-newest rules withhold the newest versions per parent folder.
    // `home` is the user's home folder; `syncedPaths` are synced folders beyond the usual ones.
    std::vector<ClutterMatch> matches(const ScanTree& tree, std::string_view home,
                                      const std::vector<std::string>& syncedPaths) const;

    // The first rule in file order that the item matches, or nullptr. `name` is the last path
    // component; `siblingNames` holds every name of the parent folder in canonical form (it may
    // be empty when needsSiblingNames said no); `homeComponents` comes from homeComponents() and
    // `prefixes` from literalPrefixes(), both made once for many items.
    // Inline up to the answer for the most items: no rule can meet them.
    const ClutterRule* firstMatchingRule(std::string_view path, std::string_view name, bool isDirectory,
                                         const NameSet& siblingNames, std::span<const std::string> homeComponents,
                                         std::span<const std::optional<std::string>> prefixes) const {
        if (!compiled_.anyTargeting(isDirectory)) return nullptr;
        const std::vector<size_t>* named = compiled_.rulesForName(name);
        if (!named && compiled_.unindexedTargeting(isDirectory).empty()) return nullptr;
        return firstMatchAmong(named, path, isDirectory, siblingNames, homeComponents, prefixes);
    }

    // Whether a rule that could match an item of this name requires a sibling. Inline up to the
    // answer for most names: no rule requiring a sibling is named so, and none is unindexed.
    bool needsSiblingNames(std::string_view name) const {
        if (!compiled_.anyRequiresSibling) return false;
        if (compiled_.unindexedWithSibling.empty() && text::isAscii(name) && !compiled_.siblingLastNames.mayContain(name))
            return false;
        return needsSiblingNamesAmongRules(name);
    }

    // The first matching rule for one path, without a tree.
    const ClutterRule* ruleForPath(std::string_view path, bool isDirectory, const NameSet& siblingNames,
                                   std::string_view home) const;

    // The literal prefix of every rule's pattern, in rule order, for a normalised home path.
    std::vector<std::optional<std::string>> literalPrefixes(std::string_view home) const;

    // The components of the normalised home path, in canonical form, as firstMatchingRule takes them.
    static std::vector<std::string> homeComponents(std::string_view home);

    // The key under which a name goes into a NameSet or is looked up in the name index.
    static std::string canonicalName(std::string_view name);
    // The same without copying when the name is already canonical (ASCII); `storage` holds the
    // result otherwise.
    static std::string_view canonicalName(std::string_view name, std::string& storage);

    static std::vector<std::string> expandBraces(std::string_view component) { return Glob::expandBraces(component); }

    // The caution for a matched item's path, given the normalised home path.
    static std::optional<ClutterCaution> caution(std::string_view path, std::string_view home,
                                                 const SyncedFolders& synced);

    // The first whitespace-separated word made only of ASCII digits and "." (beginning with a
    // digit), read as a version; nothing when no word qualifies.
    static std::optional<Version> versionFromName(std::string_view text);

    // The "SimulatorVersion" of the "MobileAssetProperties" dictionary in the folder's
    // "Info.plist", read as an untrusted file; nothing when it cannot be read.
    static std::optional<Version> simulatorRuntimeVersion(const std::string& folderPath);

private:
    // needsSiblingNames for the names the inline tests cannot answer.
    bool needsSiblingNamesAmongRules(std::string_view name) const;
    // firstMatchingRule for the items that some rule could meet: `named` are the rules listed
    // under the item's name, if any.
    const ClutterRule* firstMatchAmong(const std::vector<size_t>* named, std::string_view path, bool isDirectory,
                                       const NameSet& siblingNames, std::span<const std::string> homeComponents,
                                       std::span<const std::optional<std::string>> prefixes) const;

    std::vector<ClutterRule> rules_;
    Compiled compiled_;
};

} // namespace Tarnwick
