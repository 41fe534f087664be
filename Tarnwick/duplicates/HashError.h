#pragma once

#include <cstdint>

namespace Tarnwick {

// Why a file could not be digested.
struct HashError {
    enum class Kind : uint8_t {
        unreadable, // could not be opened, checked or read: errorNumber says why
        unstable,   // not the file the scan recorded, or changed while it was read
        notLocal,   // its data is only in the cloud; reading it would download it
        cancelled,  // the search stopped
    };

    Kind kind = Kind::unreadable;
    int32_t errorNumber = 0; // unreadable only

    static HashError unreadable(int32_t errorNumber) { return {Kind::unreadable, errorNumber}; }
    static HashError unstable() { return {Kind::unstable, 0}; }
    static HashError notLocal() { return {Kind::notLocal, 0}; }
    static HashError cancelled() { return {Kind::cancelled, 0}; }

    bool operator==(const HashError&) const = default;
};

} // namespace Tarnwick
