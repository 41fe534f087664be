#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "Tarnwick/support/JsonError.h"

namespace Tarnwick {

// The advice shown with a match.
enum class ClutterLabel : uint8_t {
    safeToRebuild, // the tool recreates the items when needed
    reviewFirst,   // the user should look before removing
};

// Whether a rule matches folders (packages included) or everything else.
enum class RuleTarget : uint8_t { directory, file };

// Where a keep-newest rule reads a match's version.
enum class VersionSource : uint8_t {
    name,                 // the matched item's own name
    simulatorRuntimeInfo, // the "Info.plist" inside a simulator runtime folder
};

std::string_view rawValue(ClutterLabel label);
std::string_view rawValue(RuleTarget target);
std::string_view rawValue(VersionSource source);

// One row of the developer-clutter data file.
struct ClutterRule {
    std::string id;
    std::string name;
    RuleTarget target = RuleTarget::directory;
    std::string pattern;
    std::optional<std::string> requiresSibling;
    // Never negative in a rule read from JSON.
    std::optional<int64_t> keepNewest;
    std::optional<VersionSource> versionFrom;
    ClutterLabel label = ClutterLabel::safeToRebuild;
    std::string explanation;

    // Text fields compare by canonical equivalence.
    bool operator==(const ClutterRule& other) const;

    // Absent fields are left out.
    nlohmann::ordered_json toJson() const;
    // Null reads as absent for the optional keys; other keys are ignored. A negative
    // "keepNewest" is refused.
    static std::expected<ClutterRule, JsonError> fromJson(const nlohmann::json& value);
};

} // namespace Tarnwick
