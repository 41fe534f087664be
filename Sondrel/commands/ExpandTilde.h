#pragma once

#include <string>
#include <string_view>

#include <QString>

namespace Sondrel {

// A typed path as the scan spells paths: spaces and line breaks around it trimmed, a leading "~" or
// "~/" standing for `home` (any other "~", such as "~name", is left as typed), and trailing "/"
// removed while more than one character is left. The text's UTF-8 bytes.
std::string expandTilde(const QString& typed, std::string_view home);

} // namespace Sondrel
