/*
 * ASCII is lowered byte by byte without ICU, while other text is repaired, converted to UTF-16,
 * lowered there and converted back, so its length in bytes may change.
 */
#include "Tarnwick/text/CaseMapping.h"

#include <unicode/locid.h>
#include <unicode/stringpiece.h>
#include <unicode/unistr.h>

#include "Tarnwick/text/Utf8.h"

namespace Tarnwick::text {

std::string lowercased(std::string_view bytes) {
    if (isAscii(bytes)) {
        std::string lower(bytes);
        for (char& c : lower)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return lower;
    }
    const std::string repaired = repairedUtf8(bytes);
    icu::UnicodeString text = icu::UnicodeString::fromUTF8(icu::StringPiece(repaired));
    text.toLower(icu::Locale::getRoot());
    std::string result;
    text.toUTF8String(result);
    return result;
}

} // namespace Tarnwick::text
