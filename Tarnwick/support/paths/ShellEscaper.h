#pragma once

#include <string>
#include <string_view>

// Quoting for a POSIX shell: the result pasted after a command gives the command exactly these bytes
// as one argument.
namespace Tarnwick::ShellEscaper {

// Single quotes, or $'...' when the text holds a control character (U+0000–U+001F, U+007F–U+009F)
// or bytes that are not valid UTF-8: those are written as \xHH per byte. The result is never empty
// and always valid UTF-8, so it survives the clipboard, and names the very file whatever its name's
// bytes. $'...' is understood by bash, zsh and ksh, not by dash; the text is for pasting into the
// user's shell, nothing here runs one.
std::string quote(std::string_view text);

} // namespace Tarnwick::ShellEscaper
