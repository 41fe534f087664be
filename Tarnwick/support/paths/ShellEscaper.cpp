/*
 * Quoting takes two passes: the first looks for a control character or ill-formed UTF-8, and its
 * answer picks plain single quotes or the escaped form. Both passes step through the text with the
 * same decoder and the same test, so they agree on which bytes need escapes.
 */
#include "Tarnwick/support/paths/ShellEscaper.h"

#include <cstdint>

#include "Tarnwick/text/Utf8.h"

namespace Tarnwick::ShellEscaper {

namespace {

bool isControl(int32_t scalar) { return scalar < 0x20 || (scalar >= 0x7F && scalar <= 0x9F); }

// One scalar at `at`, or -1 for an ill-formed sequence; `next` is past it.
int32_t scalarAt(std::string_view text, size_t at, size_t& next) {
    size_t length = 1;
    const int32_t scalar = text::decodeScalar(text, at, length);
    next = at + length;
    return scalar;
}

bool needsEscapes(std::string_view text) {
    for (size_t at = 0, next = 0; at < text.size(); at = next) {
        const int32_t scalar = scalarAt(text, at, next);
        if (scalar < 0 || isControl(scalar)) return true;
    }
    return false;
}

void appendEscapedBytes(std::string& out, std::string_view bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    for (char c : bytes) {
        // Without the cast, a byte such as 0xE9 could be negative where char is signed, and the
        // shift would index outside digits.
        const auto byte = static_cast<uint8_t>(c);
        out += "\\x";
        out.push_back(digits[byte >> 4]);
        out.push_back(digits[byte & 0x0F]);
    }
}

std::string singleQuoted(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out.push_back('\'');
    for (char c : text) {
        // Nothing can be escaped inside single quotes, so a quote closes the string, adds an
        // escaped quote and opens it again: it's becomes 'it'\''s'.
        if (c == '\'') out += "'\\''";
        else out.push_back(c);
    }
    out.push_back('\'');
    return out;
}

std::string ansiCQuoted(std::string_view text) {
    std::string out = "$'";
    out.reserve(text.size() * 2 + 3);
    for (size_t at = 0, next = 0; at < text.size(); at = next) {
        const int32_t scalar = scalarAt(text, at, next);
        const std::string_view bytes = text.substr(at, next - at);
        if (scalar == '\'') out += "\\'";
        else if (scalar == '\\') out += "\\\\";
        else if (scalar < 0 || isControl(scalar)) appendEscapedBytes(out, bytes);
        else out += bytes;
    }
    out.push_back('\'');
    return out;
}

} // namespace

std::string quote(std::string_view text) { return needsEscapes(text) ? ansiCQuoted(text) : singleQuoted(text); }

} // namespace Tarnwick::ShellEscaper
