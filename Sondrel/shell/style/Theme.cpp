/*
 * Holds the colour table and the rules that choose from it. A Theme settles light or dark once,
 * from the lightness of the palette's window colour, and copies the few palette colours it needs;
 * after that, named() reads the table without going back to the palette. contrastRatio() and
 * appearancePalette() are static and need no Theme, but a palette built by the latter can be
 * passed to the constructor, which then finds the matching appearance.
 */
#include "Sondrel/shell/style/Theme.h"

#include <array>
#include <cmath>
#include <utility>

#include <QGuiApplication>

namespace Sondrel {

namespace {

// Each row is a name, the light colour and the dark colour, as 0xAARRGGBB. The array size is
// written out, so it must change with the rows: a size too large would leave entries with empty
// names at the end.
constexpr std::array<Theme::NamedColor, 26> namedColors{{
    {"sidebar", 0xFFF0F0F2, 0xFF202023},
    {"secondary", 0xFF6E6E73, 0xFF98989D},
    {"field", 0xFFE9E9EC, 0xFF2C2C2E},
    {"card", 0xFFFFFFFF, 0xFF262628},
    {"rowHover", 0xFFE4ECF7, 0xFF34383F},
    {"tagSafe", 0xFF2E9D4E, 0xFF4CC46E},
    {"tagReview", 0xFFD98300, 0xFFF0A030},
    {"tagCloud", 0xFF2F7BE0, 0xFF5AA0F5},
    {"categoryDeveloper", 0xFF905FD9, 0xFF7658A7},
    {"categoryApps", 0xFF3A7BD5, 0xFF416BA5},
    {"categoryVideoAudio", 0xFFE0556E, 0xFFA54E5D},
    {"categoryPhotosImages", 0xFFE89A2C, 0xFF86612B},
    {"categoryDocuments", 0xFF3BA6A0, 0xFF32716D},
    {"categoryInstallersArchives", 0xFF927659, 0xFF7B644C},
    {"categoryOther", 0xFF9A9AA0, 0xFF6A6A6F},
    {"categorySystem", 0xFF747B86, 0xFF636A76},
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

// Category fills carry labels in the label colour: each light fill reads at least 4.5:1 with the light
// palette's text, each dark fill with the dark palette's.
constexpr QRgb lightLabel = 0xFF000000;
constexpr QRgb darkLabel = 0xFFF2F2F2;

// Undoes the sRGB curve to get linear light from 0 to 1. Values up to 10 take the straight part
// (10 / 255 is about 0.0392); from 11 on the power applies.
double channelLuminance(int value) {
    const double unit = value / 255.0;
    return unit <= 0.03928 ? unit / 12.92 : std::pow((unit + 0.055) / 1.055, 2.4);
}

// The weights add up to 1, so black gives 0 and white 1. Alpha is ignored.
double relativeLuminance(const QColor& colour) {
    return 0.2126 * channelLuminance(colour.red()) + 0.7152 * channelLuminance(colour.green()) +
           0.0722 * channelLuminance(colour.blue());
}

// Separators are the text colour at a tenth of its strength, so they follow any palette.
constexpr int separatorAlpha = 26;

} // namespace

// Colours are read from the Active group, so the palette of a disabled or inactive widget gives
// the same theme. The separator starts as the text colour and only then gets its alpha.
Theme::Theme(const QPalette& palette)
    : dark_(isDark(palette)),
      windowBackground_(palette.color(QPalette::Active, QPalette::Window)),
      separator_(palette.color(QPalette::Active, QPalette::WindowText)),
      label_(palette.color(QPalette::Active, QPalette::WindowText)) {
    separator_.setAlpha(separatorAlpha);
}

Theme Theme::current() { return Theme(QGuiApplication::palette()); }

// Lightness is the mean of the largest and smallest channel. The window colours of
// appearancePalette() fall well to either side of 128: 0x2A2A2C gives 43 and 0xF4F4F6 gives 245.
bool Theme::isDark(const QPalette& palette) { return palette.color(QPalette::Active, QPalette::Window).lightness() < 128; }

QColor Theme::named(std::string_view name) const {
    for (const NamedColor& entry : namedColors)
        if (entry.name == name) return QColor::fromRgba(dark_ ? entry.dark : entry.light);
    return {};
}

std::span<const Theme::NamedColor> Theme::table() { return namedColors; }

} // namespace Sondrel

namespace Sondrel {

double Theme::contrastRatio(const QColor& first, const QColor& second) {
    // The 0.05 keeps the divisor above zero for black: white on black is 1.05 / 0.05 = 21. The
    // swap makes the order of the arguments irrelevant.
    double lighter = relativeLuminance(first) + 0.05;
    double darker = relativeLuminance(second) + 0.05;
    if (lighter < darker) std::swap(lighter, darker);
    return lighter / darker;
}

QPalette Theme::appearancePalette(bool dark) {
    struct Roles {
        QRgb window, text, base, alternateBase, button, highlight, link, mid, disabledText;
    };
    // The values are matched to the fields by position, so both lists must follow the order in
    // which Roles declares them.
    const Roles roles = dark ? Roles{0xFF2A2A2C, darkLabel, 0xFF1E1E20, 0xFF262628, 0xFF3A3A3D, 0xFF2F6FD0, 0xFF5AA0F5,
                                     0xFF48484B, 0xFF7C7C82}
                             : Roles{0xFFF4F4F6, lightLabel, 0xFFFFFFFF, 0xFFF6F6F8, 0xFFFBFBFD, 0xFF2F6FD0, 0xFF2166D1,
                                     0xFFC8C8CC, 0xFF9A9AA0};
    QPalette palette;
    palette.setColor(QPalette::Window, QColor::fromRgba(roles.window));
    palette.setColor(QPalette::WindowText, QColor::fromRgba(roles.text));
    palette.setColor(QPalette::Base, QColor::fromRgba(roles.base));
    palette.setColor(QPalette::AlternateBase, QColor::fromRgba(roles.alternateBase));
    palette.setColor(QPalette::Text, QColor::fromRgba(roles.text));
    palette.setColor(QPalette::Button, QColor::fromRgba(roles.button));
    palette.setColor(QPalette::ButtonText, QColor::fromRgba(roles.text));
    palette.setColor(QPalette::BrightText, Qt::white);
    palette.setColor(QPalette::Highlight, QColor::fromRgba(roles.highlight));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, QColor::fromRgba(roles.link));
    palette.setColor(QPalette::ToolTipBase, QColor::fromRgba(roles.base));
    palette.setColor(QPalette::ToolTipText, QColor::fromRgba(roles.text));
    palette.setColor(QPalette::PlaceholderText, QColor::fromRgba(roles.disabledText));
    palette.setColor(QPalette::Mid, QColor::fromRgba(roles.mid));
    // The bevel shades are derived from the button and mid colours, so they move with them.
    palette.setColor(QPalette::Light, QColor::fromRgba(roles.button).lighter(110));
    palette.setColor(QPalette::Midlight, QColor::fromRgba(roles.button));
    palette.setColor(QPalette::Dark, QColor::fromRgba(roles.mid).darker(130));
    palette.setColor(QPalette::Shadow, Qt::black);
    // Must follow the calls above: setColor() without a group writes all groups, Disabled
    // included, and would overwrite these greyed text colours.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, QColor::fromRgba(roles.disabledText));
    return palette;
}

} // namespace Sondrel
