/*
 * Texts are brought to NFC by ICU and then compared as bytes. ASCII and invalid UTF-8 are never
 * normalized: the first is already in NFC, and the second stays as it is. If ICU has no normalizer
 * or reports a failure, the input comes back unchanged.
 */
#include "Tarnwick/text/CanonicalText.h"

#include <unicode/normalizer2.h>
#include <unicode/stringpiece.h>
#include <unicode/unistr.h>

#include "Tarnwick/text/Utf8.h"

namespace Tarnwick::text {

namespace {

const icu::Normalizer2* nfc() {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* normalizer = icu::Normalizer2::getNFCInstance(status);
    return U_SUCCESS(status) ? normalizer : nullptr;
}

bool isNfc(const icu::Normalizer2& normalizer, std::string_view bytes) {
    UErrorCode status = U_ZERO_ERROR;
    const bool normalized = normalizer.isNormalizedUTF8(icu::StringPiece(bytes.data(), int32_t(bytes.size())), status);
    // A failed check counts as not normalized, so canonicalForm goes on to the conversion.
    return U_SUCCESS(status) && normalized;
}

} // namespace

std::string canonicalForm(std::string_view bytes) {
    if (isAscii(bytes) || !isValidUtf8(bytes)) return std::string(bytes);
    const icu::Normalizer2* normalizer = nfc();
    if (!normalizer || isNfc(*normalizer, bytes)) return std::string(bytes);
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString source = icu::UnicodeString::fromUTF8(icu::StringPiece(bytes.data(), int32_t(bytes.size())));
    const icu::UnicodeString normalized = normalizer->normalize(source, status);
    if (U_FAILURE(status)) return std::string(bytes);
    std::string result;
    normalized.toUTF8String(result);
    return result;
}

bool canonicallyEqual(std::string_view a, std::string_view b) {
    if (a == b) return true;
    // ASCII is its own NFC form, so two different ASCII texts cannot be equivalent.
    if (isAscii(a) && isAscii(b)) return false;
    if (!isValidUtf8(a) || !isValidUtf8(b)) return false;
    return canonicalForm(a) == canonicalForm(b);
}

bool hasCanonicalPrefix(std::string_view text, std::string_view prefix) {
    if (isAscii(text) && isAscii(prefix)) return text.starts_with(prefix);
    if (!isValidUtf8(text) || !isValidUtf8(prefix)) return text.starts_with(prefix);
    // Since whole NFC forms are compared, e is not a prefix of é, even where é is spelled as e and
    // a combining accent.
    return std::string_view(canonicalForm(text)).starts_with(canonicalForm(prefix));
}

} // namespace Tarnwick::text
