#pragma once

#include <string>
#include <string_view>

// Names are bytes; these turn them into text for display and matching.
namespace Tarnwick::text {

bool isAscii(std::string_view bytes);
bool isValidUtf8(std::string_view bytes);

// The bytes with every invalid sequence (each maximal ill-formed subpart) replaced by U+FFFD.
std::string repairedUtf8(std::string_view bytes);

} // namespace Tarnwick::text
