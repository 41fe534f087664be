/*
 * Turns bytes into one shell word in one of two forms, chosen by a single scan for control
 * characters. Text without them goes between plain single quotes, where only the quote itself
 * needs work; text with them goes into $'...', where backslashes are special too. The scan and the
 * $'...' writer share the byte tests, so whatever triggers that form is also escaped in it.
 */
#include "Tarnwick/support/ShellEscaper.h"

#include <cstdint>

namespace Tarnwick::ShellEscaper {

namespace {

bool isC0OrDelete(uint8_t byte) { return byte < 0x20 || byte == 0x7F; }

// U+0080–U+009F are encoded as 0xC2 0x80–0x9F.
bool isC1At(std::string_view text, size_t i) {
    return uint8_t(text[i]) == 0xC2 && i + 1 < text.size() && uint8_t(text[i + 1]) >= 0x80 &&
           uint8_t(text[i + 1]) <= 0x9F;
}

bool holdsControl(std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i)
        if (isC0OrDelete(uint8_t(text[i])) || isC1At(text, i)) return true;
    return false;
}

void appendEscapedByte(std::string& out, uint8_t byte) {
    static constexpr char digits[] = "0123456789abcdef";
    out += "\\x";
    out.push_back(digits[byte >> 4]);
    out.push_back(digits[byte & 0x0F]);
}

std::string singleQuoted(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out.push_back('\'');
    // Nothing can be escaped inside single quotes, so a quote closes the string, adds an escaped
    // one and reopens: it's becomes 'it'\''s'.
    for (char c : text) {
        if (c == '\'') out += "'\\''";
        else out.push_back(c);
    }
    out.push_back('\'');
    return out;
}

std::string ansiCQuoted(std::string_view text) {
    std::string out = "$'";
    out.reserve(text.size() * 2 + 3);
    for (size_t i = 0; i < text.size(); ++i) {
        const uint8_t byte = uint8_t(text[i]);
        if (byte == '\'') out += "\\'";
        else if (byte == '\\') out += "\\\\";
        else if (isC0OrDelete(byte)) appendEscapedByte(out, byte);
        else if (isC1At(text, i)) {
            appendEscapedByte(out, byte);
            // ++i consumes the second byte too: U+0085 becomes \xc2\x85.
            appendEscapedByte(out, uint8_t(text[++i]));
        } else out.push_back(char(byte));
    }
    out.push_back('\'');
    return out;
}

} // namespace

std::string quote(std::string_view text) { return holdsControl(text) ? ansiCQuoted(text) : singleQuoted(text); }

} // namespace Tarnwick::ShellEscaper
