/*
 * Splits bytes into well-formed UTF-8 sequences and ill-formed stretches. The judgement for one
 * position is made in sequenceLength; isValidUtf8 and repairedUtf8 step through the text by the
 * length it reports, and decodeScalar builds a code point from a sequence it accepted. Validation,
 * repair and decoding therefore agree on where a sequence ends.
 */
#include "Tarnwick/text/Utf8.h"

#include <cstdint>
#include <cstring>

namespace Tarnwick::text {

namespace {

constexpr std::string_view replacementCharacter = "\xEF\xBF\xBD";

// Length of the well-formed sequence at `at`, or 0 with `subpart` set to the length of the maximal
// ill-formed subpart to replace (at least 1).
size_t sequenceLength(std::string_view bytes, size_t at, size_t& subpart) {
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(bytes[i]); };
    const uint8_t lead = byte(at);
    subpart = 1;
    if (lead < 0x80) return 1;
    size_t length = 0;
    uint8_t low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // E0 then 80..9F would spell in three bytes what fits in two; ED then A0..BF would give a
        // surrogate (ED A0 80 is U+D800).
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // F0 then 80..8F would be overlong, and F4 then 90..BF lies past U+10FFFF.
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    for (size_t i = 1; i < length; ++i) {
        if (at + i >= bytes.size()) {
            subpart = i;
            return 0;
        }
        const uint8_t next = byte(at + i);
        const uint8_t lo = i == 1 ? low : 0x80;
        const uint8_t hi = i == 1 ? high : 0xBF;
        if (next < lo || next > hi) {
            // The offending byte is not counted, so the caller looks at it again as a lead: E2 82
            // 41 gives 2, and the 41 survives as "A".
            subpart = i;
            return 0;
        }
    }
    return length;
}

} // namespace

bool isValidUtf8(std::string_view bytes) {
    if (isAscii(bytes)) return true;
    size_t subpart = 0;
    for (size_t at = 0; at < bytes.size();) {
        const size_t length = sequenceLength(bytes, at, subpart);
        if (length == 0) return false;
        at += length;
    }
    return true;
}

int32_t decodeScalar(std::string_view bytes, size_t at, size_t& length) {
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(bytes[i]); };
    size_t subpart = 0;
    length = sequenceLength(bytes, at, subpart);
    if (length == 0) {
        length = subpart;
        return -1;
    }
    if (length == 1) return byte(at);
    // Keeps the lead's 5, 4 or 3 payload bits for lengths 2, 3 and 4. E2 82 AC runs 0x2, 0x82,
    // 0x20AC.
    int32_t scalar = byte(at) & (0xFF >> (length + 1));
    for (size_t i = 1; i < length; ++i) scalar = (scalar << 6) | (byte(at + i) & 0x3F);
    return scalar;
}

std::string repairedUtf8(std::string_view bytes) {
    if (isAscii(bytes)) return std::string(bytes);
    std::string repaired;
    // A lone bad byte grows to three, so the slack covers four of them.
    repaired.reserve(bytes.size() + 8);
    size_t subpart = 0;
    for (size_t at = 0; at < bytes.size();) {
        const size_t length = sequenceLength(bytes, at, subpart);
        if (length == 0) {
            repaired += replacementCharacter;
            at += subpart;
        } else {
            repaired.append(bytes.substr(at, length));
            at += length;
        }
    }
    return repaired;
}

} // namespace Tarnwick::text
