#pragma once

#include <string>
#include <string_view>

namespace Tarnwick::text {

// Lowercase by the root locale's rules, the same on every machine; invalid UTF-8 is repaired first.
std::string lowercased(std::string_view bytes);

} // namespace Tarnwick::text
