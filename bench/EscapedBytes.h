#pragma once

#include <cstdio>
#include <string>
#include <string_view>

// Bytes as one printable line: everything outside 0x20–0x7E, and the backslash, written \xNN, so that
// a name with a tab, a line feed or invalid UTF-8 can neither break nor fake a line of the output.
inline std::string escapedBytes(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte <= 0x7E && byte != '\\') {
            text.push_back(c);
        } else {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02X", byte);
            text += escape;
        }
    }
    return text;
}
