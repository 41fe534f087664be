/*
 * Compares, hashes, writes and reads a cloud location. Equality and hash both work on canonical
 * text, so two Unicode spellings of one folder count as the same location in a hashed container.
 */
#include "Tarnwick/cloud/CloudLocation.h"

#include "Tarnwick/support/JsonReading.h"
#include "Tarnwick/text/CanonicalText.h"

namespace Tarnwick {

bool CloudLocation::operator==(const CloudLocation& other) const {
    return provider == other.provider && text::canonicallyEqual(displayName, other.displayName) &&
           text::canonicallyEqual(path, other.path);
}

nlohmann::ordered_json CloudLocation::toJson() const {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    object["provider"] = provider.toJson();
    object["displayName"] = displayName;
    object["path"] = path;
    return object;
}

// Members are read in turn and the first failure ends the reading with its own error, so no
// half-filled location gets out.
std::expected<CloudLocation, JsonError> CloudLocation::fromJson(const nlohmann::json& value) {
    auto providerValue = json::member(value, "provider");
    if (!providerValue) return std::unexpected(providerValue.error());
    // The first star unwraps the expected, the second follows what it holds to the JSON value.
    auto provider = CloudProvider::fromJson(**providerValue);
    if (!provider) return std::unexpected(provider.error());
    auto displayName = json::readString(value, "displayName");
    if (!displayName) return std::unexpected(displayName.error());
    auto path = json::readString(value, "path");
    if (!path) return std::unexpected(path.error());
    return CloudLocation{std::move(*provider), std::move(*displayName), std::move(*path)};
}

} // namespace Tarnwick

// Must agree with operator==: hashing the raw bytes would give equal locations with differently
// composed texts different hashes.
size_t std::hash<Tarnwick::CloudLocation>::operator()(const Tarnwick::CloudLocation& location) const {
    size_t seed = std::hash<Tarnwick::CloudProvider>{}(location.provider);
    seed = seed * 31 + std::hash<std::string>{}(Tarnwick::text::canonicalForm(location.displayName));
    seed = seed * 31 + std::hash<std::string>{}(Tarnwick::text::canonicalForm(location.path));
    return seed;
}
