/*
 * Loads the clutter rules from JSON, keeps them beside their compiled form, and answers which rule
 * a path matches first. A query merges the rules indexed under the item's name with the unindexed
 * ones in file order, puts them through cheap tests, and only then splits the path and runs the
 * patterns. The home components and literal prefixes are made beforehand and passed in; the
 * prefixes are tied to rule positions, so they must be made again when the rules change. The
 * remaining functions read versions out of names or a runtime folder's property list, and decide
 * which caution a matched path carries.
 */
#include "Tarnwick/rules/ClutterRuleSet.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <limits>

#include <nlohmann/json.hpp>

#include "Tarnwick/platform/RegularFileReader.h"
#include "Tarnwick/rules/PropertyList.h"
#include "Tarnwick/scan/base/PathNormalization.h"
#include "Tarnwick/support/JsonReading.h"
#include "Tarnwick/text/CanonicalText.h"
#include "Tarnwick/text/Utf8.h"

namespace Tarnwick {

namespace {

constexpr size_t maxPropertyListBytes = 1024 * 1024;

// Walks two ascending lists of rule indices as one ascending list.
class MergedIndices {
public:
    // Only views are kept, so both lists must outlive this object and stay unchanged while it is
    // used.
    MergedIndices(std::span<const size_t> a, std::span<const size_t> b) : a_(a), b_(b) {}

    std::optional<size_t> next() {
        // On a tie the entry of a comes first and the equal one of b next, so an index in both
        // lists is returned twice: {1, 4} and {2, 4, 7} give 1, 2, 4, 4, 7.
        if (i_ < a_.size() && (j_ >= b_.size() || a_[i_] <= b_[j_])) return a_[i_++];
        if (j_ < b_.size()) return b_[j_++];
        return std::nullopt;
    }

private:
    std::span<const size_t> a_, b_;
    size_t i_ = 0, j_ = 0;
};

std::vector<std::string> canonicalPathComponents(std::string_view path) {
    std::vector<std::string> components = clutterPathComponents(path);
    for (std::string& component : components)
        if (!text::isAscii(component)) component = text::canonicalForm(component);
    return components;
}

// An item's path split at "/" once, its components in canonical form. An ASCII path of usual depth
// is its own canonical form and is only looked at in place; any other is copied.
class SplitPath {
public:
    explicit SplitPath(std::string_view path) {
        // A path of more than 32 components makes splitInPlace stop part-way with inPlace_ still
        // false; matches() then uses the copies and ignores the views already filled. The views
        // point into the path's bytes, which must outlive this object.
        if (!text::isAscii(path) || !splitInPlace(path)) copies_ = canonicalPathComponents(path);
    }

    bool matches(const ClutterGlob& glob, std::span<const std::string> homeComponents) const {
        if (!inPlace_) return glob.matchesCanonical(copies_, homeComponents);
        return glob.matchesCanonical(std::span<const std::string_view>(views_.data(), count_), homeComponents);
    }

private:
    bool splitInPlace(std::string_view path) {
        size_t start = 0;
        while (start <= path.size()) {
            // A missing "/" is clamped to the end of the path, which closes the last component.
            // Empty pieces are passed over, so "/a//b/" gives "a" and "b".
            const size_t slash = std::min(path.find('/', start), path.size());
            if (slash > start) {
                if (count_ == views_.size()) return false;
                views_[count_++] = path.substr(start, slash - start);
            }
            start = slash + 1;
        }
        inPlace_ = true;
        return true;
    }

    std::array<std::string_view, 32> views_;
    size_t count_ = 0;
    bool inPlace_ = false;
    std::vector<std::string> copies_;
};

// Whether the path's bytes begin with the prefix. Most paths differ from a folder prefix where the
// prefix ends in "/", so that byte is compared before the rest.
bool beginsWithFolder(std::string_view path, std::string_view prefix) {
    // The size test also keeps the index in the next line inside the path. An empty prefix skips
    // that line and matches every path.
    if (prefix.size() > path.size()) return false;
    if (!prefix.empty() && path[prefix.size() - 1] != prefix.back()) return false;
    return path.starts_with(prefix);
}

// True when the last piece does not stand for one component, or there is no piece at all; the
// item's name alone then cannot rule the pattern out.
bool endsWithLooseLastPart(const ClutterGlob& glob) {
    return glob.pieces.empty() || glob.pieces.back().kind != ClutterGlob::Part::Kind::component;
}

// Byte length of a White_Space character at `at`, or 0.
size_t whitespaceLength(std::string_view text, size_t at) {
    // Positions past the end read as 0, which none of the tests accept, so a character cut off at
    // the end of the text counts as no white space.
    const auto byte = [&](size_t i) { return i < text.size() ? static_cast<uint8_t>(text[i]) : uint8_t(0); };
    const uint8_t lead = byte(at);
    if ((lead >= 0x09 && lead <= 0x0D) || lead == 0x20) return 1;
    // U+0085 and U+00A0.
    if (lead == 0xC2 && (byte(at + 1) == 0x85 || byte(at + 1) == 0xA0)) return 2;
    if (lead == 0xE1 && byte(at + 1) == 0x9A && byte(at + 2) == 0x80) return 3; // U+1680
    if (lead == 0xE2 && byte(at + 1) == 0x80) {
        const uint8_t last = byte(at + 2);
        // U+2000 to U+200A, U+2028, U+2029 and U+202F.
        if ((last >= 0x80 && last <= 0x8A) || last == 0xA8 || last == 0xA9 || last == 0xAF) return 3;
    }
    if (lead == 0xE2 && byte(at + 1) == 0x81 && byte(at + 2) == 0x9F) return 3; // U+205F
    if (lead == 0xE3 && byte(at + 1) == 0x80 && byte(at + 2) == 0x80) return 3; // U+3000
    return 0;
}

std::vector<std::string_view> words(std::string_view text) {
    std::vector<std::string_view> result;
    size_t start = 0, at = 0;
    while (at < text.size()) {
        const size_t space = whitespaceLength(text, at);
        if (space == 0) {
            // Stepping by single bytes cannot find white space inside a longer UTF-8 character,
            // because continuation bytes (0x80 to 0xBF) are none of the lead bytes tested.
            ++at;
            continue;
        }
        // Leading or repeated white space leaves at equal to start, so no empty word is added. The
        // words are views into the text.
        if (at > start) result.push_back(text.substr(start, at - start));
        at += space;
        start = at;
    }
    if (at > start) result.push_back(text.substr(start, at - start));
    return result;
}

bool isVersionWord(std::string_view word) {
    return !word.empty() && word.front() >= '0' && word.front() <= '9' &&
           std::ranges::all_of(word, [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
}

// Splits at "." and drops trailing zeros, so "17.0" and "17" both become {17} and compare as
// equal, while "17.0.1" stays {17, 0, 1}. "0" becomes the empty version, which sorts below every
// other.
ClutterRuleSet::Version versionOfWord(std::string_view word) {
    ClutterRuleSet::Version version;
    size_t start = 0;
    while (start <= word.size()) {
        size_t dot = word.find('.', start);
        if (dot == std::string_view::npos) dot = word.size();
        const std::string_view part = word.substr(start, dot - start);
        int64_t number = 0;
        if (!part.empty()) {
            const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), number);
            if (error == std::errc() && end == part.data() + part.size()) version.push_back(number);
        }
        start = dot + 1;
    }
    while (!version.empty() && version.back() == 0) version.pop_back();
    return version;
}

} // namespace

// Members are built in the order of their declaration, so rules_ must stay declared before
// compiled_: the parameter has been moved from by then, and the compiled form is made from the
// member.
ClutterRuleSet::ClutterRuleSet(std::vector<ClutterRule> rules)
    : runtimeVersion(&ClutterRuleSet::simulatorRuntimeVersion), rules_(std::move(rules)), compiled_(rules_) {}

std::expected<ClutterRuleSet::File, JsonError> ClutterRuleSet::File::decode(std::string_view bytes) {
    // The last argument turns exceptions off; malformed input gives a discarded value instead,
    // which the next line tests.
    const nlohmann::json document = nlohmann::json::parse(bytes, nullptr, false);
    if (document.is_discarded()) return std::unexpected(JsonError::dataCorrupted("The given data was not valid JSON."));
    auto rules = json::member(document, "rules");
    if (!rules) return std::unexpected(rules.error());
    if (!(*rules)->is_array())
        return std::unexpected(JsonError::typeMismatch("Expected to decode an array but found another type."));
    File file;
    for (const nlohmann::json& object : **rules) {
        auto rule = ClutterRule::fromJson(object);
        if (!rule) return std::unexpected(rule.error());
        file.rules.push_back(std::move(*rule));
    }
    return file;
}

std::expected<ClutterRuleSet, ClutterRuleSet::LoadError> ClutterRuleSet::fromResource() {
    return fromResource(coreResourceBundle());
}

std::expected<ClutterRuleSet, ClutterRuleSet::LoadError>
ClutterRuleSet::fromResource(const std::optional<ResourceBundle>& bundle) {
    // A missing bundle is reported in the same way as a missing file.
    if (!bundle) return std::unexpected(LoadError{ENOENT, std::nullopt});
    auto bytes = bundle->read("developer-clutter", "json");
    if (!bytes) return std::unexpected(LoadError{bytes.error(), std::nullopt});
    auto file = File::decode(*bytes);
    // Error number 0 marks a failure of decoding rather than of reading.
    if (!file) return std::unexpected(LoadError{0, file.error()});
    return ClutterRuleSet(std::move(file->rules));
}

// Pointers returned by earlier matches point into rules_, and earlier prefix lists are indexed by
// its positions, so neither may be used after this call.
void ClutterRuleSet::setRules(std::vector<ClutterRule> rules) {
    rules_ = std::move(rules);
    compiled_ = Compiled(rules_);
}

// The merged candidates come in ascending order, so the first one to pass every test is the first
// match in file order: with named rules {5} and unindexed rules {2, 9}, the order is 2, 5, 9. The
// result points into rules_.
const ClutterRule* ClutterRuleSet::firstMatchAmong(const std::vector<size_t>* named, std::string_view path,
                                                   bool isDirectory, const NameSet& siblingNames,
                                                   std::span<const std::string> homeComponents,
                                                   std::span<const std::optional<std::string>> prefixes) const {
    // Unindexed rules of the other target could never pass the first test, so they are not tried.
    MergedIndices candidates(named ? std::span<const size_t>(*named) : std::span<const size_t>(),
                             compiled_.unindexedTargeting(isDirectory));
    // All tests must hold, so their order changes nothing; the cheapest come first.
    const auto nextPassingCheapTests = [&]() -> std::optional<size_t> {
        while (const std::optional<size_t> candidate = candidates.next()) {
            const size_t i = *candidate;
            // The unindexed rules were already chosen by target; this test is for the named ones,
            // whose lookup takes only the name.
            if (compiled_.targetsDirectory[i] != isDirectory) continue;
            // The prefix is only a shortcut. A rule without one, or beyond the end of the given
            // list, goes on to be decided by its pattern.
            if (i < prefixes.size() && prefixes[i] && !beginsWithFolder(path, *prefixes[i])) continue;
            // An empty set fails every rule that requires a sibling, so the names must be gathered
            // beforehand whenever needsSiblingNames says yes.
            if (const std::optional<std::string>& sibling = compiled_.canonicalSibling[i])
                if (siblingNames.empty() || !siblingNames.contains(*sibling)) continue;
            return i;
        }
        return std::nullopt;
    };
    std::optional<size_t> candidate = nextPassingCheapTests();
    if (!candidate) return nullptr;
    // Split once, and only for an item that got this far.
    const SplitPath components(path);
    for (; candidate; candidate = nextPassingCheapTests())
        if (components.matches(compiled_.patterns[*candidate], homeComponents)) return &rules_[*candidate];
    return nullptr;
}

// Judges by name alone, without target or prefix, so a yes may turn out to be needless. That costs
// only the gathering of names, whereas a wrong no would lose a match.
bool ClutterRuleSet::needsSiblingNamesAmongRules(std::string_view name) const {
    if (const std::vector<size_t>* named = compiled_.rulesForName(name))
        for (size_t i : *named)
            if (compiled_.requiredSibling[i]) return true;
    if (compiled_.unindexedWithSibling.empty()) return false;
    std::string storage;
    const std::string_view canonical = canonicalName(name, storage);
    for (size_t i : compiled_.unindexedWithSibling) {
        const ClutterGlob& glob = compiled_.patterns[i];
        // The order matters: the first test also covers an empty piece list, on which back() must
        // not be called.
        if (endsWithLooseLastPart(glob) || glob.pieces.back().acceptsCanonical(canonical)) return true;
    }
    return false;
}

// Prepares the home components and all prefixes anew on every call. For many paths, make them once
// and call firstMatchingRule.
const ClutterRule* ClutterRuleSet::ruleForPath(std::string_view path, bool isDirectory, const NameSet& siblingNames,
                                               std::string_view home) const {
    const std::string normalizedHome = normalizedPath(home);
    const std::vector<std::string> components = homeComponents(normalizedHome);
    const std::vector<std::optional<std::string>> prefixes = literalPrefixes(normalizedHome);
    std::string name(clutterLastComponent(path));
    return firstMatchingRule(path, name, isDirectory, siblingNames, components, prefixes);
}

// Entry i belongs to rule i, so a pattern without a prefix still takes up an empty entry.
std::vector<std::optional<std::string>> ClutterRuleSet::literalPrefixes(std::string_view home) const {
    std::vector<std::optional<std::string>> prefixes;
    prefixes.reserve(compiled_.patterns.size());
    for (const ClutterGlob& glob : compiled_.patterns) prefixes.push_back(glob.literalPrefix(home));
    return prefixes;
}

std::vector<std::string> ClutterRuleSet::homeComponents(std::string_view home) {
    return canonicalPathComponents(normalizedPath(home));
}

std::string ClutterRuleSet::canonicalName(std::string_view name) { return text::canonicalForm(name); }

// The result points into either name or storage, so both must stay alive, and reusing storage for
// another name invalidates the earlier view.
std::string_view ClutterRuleSet::canonicalName(std::string_view name, std::string& storage) {
    if (text::isAscii(name)) return name;
    storage = text::canonicalForm(name);
    return storage;
}

// The first test that holds decides, so a synced path is reported as syncedFolder even when it
// also lies in a tool folder.
std::optional<ClutterCaution> ClutterRuleSet::caution(std::string_view path, std::string_view home,
                                                      const SyncedFolders& synced) {
    if (synced.contains(path)) return ClutterCaution::syncedFolder;
    if (path.find("/lib/node_modules/") != std::string_view::npos) return ClutterCaution::installedTool;
    std::string folder(home);
    if (!folder.ends_with('/')) folder += '/';
    // One buffer serves all tools and is cut back to the home part each time: for "/Users/a" it
    // holds "/Users/a/.volta/", then "/Users/a/.bun/install/global/", and so on.
    const size_t homeLength = folder.size();
    for (std::string_view tool : toolFolders) {
        folder.resize(homeLength);
        folder += tool;
        if (text::hasCanonicalPrefix(path, folder)) return ClutterCaution::installedTool;
    }
    return std::nullopt;
}

// "iOS 17.2 beta 3" gives {17, 2}: "iOS" does not qualify, and the search stops at the first word
// that does. "v18" is passed over because it begins with a letter.
std::optional<ClutterRuleSet::Version> ClutterRuleSet::versionFromName(std::string_view text) {
    for (std::string_view word : words(text))
        if (isVersionWord(word)) return versionOfWord(word);
    return std::nullopt;
}

// Every failure gives no version, and the keep-newest pass withholds a match without one, so a
// runtime whose version cannot be read is not reported under such a rule.
std::optional<ClutterRuleSet::Version> ClutterRuleSet::simulatorRuntimeVersion(const std::string& folderPath) {
    std::string infoPath = folderPath;
    if (!infoPath.ends_with('/')) infoPath += '/';
    infoPath += "Info.plist";
    const auto bytes = readRegularFile(infoPath, maxPropertyListBytes);
    if (!bytes) return std::nullopt;
    const std::optional<PropertyList> list = PropertyList::parseXml(*bytes);
    if (!list) return std::nullopt;
    const PropertyList* properties = list->value("MobileAssetProperties");
    if (!properties || properties->kind != PropertyList::Kind::dictionary) return std::nullopt;
    const PropertyList* version = properties->value("SimulatorVersion");
    // The parser keeps no text for numbers, dates or data, so only a string can carry the version.
    if (!version || version->kind != PropertyList::Kind::string) return std::nullopt;
    return versionFromName(version->text);
}

} // namespace Tarnwick
