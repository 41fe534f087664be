#include "Tarnwick/text/LocalizedCompare.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <memory>

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/stringpiece.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>

#include "Tarnwick/text/Utf8.h"

namespace Tarnwick::text {

namespace {

// The C and POSIX locales map to en_US_POSIX, which orders by code point ("C" before "a"): people
// expect names ordered as in any other locale, so those fall back to the root collation.
icu::Locale collationLocale() {
    const icu::Locale& preferred = icu::Locale::getDefault();
    if (std::strcmp(preferred.getVariant(), "POSIX") == 0 || std::strcmp(preferred.getLanguage(), "c") == 0)
        return icu::Locale::getRoot();
    return preferred;
}

std::unique_ptr<icu::Collator> makeCollator() {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(collationLocale(), status));
    if (U_FAILURE(status) || !collator) return nullptr;
    collator->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
    collator->setAttribute(UCOL_STRENGTH, UCOL_TERTIARY, status);
    // Marks stacked in another order are the same text and must collate equal.
    collator->setAttribute(UCOL_NORMALIZATION_MODE, UCOL_ON, status);
    if (U_FAILURE(status)) return nullptr;
    return collator;
}

// Collators are safe to share between threads for comparisons once their attributes are set.
const icu::Collator* sharedCollator() {
    static const std::unique_ptr<icu::Collator> collator = makeCollator();
    return collator.get();
}

} // namespace

std::strong_ordering byteCompare(std::string_view a, std::string_view b) {
    const size_t common = std::min(a.size(), b.size());
    const int order = common == 0 ? 0 : std::memcmp(a.data(), b.data(), common);
    if (order != 0) return order < 0 ? std::strong_ordering::less : std::strong_ordering::greater;
    return a.size() <=> b.size();
}

std::strong_ordering localizedStandardCompare(std::string_view a, std::string_view b) {
    if (a == b) return std::strong_ordering::equal;
    if (const icu::Collator* collator = sharedCollator()) {
        UErrorCode status = U_ZERO_ERROR;
        UCollationResult result = UCOL_EQUAL;
        if (isValidUtf8(a) && isValidUtf8(b)) {
            result = collator->compareUTF8(icu::StringPiece(a.data(), int32_t(a.size())),
                                           icu::StringPiece(b.data(), int32_t(b.size())), status);
        } else {
            const std::string left = repairedUtf8(a), right = repairedUtf8(b);
            result = collator->compareUTF8(icu::StringPiece(left), icu::StringPiece(right), status);
        }
        if (U_SUCCESS(status) && result != UCOL_EQUAL)
            return result == UCOL_LESS ? std::strong_ordering::less : std::strong_ordering::greater;
    }
    return byteCompare(a, b);
}

void appendCollationKey(std::string_view text, std::string& out) {
    const icu::Collator* collator = sharedCollator();
    if (!collator || text.size() > size_t(std::numeric_limits<int32_t>::max())) return;
    std::string repaired;
    if (!isValidUtf8(text)) {
        repaired = repairedUtf8(text);
        text = repaired;
    }
    // UTF-16 never needs more units than UTF-8 has bytes; file names fit the stack buffer.
    std::array<char16_t, 256> stackUnits;
    std::u16string heapUnits;
    char16_t* units = stackUnits.data();
    if (text.size() > stackUnits.size()) {
        heapUnits.resize(text.size());
        units = heapUnits.data();
    }
    UErrorCode status = U_ZERO_ERROR;
    int32_t unitCount = 0;
    u_strFromUTF8(units, int32_t(std::max<size_t>(text.size(), 1)), &unitCount, text.data(), int32_t(text.size()), &status);
    if (U_FAILURE(status)) return;

    const size_t start = out.size();
    // Most keys fit in this guess; a longer one is asked for again with the size ICU reports. The room
    // is not zero-filled first: ICU writes it, and a million names would clear it for nothing.
    const auto write = [&](int32_t room) {
        int32_t length = 0;
        out.resize_and_overwrite(start + size_t(room), [&](char* data, size_t) {
            length = collator->getSortKey(units, unitCount, reinterpret_cast<uint8_t*>(data + start), room);
            // The length counts ICU's terminating zero, which adds nothing to the order.
            return start + size_t(std::clamp(length - 1, 0, room));
        });
        return length;
    };
    if (const int32_t length = write(4 * unitCount + 16); length > 4 * unitCount + 16) write(length);
}

} // namespace Tarnwick::text
