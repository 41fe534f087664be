#pragma once

#include <QString>

#include "Tarnwick/classify/FileKind.h"

namespace Sondrel {

// The name a file kind is shown by, in the filter menu, headings and commands: "Videos", "Apps", …
QString title(Tarnwick::FileKind kind);

} // namespace Sondrel
