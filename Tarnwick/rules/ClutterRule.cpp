/*
 * Converts clutter rules to and from JSON and compares them. Each enum has one table of its texts,
 * used for both writing and reading. Reading goes key by key through small helpers that return
 * either a value or an error; the first error ends it, gets the rule's id added where there is
 * one, and is returned in place of a rule. Writing leaves out absent optional fields, which
 * reading accepts as absent.
 */
#include "Tarnwick/rules/ClutterRule.h"

#include <array>
#include <utility>

#include "Tarnwick/support/JsonReading.h"
#include "Tarnwick/text/CanonicalText.h"

namespace Tarnwick {

namespace {

// One table serves both directions, so a text that is written can be read back. A new enum member
// needs a row here and a higher count.
template <typename Enum, size_t count>
using RawTable = std::array<std::pair<Enum, std::string_view>, count>;

constexpr RawTable<ClutterLabel, 2> labelValues{{{ClutterLabel::safeToRebuild, "safeToRebuild"},
                                                 {ClutterLabel::reviewFirst, "reviewFirst"}}};
constexpr RawTable<RuleTarget, 2> targetValues{{{RuleTarget::directory, "directory"}, {RuleTarget::file, "file"}}};
constexpr RawTable<VersionSource, 2> sourceValues{{{VersionSource::name, "name"},
                                                   {VersionSource::simulatorRuntimeInfo, "simulatorRuntimeInfo"}}};

// A value without a row gives empty text. The views point at string literals, so they stay valid
// after the call.
template <typename Enum, size_t count>
std::string_view rawOf(const RawTable<Enum, count>& table, Enum value) {
    for (const auto& [member, raw] : table)
        if (member == value) return raw;
    return {};
}

// The text must be equal byte for byte: "file" is accepted, "File" is refused.
template <typename Enum, size_t count>
std::expected<Enum, JsonError> enumFrom(const RawTable<Enum, count>& table, std::string_view typeName,
                                        const std::string& raw) {
    for (const auto& [member, text] : table)
        if (text == raw) return member;
    return std::unexpected(
        JsonError::dataCorrupted("Cannot initialize " + std::string(typeName) + " from invalid String value " + raw));
}

// The type name serves only the error text and has no effect on which values are accepted.
template <typename Enum, size_t count>
std::expected<Enum, JsonError> readEnum(const nlohmann::json& object, std::string_view key,
                                        const RawTable<Enum, count>& table, std::string_view typeName) {
    auto raw = json::readString(object, key);
    if (!raw) return std::unexpected(raw.error());
    return enumFrom(table, typeName, *raw);
}

// The member under `key`, or nothing when it is absent or null.
const nlohmann::json* optionalMember(const nlohmann::json& object, std::string_view key) {
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) return nullptr;
    return &*found;
}

// Two layers keep three outcomes apart: an error, a success without a value for an absent or null
// key, and a success with text.
std::expected<std::optional<std::string>, JsonError> readOptionalString(const nlohmann::json& object,
                                                                        std::string_view key) {
    if (!optionalMember(object, key)) return std::nullopt;
    auto text = json::readString(object, key);
    if (!text) return std::unexpected(text.error());
    return std::optional<std::string>(std::move(*text));
}

std::expected<std::optional<int64_t>, JsonError> readKeepNewest(const nlohmann::json& object) {
    if (!optionalMember(object, "keepNewest")) return std::nullopt;
    auto count = json::readInteger<int64_t>(object, "keepNewest");
    if (!count) return std::unexpected(count.error());
    // Zero passes and is kept as a value, distinct from an absent key; -1 is refused.
    if (*count < 0)
        return std::unexpected(JsonError::dataCorrupted("keepNewest must be 0 or more, found " +
                                                        std::to_string(*count)));
    return std::optional<int64_t>(*count);
}

std::expected<std::optional<VersionSource>, JsonError> readVersionFrom(const nlohmann::json& object) {
    if (!optionalMember(object, "versionFrom")) return std::nullopt;
    auto source = readEnum(object, "versionFrom", sourceValues, "VersionSource");
    if (!source) return std::unexpected(source.error());
    return std::optional<VersionSource>(*source);
}

bool sameText(const std::optional<std::string>& a, const std::optional<std::string>& b) {
    // With at least one side absent, the two are equal only if both are. The test must come first,
    // because the comparison below reads both values.
    if (!a || !b) return a.has_value() == b.has_value();
    return text::canonicallyEqual(*a, *b);
}

// Names the rule in an error, so that a fault in a long data file can be found.
JsonError inRule(const nlohmann::json& object, JsonError error) {
    // The id may itself be the missing or mistyped key, so it is checked before get, which would
    // throw on another type. The error then goes back unchanged.
    const auto id = object.find("id");
    if (id != object.end() && id->is_string()) error.description += " (rule \"" + id->get<std::string>() + "\")";
    return error;
}

} // namespace

std::string_view rawValue(ClutterLabel label) { return rawOf(labelValues, label); }
std::string_view rawValue(RuleTarget target) { return rawOf(targetValues, target); }
std::string_view rawValue(VersionSource source) { return rawOf(sourceValues, source); }

// Patterns are compared as text, not by what they match: a//b and a/b compile to the same parts,
// yet rules with them differ.
bool ClutterRule::operator==(const ClutterRule& other) const {
    return text::canonicallyEqual(id, other.id) && text::canonicallyEqual(name, other.name) &&
           target == other.target && text::canonicallyEqual(pattern, other.pattern) &&
           sameText(requiresSibling, other.requiresSibling) && keepNewest == other.keepNewest &&
           versionFrom == other.versionFrom && label == other.label &&
           text::canonicallyEqual(explanation, other.explanation);
}

// An ordered object keeps keys in the order they are added, so the order of these lines is the
// order in the output.
nlohmann::ordered_json ClutterRule::toJson() const {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    object["id"] = id;
    object["name"] = name;
    object["target"] = rawValue(target);
    object["pattern"] = pattern;
    if (requiresSibling) object["requiresSibling"] = *requiresSibling;
    if (keepNewest) object["keepNewest"] = *keepNewest;
    if (versionFrom) object["versionFrom"] = rawValue(*versionFrom);
    object["label"] = rawValue(label);
    object["explanation"] = explanation;
    return object;
}

std::expected<ClutterRule, JsonError> ClutterRule::fromJson(const nlohmann::json& value) {
    // Returned without inRule, since a value that is no object has no id to add.
    if (!value.is_object())
        return std::unexpected(JsonError::typeMismatch("Expected to decode an object but found another type."));
    ClutterRule rule;
    // Takes the error by value, so the failed result it came from is left as it was.
    auto fail = [&](JsonError error) { return std::unexpected(inRule(value, std::move(error))); };

    // The order of the reads decides which error is reported when several keys are wrong: with a
    // bad "target" and a bad "label", only "target" is named.
    auto id = json::readString(value, "id");
    if (!id) return fail(id.error());
    auto name = json::readString(value, "name");
    if (!name) return fail(name.error());
    auto target = readEnum(value, "target", targetValues, "RuleTarget");
    if (!target) return fail(target.error());
    auto pattern = json::readString(value, "pattern");
    if (!pattern) return fail(pattern.error());
    auto sibling = readOptionalString(value, "requiresSibling");
    if (!sibling) return fail(sibling.error());
    auto keepNewest = readKeepNewest(value);
    if (!keepNewest) return fail(keepNewest.error());
    auto versionFrom = readVersionFrom(value);
    if (!versionFrom) return fail(versionFrom.error());
    auto label = readEnum(value, "label", labelValues, "ClutterLabel");
    if (!label) return fail(label.error());
    auto explanation = json::readString(value, "explanation");
    if (!explanation) return fail(explanation.error());

    // Fields are filled only after all reads have succeeded, so each result below is known to hold
    // a value and its text can be moved out.
    rule.id = std::move(*id);
    rule.name = std::move(*name);
    rule.target = *target;
    rule.pattern = std::move(*pattern);
    rule.requiresSibling = std::move(*sibling);
    // The star removes only the error layer; what is copied is still an optional and may be empty.
    rule.keepNewest = *keepNewest;
    rule.versionFrom = *versionFrom;
    rule.label = *label;
    rule.explanation = std::move(*explanation);
    return rule;
}

} // namespace Tarnwick
