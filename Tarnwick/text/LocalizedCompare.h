#pragma once

#include <compare>
#include <string>
#include <string_view>

namespace Tarnwick::text {

// The ordering people expect of file names: digit runs by numeric value, case and accents as a
// collator orders them. Names it leaves equal are ordered by their bytes, so the order is total.
std::strong_ordering localizedStandardCompare(std::string_view a, std::string_view b);

// Appends the collator's sort key of `text` (invalid UTF-8 repaired first) to `out`. byteCompare of
// two keys orders their texts as localizedStandardCompare does before its byte-order fallback, and
// texts the collator leaves equal get equal keys, canonically equivalent texts always: sort by keys to
// compare each text once, not per comparison. Appends nothing when no collator is available or the text is too long to collate.
void appendCollationKey(std::string_view text, std::string& out);

// Unsigned byte-by-byte order, a prefix first.
std::strong_ordering byteCompare(std::string_view a, std::string_view b);

} // namespace Tarnwick::text
