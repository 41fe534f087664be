#pragma once

#include <compare>
#include <string_view>

namespace Tarnwick::text {

// The ordering people expect of file names: digit runs by numeric value, case and accents as a
// collator orders them. Names it leaves equal are ordered by their bytes, so the order is total.
std::strong_ordering localizedStandardCompare(std::string_view a, std::string_view b);

// Unsigned byte-by-byte order, a prefix first.
std::strong_ordering byteCompare(std::string_view a, std::string_view b);

} // namespace Tarnwick::text
