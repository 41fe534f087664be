#pragma once

#include <string_view>

#include <QIcon>

// The design's symbol names ("folder", "doc.text", …) and the freedesktop icons that draw them, looked
// up in the user's icon theme with Adwaita as the fallback.
namespace Sondrel::Icons {

// The freedesktop name for a symbol; empty for a symbol the table lacks.
std::string_view freedesktopName(std::string_view symbol);
// The icon for a symbol; a null icon for a symbol the table lacks.
QIcon icon(std::string_view symbol);

} // namespace Sondrel::Icons
