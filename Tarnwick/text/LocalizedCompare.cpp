#include "Tarnwick/text/LocalizedCompare.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/stringpiece.h>
#include <unicode/unistr.h>

#include "Tarnwick/text/Utf8.h"

namespace Tarnwick::text {

namespace {

std::unique_ptr<icu::Collator> makeCollator() {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(icu::Locale::getDefault(), status));
    if (U_FAILURE(status) || !collator) return nullptr;
    collator->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
    collator->setAttribute(UCOL_STRENGTH, UCOL_TERTIARY, status);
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
    if (!collator) return;
    const icu::UnicodeString unicode =
        isValidUtf8(text) ? icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), int32_t(text.size())))
                          : icu::UnicodeString::fromUTF8(icu::StringPiece(repairedUtf8(text)));
    const size_t start = out.size();
    // Most keys fit in this guess; a longer one is asked for again with the size ICU reports.
    int32_t room = 2 * unicode.length() + 16;
    out.resize(start + size_t(room));
    int32_t length = collator->getSortKey(unicode, reinterpret_cast<uint8_t*>(out.data() + start), room);
    if (length > room) {
        room = length;
        out.resize(start + size_t(room));
        length = collator->getSortKey(unicode, reinterpret_cast<uint8_t*>(out.data() + start), room);
    }
    // The length counts ICU's terminating zero, which adds nothing to the order.
    out.resize(start + size_t(std::max(length - 1, 0)));
}

} // namespace Tarnwick::text
