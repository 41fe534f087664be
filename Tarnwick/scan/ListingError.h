#pragma once

#include <cstdint>
#include <expected>
#include <functional>

#include <nlohmann/json_fwd.hpp>

#include "Tarnwick/support/JsonError.h"

namespace Tarnwick {

// Why an item or a whole folder could not be listed. Kept per unreadable item in saved scans.
struct ListingError {
    enum class Kind : uint8_t {
        permissionDenied,
        notAvailableOffline,
        vanished,
        deviceGone,
        nameTooLong,
        unsupported, // the file system refuses bulk attribute reads
        other,
    };

    Kind kind = Kind::other;
    int32_t errorNumber = 0; // only for `other`; 0 for every other case

    static constexpr ListingError permissionDenied() { return ListingError(Kind::permissionDenied); }
    static constexpr ListingError notAvailableOffline() { return ListingError(Kind::notAvailableOffline); }
    static constexpr ListingError vanished() { return ListingError(Kind::vanished); }
    static constexpr ListingError deviceGone() { return ListingError(Kind::deviceGone); }
    static constexpr ListingError nameTooLong() { return ListingError(Kind::nameTooLong); }
    static constexpr ListingError unsupported() { return ListingError(Kind::unsupported); }
    static constexpr ListingError other(int32_t number) { return ListingError(Kind::other, number); }

    // The one mapping from a system error number, used wherever listing meets one. Never `unsupported`.
    static ListingError fromErrno(int number);

    bool operator==(const ListingError&) const = default;

    // {"case": {}} or {"other": {"_0": number}}.
    nlohmann::json toJson() const;
    static std::expected<ListingError, JsonError> fromJson(const nlohmann::json& value);

private:
    constexpr explicit ListingError(Kind kind, int32_t number = 0) : kind(kind), errorNumber(number) {}
};

} // namespace Tarnwick

template <>
struct std::hash<Tarnwick::ListingError> {
    size_t operator()(const Tarnwick::ListingError& error) const noexcept {
        return std::hash<int64_t>{}(static_cast<int64_t>(error.kind) << 32 ^ static_cast<uint32_t>(error.errorNumber));
    }
};
