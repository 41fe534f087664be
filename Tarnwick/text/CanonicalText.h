#pragma once

#include <string>
#include <string_view>

// Canonical equivalence: composed and decomposed spellings of one text are one text. Bytes that are
// not valid UTF-8 have no canonical form and compare as bytes.
namespace Tarnwick::text {

// The NFC form of valid UTF-8; other bytes unchanged. Use it as the key of text-keyed maps.
std::string canonicalForm(std::string_view bytes);

bool canonicallyEqual(std::string_view a, std::string_view b);

// Whether `text` begins with `prefix`, both taken in canonical form.
bool hasCanonicalPrefix(std::string_view text, std::string_view prefix);

} // namespace Tarnwick::text
