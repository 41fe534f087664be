#pragma once

#include <string>
#include <string_view>

namespace Tarnwick {

// Lexical normalisation applied before any path is compared or stored: no empty pieces, no ".",
// ".." drops the previous piece (and is ignored at the top). Never touches the file system.
std::string normalizedPath(std::string_view path);

} // namespace Tarnwick
