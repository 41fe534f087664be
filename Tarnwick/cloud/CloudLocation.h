#pragma once

#include <expected>
#include <string>

#include <nlohmann/json.hpp>

#include "Tarnwick/cloud/CloudProvider.h"
#include "Tarnwick/support/JsonError.h"

namespace Tarnwick {

// A folder in the user's home that a sync service keeps in step with the cloud.
struct CloudLocation {
    CloudProvider provider;
    std::string displayName;
    // Absolute, without a trailing "/"; the folder's exact name bytes.
    std::string path;

    // Texts compare as canonically equivalent text.
    bool operator==(const CloudLocation& other) const;

    // {"provider": …, "displayName": …, "path": …}, in this order.
    nlohmann::ordered_json toJson() const;
    static std::expected<CloudLocation, JsonError> fromJson(const nlohmann::json& value);
};

} // namespace Tarnwick

template <>
struct std::hash<Tarnwick::CloudLocation> {
    size_t operator()(const Tarnwick::CloudLocation& location) const;
};
