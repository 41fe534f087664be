#pragma once

#include <cstdint>

#include "Tarnwick/scan/ListingError.h"

namespace Tarnwick {

// Why a scan or a rescan produced no result at all. A cancelled scan is no failure.
struct ScanFailure {
    enum class Kind : uint8_t {
        materializationGuard, // the dataless-file policy could not be installed
        rootUnavailable,      // the root (or the rescanned folder) cannot be used
    };

    Kind kind = Kind::rootUnavailable;
    int32_t guardErrno = 0;                              // materializationGuard only
    ListingError rootError = ListingError::vanished();   // rootUnavailable only

    static ScanFailure materializationGuard(int32_t errorNumber) {
        ScanFailure failure;
        failure.kind = Kind::materializationGuard;
        failure.guardErrno = errorNumber;
        return failure;
    }
    static ScanFailure rootUnavailable(ListingError error) {
        ScanFailure failure;
        failure.kind = Kind::rootUnavailable;
        failure.rootError = error;
        return failure;
    }

    bool operator==(const ScanFailure&) const = default;
};

} // namespace Tarnwick
