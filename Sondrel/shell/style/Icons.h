#pragma once

#include <span>
#include <string_view>

#include <QColor>
#include <QIcon>
#include <QPixmap>

namespace Sondrel {

// The symbols the screens name ("tray", "internaldrive", …) as freedesktop icon names, drawn from
// the icon theme with Adwaita as the fallback theme. The themes' symbolic icons are one-colour
// shapes; pixmap() paints them in the colour asked for, so they read in light and dark alike.
class Icons {
public:
    // The freedesktop name of a symbol; "image-missing" for a symbol the table lacks.
    static std::string_view themeName(std::string_view symbol);
    static QIcon icon(std::string_view symbol);
    // The symbol `size` logical pixels square in `color`, for a device of `devicePixelRatio`.
    static QPixmap pixmap(std::string_view symbol, int size, const QColor& color, double devicePixelRatio = 1.0);
    // Every symbol the table maps.
    static std::span<const std::string_view> symbols();
};

} // namespace Sondrel
