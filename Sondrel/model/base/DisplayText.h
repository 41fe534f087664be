#pragma once

#include <string_view>

#include <QString>

namespace Sondrel {

// The one way names, paths and titles reach the screen. Their bytes may be anything, so invalid UTF-8 is
// repaired, control characters are written as escapes ("\n", "\t", "\xNN"), and line and paragraph
// separators and bidirectional controls as "\uNNNN", so that no name can break a line or reorder the text
// around it.
QString displayText(std::string_view bytes);

} // namespace Sondrel
