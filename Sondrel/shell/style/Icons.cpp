/*
 * Turns symbol names into icons and tinted pixmaps. A symbol is first offered to DrawnSymbol; when
 * that has no outline, the name is looked up in a fixed table and fetched from the icon theme,
 * after the theme settings have been given a fallback. icon() leaves the colouring to the icon's
 * engine, while pixmap() paints one given colour and keeps the result in Qt's global pixmap cache.
 * Both work on application-wide Qt state, so they belong on the GUI thread.
 */
#include "Sondrel/shell/style/Icons.h"

#include <array>
#include <optional>
#include <string>
#include <utility>

#include <QPainter>
#include <QPixmapCache>
#include <QStandardPaths>

#include "Sondrel/shell/style/DrawnSymbol.h"
#include "Sondrel/shell/style/DrawnSymbolIconEngine.h"

namespace Sondrel {

namespace {

struct SymbolName {
    std::string_view symbol;
    std::string_view themeName;
};

// Searched from the top with the first match winning, so a symbol must appear once; theme names
// may repeat, as "tray" and "trash" both give "user-trash-symbolic". Symbols that DrawnSymbol
// draws are listed too: themeName() and symbols() know them, though icon() and pixmap() never
// reach their theme names.
constexpr auto table = std::to_array<SymbolName>({
    {"arrow.clockwise", "view-refresh-symbolic"},
    {"gauge.medium", "drive-multidisk-symbolic"},
    {"square.grid.3x3.square", "view-grid-symbolic"},
    {"tray", "user-trash-symbolic"},
    {"hammer", "applications-system-symbolic"},
    {"plus.square.on.square", "edit-copy-symbolic"},
    {"clock", "document-open-recent-symbolic"},
    {"arrow.up.doc", "go-up-symbolic"},
    {"arrow.down.circle", "folder-download-symbolic"},
    {"chart.pie", "view-list-bullet-symbolic"},
    {"folder", "folder-symbolic"},
    {"icloud", "weather-overcast-symbolic"},
    {"externaldrive.connected.to.line.below", "folder-remote-symbolic"},
    {"photo.on.rectangle", "folder-pictures-symbolic"},
    {"server.rack", "network-server-symbolic"},
    {"internaldrive", "drive-harddisk-symbolic"},
    {"externaldrive", "drive-removable-media-symbolic"},
    {"magnifyingglass", "system-search-symbolic"},
    {"exclamationmark.triangle", "dialog-warning-symbolic"},
    {"exclamationmark.triangle.fill", "dialog-warning-symbolic"},
    {"lock", "changes-prevent-symbolic"},
    {"info.circle", "dialog-information-symbolic"},
    {"questionmark.circle", "help-browser-symbolic"},
    {"xmark", "window-close-symbolic"},
    {"chevron.down", "pan-down-symbolic"},
    {"doc", "x-office-document-symbolic"},
    {"shippingbox", "package-x-generic-symbolic"},
    {"square.grid.2x2", "application-x-executable-symbolic"},
    {"film", "video-x-generic-symbolic"},
    {"photo", "image-x-generic-symbolic"},
    {"doc.text", "text-x-generic-symbolic"},
    {"archivebox", "package-x-generic-symbolic"},
    {"ellipsis.circle", "view-more-horizontal-symbolic"},
    {"gearshape", "emblem-system-symbolic"},
    {"cloud", "weather-overcast-symbolic"},
    {"music.note", "audio-x-generic-symbolic"},
    {"app", "application-x-executable-symbolic"},
    {"arrow.up.forward.app", "document-open-symbolic"},
    {"terminal", "utilities-terminal-symbolic"},
    {"eye", "view-reveal-symbolic"},
    {"minus.circle", "list-remove-symbolic"},
    {"tray.and.arrow.down", "document-send-symbolic"},
    {"trash", "user-trash-symbolic"},
    {"folder.badge.plus", "folder-new-symbolic"},
    {"tablecells", "x-office-spreadsheet-symbolic"},
    {"doc.richtext", "format-text-rich-symbolic"},
    {"textformat", "insert-text-symbolic"},
    {"doc.on.doc", "edit-copy-symbolic"},
    {"line.3.horizontal.decrease.circle", "format-justify-left-symbolic"},
    {"square.grid.3x3", "view-grid-symbolic"},
    {"rectangle.split.1x2", "view-dual-symbolic"},
    {"list.bullet.indent", "view-list-symbolic"},
    {"command", "input-keyboard-symbolic"},
    {"chevron.backward", "go-previous-symbolic"},
    {"chevron.forward", "go-next-symbolic"},
    {"arrow.down.right.and.arrow.up.left", "zoom-in-symbolic"},
    {"arrow.up", "go-up-symbolic"},
    {"arrow.right.circle", "go-jump-symbolic"},
    {"arrow.triangle.2.circlepath", "software-update-available-symbolic"},
    {"hand.wave", "face-smile-symbolic"},
    {"exclamationmark.bubble", "mail-unread-symbolic"},
    {"chevron.right", "pan-end-symbolic"},
    {"chevron.left", "pan-start-symbolic"},
    {"laptopcomputer", "computer-symbolic"},
    {"paintpalette", "applications-graphics-symbolic"},
    {"exclamationmark.circle", "dialog-warning-symbolic"},
    {"externaldrive.badge.xmark", "media-eject-symbolic"},
    {"icloud.slash", "network-offline-symbolic"},
    {"hourglass", "content-loading-symbolic"},
    {"checkmark.circle", "emblem-ok-symbolic"},
    {"checkmark", "object-select-symbolic"},
    {"lightbulb", "emoji-objects-symbolic"},
    {"line.3.horizontal.decrease.circle.fill", "format-justify-center-symbolic"},
    {"lock.shield", "security-high-symbolic"},
    {"checkmark.circle.fill", "emblem-ok-symbolic"},
    {"hand.raised", "preferences-system-privacy-symbolic"},
});

// Built at compile time from the table and sized by it, so a new table row appears here in the
// same position without further edits.
constexpr std::array<std::string_view, table.size()> symbolList = [] {
    std::array<std::string_view, table.size()> symbols{};
    for (std::size_t index = 0; index < table.size(); ++index) symbols[index] = table[index].symbol;
    return symbols;
}();

// The length is passed along because a string_view need not end in a null character.
QString toQString(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Without a desktop's theme (no platform theme, offscreen) the lookup starts at Adwaita itself.
void ensureFallbackTheme() {
    const QString adwaita = QStringLiteral("Adwaita");
    // This runs for each icon taken from the theme, so settings are written only where they differ
    // from what is wanted.
    if (QIcon::fallbackThemeName() != adwaita) QIcon::setFallbackThemeName(adwaita);
    // "hicolor" is the base theme that the freedesktop standard falls back to, so having it as the
    // current theme counts as having none chosen. Any other theme name is left alone.
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == QStringLiteral("hicolor")) QIcon::setThemeName(adwaita);
    QStringList paths = QIcon::themeSearchPaths();
    // Looked for once: every icon asks, and each look reads the disk on the window's thread.
    static const QStringList shared =
        QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"), QStandardPaths::LocateDirectory);
    bool added = false;
    for (const QString& folder : shared) {
        // Folders are compared as plain strings and go to the end, so the paths already set keep
        // their precedence.
        if (paths.contains(folder)) continue;
        paths.append(folder);
        added = true;
    }
    if (added) QIcon::setThemeSearchPaths(paths);
}

} // namespace

std::string_view Icons::themeName(std::string_view symbol) {
    for (const SymbolName& entry : table)
        if (entry.symbol == symbol) return entry.themeName;
    // A real icon name rather than an empty one, so an unmapped symbol still leads to a theme
    // lookup.
    return "image-missing";
}

// A few symbols whose names the themes draw as something else (Adwaita's "content-loading" is three
// dots, the same as "view-more-horizontal"; its "list-remove" a bare dash) are drawn by the
// application whatever the theme.
QIcon Icons::icon(std::string_view symbol) {
    // Asked before the theme is touched, so a drawn symbol works with no icon theme installed. The
    // QIcon takes ownership of the engine.
    if (std::optional<QPainterPath> drawn = DrawnSymbol::outline(symbol))
        return QIcon(new DrawnSymbolIconEngine(std::string(symbol), std::move(*drawn)));
    ensureFallbackTheme();
    const QString name = toQString(themeName(symbol));
    QIcon found = QIcon::fromTheme(name);
    // Some themes carry only the full-colour icon, so "edit-copy-symbolic" is tried again as
    // "edit-copy". The result can still be null, which pixmap() checks for.
    if (found.isNull() && name.endsWith(QStringLiteral("-symbolic")))
        found = QIcon::fromTheme(name.chopped(static_cast<qsizetype>(std::string_view("-symbolic").size())));
    return found;
}

QPixmap Icons::pixmap(std::string_view symbol, int size, const QColor& color, double devicePixelRatio) {
    // Rows and buttons ask on every paint; finding the theme's file and rendering its SVG each time
    // cost a scan's window several milliseconds a frame.
    const QString key = QStringLiteral("Icons:%1:%2:%3:%4:%5")
                            .arg(QIcon::themeName(), toQString(symbol))
                            .arg(size)
                            .arg(color.rgba())
                            .arg(devicePixelRatio);
    // The key holds the theme name, symbol, size, colour with its alpha, and pixel ratio, so a
    // change in one of them leads to a different entry. Anything new that alters the drawing must
    // join the key, or an old picture would be returned for it. Qt may drop entries when the cache
    // is full; the pixmap is then simply drawn again.
    QPixmap cached;
    if (QPixmapCache::find(key, &cached)) return cached;
    // Adding a half before the cast rounds to the nearest pixel: 15 at ratio 1.25 is 18.75 and
    // becomes 19, where the cast alone would give 18.
    const int pixels = static_cast<int>(size * devicePixelRatio + 0.5);
    QPixmap tinted(pixels, pixels);
    tinted.fill(Qt::transparent);
    const std::optional<QPainterPath> drawn = DrawnSymbol::outline(symbol);
    // A drawn symbol skips icon(), whose engine would fill it in the palette's colour; here the
    // outline is filled directly with the colour asked for.
    const QIcon source = drawn ? QIcon() : icon(symbol);
    if (drawn) {
        QPainter painter(&tinted);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(pixels / DrawnSymbol::grid, pixels / DrawnSymbol::grid);
        painter.fillPath(*drawn, color);
    } else if (!source.isNull()) {
        QPainter painter(&tinted);
        source.paint(&painter, QRect(0, 0, pixels, pixels));
        // SourceIn keeps the coverage already painted and replaces its colour, so antialiased
        // edges stay soft and the colour's own alpha multiplies in. It relies on the transparent
        // fill above: untouched pixels stay clear. A full-colour icon comes out as a one-colour
        // silhouette.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(tinted.rect(), color);
    }
    // Set last, because the painting above counts in device pixels. With no icon found, the pixmap
    // stays transparent and is cached all the same.
    tinted.setDevicePixelRatio(devicePixelRatio);
    QPixmapCache::insert(key, tinted);
    return tinted;
}

std::span<const std::string_view> Icons::symbols() { return symbolList; }

} // namespace Sondrel
