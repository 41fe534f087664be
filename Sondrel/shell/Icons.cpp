#include "Sondrel/shell/Icons.h"

#include <array>
#include <utility>

namespace Sondrel::Icons {

namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 11> table{{
    {"shippingbox", "package-x-generic"},
    {"folder", "folder"},
    {"hammer", "applications-engineering"},
    {"square.grid.2x2", "application-x-executable"},
    {"film", "video-x-generic"},
    {"photo", "image-x-generic"},
    {"doc.text", "x-office-document"},
    {"archivebox", "package-x-generic"},
    {"ellipsis.circle", "applications-other"},
    {"gearshape", "emblem-system"},
    {"cloud", "weather-overcast-symbolic"},
}};

} // namespace

std::string_view freedesktopName(std::string_view symbol) {
    for (const auto& [name, freedesktop] : table)
        if (name == symbol) return freedesktop;
    return {};
}

QIcon icon(std::string_view symbol) {
    const std::string_view name = freedesktopName(symbol);
    if (name.empty()) return {};
    if (QIcon::fallbackThemeName().isEmpty()) QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
    return QIcon::fromTheme(QString::fromLatin1(name.data(), qsizetype(name.size())));
}

} // namespace Sondrel::Icons
