/*
 * Derives the interface's colours from a Qt palette. The constructor copies the palette colours it
 * needs and decides once whether the palette is dark; named() then picks the matching side of a
 * fixed table. A Theme is a snapshot, so a changed palette needs a new one.
 */
#include "Sondrel/shell/Theme.h"

#include <array>

#include <QGuiApplication>

namespace Sondrel {

namespace {

// The values are opaque 0xAARRGGBB colours. The array size must equal the number of rows: an extra
// row does not compile, while a missing one leaves an empty entry that table() hands out too.
constexpr std::array<Theme::NamedColor, 26> namedColors{{
    {"sidebar", 0xFFF0F0F2, 0xFF202023},
    {"secondary", 0xFF6E6E73, 0xFF98989D},
    {"field", 0xFFE9E9EC, 0xFF2C2C2E},
    {"card", 0xFFFFFFFF, 0xFF262628},
    {"rowHover", 0xFFE4ECF7, 0xFF34383F},
    {"tagSafe", 0xFF2E9D4E, 0xFF4CC46E},
    {"tagReview", 0xFFD98300, 0xFFF0A030},
    {"tagCloud", 0xFF2F7BE0, 0xFF5AA0F5},
    {"categoryDeveloper", 0xFF8E5CD9, 0xFFA57BE8},
    {"categoryApps", 0xFF3A7BD5, 0xFF5B95E6},
    {"categoryVideoAudio", 0xFFE0556E, 0xFFEC7086},
    {"categoryPhotosImages", 0xFFE89A2C, 0xFFF0AE4E},
    {"categoryDocuments", 0xFF3BA6A0, 0xFF55BDB6},
    {"categoryInstallersArchives", 0xFF8C6E4F, 0xFFA78867},
    {"categoryOther", 0xFF9A9AA0, 0xFF7C7C82},
    {"categorySystem", 0xFF5E6673, 0xFF8790A0},
    {"tileText", 0xFFFFFFFF, 0xFFF2F2F5},
    {"tileHeader", 0xFF3F4550, 0xFF33363D},
    {"tileCloud", 0xFF4C8FE0, 0xFF3F7BC4},
    {"tileLocal", 0xFF7B8694, 0xFF5C6673},
    {"tileUnknown", 0xFFAEB4BD, 0xFF474C55},
    {"age0", 0xFF3AA865, 0xFF3F9E62},
    {"age1", 0xFF86B43A, 0xFF7EA53C},
    {"age2", 0xFFD9A531, 0xFFC4952F},
    {"age3", 0xFFDD7434, 0xFFC66A33},
    {"age4", 0xFFC2463D, 0xFFAE433B},
}};

// Separators are the text colour at a tenth of its strength, so they follow any palette.
constexpr int separatorAlpha = 26;

} // namespace

// Reading the Active group keeps the colours the same when the window loses focus.
Theme::Theme(const QPalette& palette)
    : dark_(isDark(palette)),
      windowBackground_(palette.color(QPalette::Active, QPalette::Window)),
      separator_(palette.color(QPalette::Active, QPalette::WindowText)),
      label_(palette.color(QPalette::Active, QPalette::WindowText)) {
    separator_.setAlpha(separatorAlpha);
}

Theme Theme::current() { return Theme(QGuiApplication::palette()); }

// Lightness runs from 0 to 255, so the split is at the middle: a window colour of #202023 has
// about 33 and counts as dark, #F0F0F2 about 241 and counts as light.
bool Theme::isDark(const QPalette& palette) { return palette.color(QPalette::Active, QPalette::Window).lightness() < 128; }

QColor Theme::named(std::string_view name) const {
    // A name that is not in the table ends the search with an invalid QColor.
    for (const NamedColor& entry : namedColors)
        if (entry.name == name) return QColor::fromRgba(dark_ ? entry.dark : entry.light);
    return {};
}

std::span<const Theme::NamedColor> Theme::table() { return namedColors; }

} // namespace Sondrel
