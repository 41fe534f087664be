#include "Tarnwick/text/SearchFolding.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include <unicode/normalizer2.h>
#include <unicode/stringpiece.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include "Tarnwick/text/Utf8.h"

namespace Tarnwick::text {

namespace {

const icu::Normalizer2* decomposing() {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* normalizer = icu::Normalizer2::getNFDInstance(status);
    return U_SUCCESS(status) ? normalizer : nullptr;
}

const icu::Normalizer2* compatibilityCaseFolding() {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* normalizer = icu::Normalizer2::getNFKCCasefoldInstance(status);
    return U_SUCCESS(status) ? normalizer : nullptr;
}

constexpr uint64_t everyByte(uint8_t byte) { return 0x0101010101010101ull * byte; }

// A..Z of eight ASCII bytes made lower case at once; other bytes unchanged. Adding to a byte below
// 0x80 never carries into the next, so each byte's high bit says which side of a bound it is.
uint64_t asciiLowered(uint64_t word) {
    const uint64_t atLeastA = (word + everyByte(0x80 - 'A')) & everyByte(0x80);
    const uint64_t aboveZ = (word + everyByte(0x80 - 'Z' - 1)) & everyByte(0x80);
    return word | ((atLeastA & ~aboveZ) >> 2);
}

} // namespace

bool asciiSearchFolded(std::string_view bytes, char* out) {
    const char* from = bytes.data();
    const size_t n = bytes.size();
    uint64_t seen = 0;
    uint64_t word = 0;
    if (n >= 8) {
        // Whole words, the last one overlapping the one before it where the length is no multiple of
        // eight: it is read from the name, so folding a byte twice gives the same byte.
        for (size_t i = 0;; i += 8) {
            const size_t at = std::min(i, n - 8);
            std::memcpy(&word, from + at, 8);
            seen |= word;
            word = asciiLowered(word);
            std::memcpy(out + at, &word, 8);
            if (at == n - 8) break;
        }
    } else {
        std::memcpy(&word, from, n);
        seen = word;
        word = asciiLowered(word);
        std::memcpy(out, &word, n);
    }
    return (seen & everyByte(0x80)) == 0;
}

namespace {

icu::UnicodeString withoutNonspacingMarks(const icu::UnicodeString& text) {
    icu::UnicodeString kept;
    for (int32_t at = 0; at < text.length();) {
        const UChar32 c = text.char32At(at);
        if (u_charType(c) != U_NON_SPACING_MARK) kept.append(c);
        at += U16_LENGTH(c);
    }
    return kept;
}

void appendUnicodeFolded(std::string_view bytes, std::string& out) {
    const std::string repaired = repairedUtf8(bytes);
    icu::UnicodeString text = icu::UnicodeString::fromUTF8(icu::StringPiece(repaired.data(), int32_t(repaired.size())));
    const icu::Normalizer2* nfd = decomposing();
    const icu::Normalizer2* nfkcCasefold = compatibilityCaseFolding();
    if (!nfd || !nfkcCasefold) {
        // Without ICU's data nothing can be folded: the repaired text still finds itself.
        out += repaired;
        return;
    }
    UErrorCode status = U_ZERO_ERROR;
    text = withoutNonspacingMarks(nfd->normalize(text, status));
    const icu::UnicodeString folded = nfkcCasefold->normalize(text, status);
    if (U_FAILURE(status)) {
        out += repaired;
        return;
    }
    folded.toUTF8String(out);
}

bool isTrimmed(UChar32 c) {
    if ((c >= 0x09 && c <= 0x0D) || c == 0x85) return true;
    const int8_t type = u_charType(c);
    return type == U_SPACE_SEPARATOR || type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR;
}

} // namespace

std::string searchFolded(std::string_view bytes) {
    std::string folded;
    folded.reserve(bytes.size());
    appendSearchFolded(bytes, folded);
    return folded;
}

void appendSearchFolded(std::string_view bytes, std::string& out) {
    const size_t start = out.size();
    out.resize(start + bytes.size());
    if (asciiSearchFolded(bytes, out.data() + start)) return;
    out.resize(start);
    appendUnicodeFolded(bytes, out);
}

std::string trimmedWhitespace(std::string_view bytes) {
    const std::string text = repairedUtf8(bytes);
    const auto* units = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    int32_t first = 0;
    while (first < length) {
        int32_t next = first;
        UChar32 c = 0;
        U8_NEXT(units, next, length, c);
        if (!isTrimmed(c)) break;
        first = next;
    }
    int32_t end = length;
    while (end > first) {
        int32_t previous = end;
        UChar32 c = 0;
        U8_PREV(units, 0, previous, c);
        if (!isTrimmed(c)) break;
        end = previous;
    }
    return text.substr(size_t(first), size_t(end - first));
}

} // namespace Tarnwick::text
