#pragma once

#include <expected>
#include <functional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "Tarnwick/scan/ListingError.h"
#include "Tarnwick/support/JsonError.h"

namespace Tarnwick {

// One item below a scan's root that was not read, and why.
struct ScanIssue {
    std::string path;
    ListingError reason;

    bool operator==(const ScanIssue&) const = default;

    // {"path": ..., "reason": ...}
    nlohmann::json toJson() const;
    static std::expected<ScanIssue, JsonError> fromJson(const nlohmann::json& value);
};

} // namespace Tarnwick

template <>
struct std::hash<Tarnwick::ScanIssue> {
    size_t operator()(const Tarnwick::ScanIssue& issue) const noexcept {
        return std::hash<std::string>{}(issue.path) * 31 ^ std::hash<Tarnwick::ListingError>{}(issue.reason);
    }
};
