#pragma once

#include <string>
#include <string_view>

// Quoting for a POSIX shell: the result pasted after a command gives the command exactly these bytes
// as one argument.
namespace Tarnwick::ShellEscaper {

// Single quotes, or $'...' with control characters (U+0000–U+001F, U+007F–U+009F) written as
// escaped UTF-8 bytes. Never empty; bytes that are not valid UTF-8 pass through unchanged.
std::string quote(std::string_view text);

} // namespace Tarnwick::ShellEscaper
