/*
 * Names, compares, hashes and converts a provider to and from JSON. The enumerator's number is the
 * index into both name tables, so their order is tied to that of Case. The stored name matters
 * only for `other`; equality, hash and JSON ignore it for the fixed providers.
 */
#include "Tarnwick/cloud/CloudProvider.h"

#include <array>
#include <string_view>

#include "Tarnwick/support/JsonReading.h"
#include "Tarnwick/text/CanonicalText.h"

namespace Tarnwick {

namespace {

// Must list the names in the order of Case: toJson indexes it by kind and fromJson turns the index
// found back into a kind.
constexpr std::array<std::string_view, 6> caseNames{"iCloudDrive", "oneDrive", "googleDrive", "dropbox", "box", "other"};
// Has no entry for `other`, whose index 5 would lie past the end; displayName returns before it
// gets here with that kind.
constexpr std::array<std::string_view, 5> fixedDisplayNames{"iCloud Drive", "OneDrive", "Google Drive", "Dropbox", "Box"};

} // namespace

std::string CloudProvider::displayName() const {
    if (kind == Case::other) return name;
    return std::string(fixedDisplayNames[static_cast<size_t>(kind)]);
}

bool CloudProvider::operator==(const CloudProvider& other) const {
    if (kind != other.kind) return false;
    return kind != Case::other || text::canonicallyEqual(name, other.name);
}

nlohmann::ordered_json CloudProvider::toJson() const {
    // The payload is an object even when empty, so a fixed provider still has the one-key form.
    nlohmann::ordered_json payload = nlohmann::ordered_json::object();
    if (kind == Case::other) payload["_0"] = name;
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    object[std::string(caseNames[static_cast<size_t>(kind)])] = std::move(payload);
    return object;
}

std::expected<CloudProvider, JsonError> CloudProvider::fromJson(const nlohmann::json& value) {
    // This list repeats caseNames, so a new case has to be added to both.
    auto chosen = json::readOneKeyCase(value, {"iCloudDrive", "oneDrive", "googleDrive", "dropbox", "box", "other"});
    if (!chosen) return std::unexpected(chosen.error());
    for (size_t index = 0; index < caseNames.size(); ++index) {
        if (caseNames[index] != chosen->name) continue;
        const Case kind = static_cast<Case>(index);
        // The payload of a fixed provider is not looked at, and its name stays empty.
        if (kind != Case::other) return CloudProvider{kind, {}};
        auto name = json::readString(*chosen->payload, "_0");
        if (!name) return std::unexpected(name.error());
        return other(std::move(*name));
    }
    // Reached only if a name accepted above is absent from caseNames.
    return std::unexpected(JsonError::typeMismatch(std::string(json::oneKeyMessage)));
}

} // namespace Tarnwick

size_t std::hash<Tarnwick::CloudProvider>::operator()(const Tarnwick::CloudProvider& provider) const {
    size_t seed = static_cast<size_t>(provider.kind);
    // Mixes in the name under the same condition as operator== and in canonical form, so equal
    // providers hash alike.
    if (provider.kind == Tarnwick::CloudProvider::Case::other)
        seed = seed * 31 + std::hash<std::string>{}(Tarnwick::text::canonicalForm(provider.name));
    return seed;
}
