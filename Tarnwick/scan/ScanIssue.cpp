/*
 * Writes a scan issue as a JSON object and reads one back, where the path is read before the
 * reason and the first member that cannot be read ends the reading with its own error.
 */
#include "Tarnwick/scan/ScanIssue.h"

#include <nlohmann/json.hpp>

#include "Tarnwick/support/JsonReading.h"

namespace Tarnwick {

nlohmann::json ScanIssue::toJson() const { return nlohmann::json{{"path", path}, {"reason", reason.toJson()}}; }

std::expected<ScanIssue, JsonError> ScanIssue::fromJson(const nlohmann::json& value) {
    auto path = json::readString(value, "path");
    if (!path) return std::unexpected(path.error());
    auto reasonValue = json::member(value, "reason");
    if (!reasonValue) return std::unexpected(reasonValue.error());
    auto reason = ListingError::fromJson(**reasonValue);
    if (!reason) return std::unexpected(reason.error());
    return ScanIssue{std::move(*path), *reason};
}

} // namespace Tarnwick
