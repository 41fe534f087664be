/*
 * Sorts system error numbers into a few listing failures and converts those to and from one-key
 * JSON. Writing and reading share one table of names, indexed by the kind's numeric value, which
 * keeps the two directions inverse. The kind `other` alone carries a payload, the error number, so
 * reading it takes a second step that can fail by itself.
 */
#include "Tarnwick/scan/ListingError.h"

#include <cerrno>
#include <string_view>

#include <nlohmann/json.hpp>

#include "Tarnwick/support/JsonReading.h"

namespace Tarnwick {

namespace {

// The order must match the enumerators of Kind: caseName indexes with the kind's value and
// fromJson casts the index back, so "vanished" at index 2 is Kind::vanished both ways.
constexpr std::string_view caseNames[] = {
    "permissionDenied", "notAvailableOffline", "vanished", "deviceGone", "nameTooLong", "unsupported", "other",
};

std::string_view caseName(ListingError::Kind kind) { return caseNames[static_cast<size_t>(kind)]; }

} // namespace

ListingError ListingError::fromErrno(int number) {
    switch (number) {
    case EPERM:
    case EACCES: return permissionDenied();
    case EDEADLK: return notAvailableOffline();
    case ENOENT: return vanished();
    case EIO:
    case ENXIO:
    case ENODEV: return deviceGone();
    case ENAMETOOLONG: return nameTooLong();
    default: return other(number);
    }
}

nlohmann::json ListingError::toJson() const {
    if (kind == Kind::other) return json::oneKeyCase(caseName(kind), {{"_0", errorNumber}});
    return json::oneKeyCase(caseName(kind));
}

std::expected<ListingError, JsonError> ListingError::fromJson(const nlohmann::json& value) {
    auto found = json::readOneKeyCase(value, {caseNames[0], caseNames[1], caseNames[2], caseNames[3], caseNames[4],
                                              caseNames[5], caseNames[6]});
    if (!found) return std::unexpected(found.error());
    for (size_t index = 0; index < std::size(caseNames); ++index) {
        if (found->name != caseNames[index]) continue;
        const auto kind = static_cast<Kind>(index);
        if (kind != Kind::other) return ListingError(kind);
        auto number = json::readInteger<int32_t>(*found->payload, "_0");
        if (!number) return std::unexpected(number.error());
        return other(*number);
    }
    return std::unexpected(JsonError::typeMismatch(std::string(json::oneKeyMessage)));
}

} // namespace Tarnwick
