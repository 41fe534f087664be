#pragma once

#include <cstdint>
#include <expected>
#include <string>

#include <nlohmann/json.hpp>

#include "Tarnwick/support/JsonError.h"

namespace Tarnwick {

// Who keeps a cloud location in step with the cloud.
struct CloudProvider {
    enum class Case : uint8_t { iCloudDrive, oneDrive, googleDrive, dropbox, box, other };

    Case kind = Case::other;
    // Only for `other`: the provider's name.
    std::string name;

    static CloudProvider iCloudDrive() { return {Case::iCloudDrive, {}}; }
    static CloudProvider oneDrive() { return {Case::oneDrive, {}}; }
    static CloudProvider googleDrive() { return {Case::googleDrive, {}}; }
    static CloudProvider dropbox() { return {Case::dropbox, {}}; }
    static CloudProvider box() { return {Case::box, {}}; }
    static CloudProvider other(std::string name) { return {Case::other, std::move(name)}; }

    // "iCloud Drive", "OneDrive", "Google Drive", "Dropbox", "Box", or the other provider's name.
    std::string displayName() const;

    // Names compare as canonically equivalent text.
    bool operator==(const CloudProvider& other) const;

    // {"dropbox": {}} or {"other": {"_0": name}}.
    nlohmann::ordered_json toJson() const;
    static std::expected<CloudProvider, JsonError> fromJson(const nlohmann::json& value);
};

} // namespace Tarnwick

template <>
struct std::hash<Tarnwick::CloudProvider> {
    size_t operator()(const Tarnwick::CloudProvider& provider) const;
};
