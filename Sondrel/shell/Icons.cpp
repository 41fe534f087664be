/*
 * Turns the design's symbol names into themed icons. icon() looks the symbol up in a fixed table,
 * makes sure Qt has a theme to search, then asks Qt for the freedesktop name.
 */
#include "Sondrel/shell/Icons.h"

#include <array>
#include <utility>

#include <QStringList>

namespace Sondrel::Icons {

namespace {

// The 11 must match the number of rows: a larger number would leave empty pairs that an empty
// symbol matches, and a smaller one does not compile.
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

// Without a desktop session (offscreen, a bare X server) Qt knows neither a theme nor where themes
// live: the freedesktop folders are added and Adwaita stands in.
void useSystemThemes() {
    // Setting the theme name below makes this test false, so later calls skip the block.
    if (QIcon::themeName().isEmpty()) {
        QStringList paths = QIcon::themeSearchPaths();
        QString dataDirs = qEnvironmentVariable("XDG_DATA_DIRS");
        if (dataDirs.isEmpty()) dataDirs = QStringLiteral("/usr/local/share:/usr/share");
        for (const QString& folder : dataDirs.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
            const QString icons = folder + QStringLiteral("/icons");
            // Relative folders and paths already listed are skipped; "/usr/share" adds
            // "/usr/share/icons".
            if (folder.startsWith(QLatin1Char('/')) && !paths.contains(icons)) paths.append(icons);
        }
        QIcon::setThemeSearchPaths(paths);
        QIcon::setThemeName(QStringLiteral("Adwaita"));
    }
    // Checked on its own, because a desktop theme may be set without a fallback.
    if (QIcon::fallbackThemeName().isEmpty()) QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
}

} // namespace

std::string_view freedesktopName(std::string_view symbol) {
    for (const auto& [name, freedesktop] : table)
        if (name == symbol) return freedesktop;
    return {};
}

QIcon icon(std::string_view symbol) {
    const std::string_view name = freedesktopName(symbol);
    if (name.empty()) return {};
    useSystemThemes();
    // The result is also null when no theme searched has the icon.
    return QIcon::fromTheme(QString::fromLatin1(name.data(), qsizetype(name.size())));
}

} // namespace Sondrel::Icons
