#pragma once

#include <string_view>

#include <QString>

#include "Tarnwick/classify/FileKind.h"

namespace Sondrel {

// The name a file kind is shown by, in the filter menu, headings and commands: "Videos", "Apps", …
QString title(Tarnwick::FileKind kind);
// Its symbol of the Icons table, in the filter menus and the filter commands.
std::string_view fileKindSymbol(Tarnwick::FileKind kind);

} // namespace Sondrel
