/*
 * Looks up a category's name and colour entry in one table indexed by its raw value, then
 * translates the name or resolves the colour against the given theme.
 */
#include "Sondrel/model/base/ItemCategoryDisplay.h"

#include <array>

#include <QCoreApplication>

namespace Sondrel {

namespace {

// The name is untranslated source text, since a constexpr table cannot hold a translation;
// displayName looks it up per call.
struct CategoryText {
    const char* name;
    std::string_view colorName;
};

// In raw-value order.
constexpr std::array<CategoryText, 8> categoryTexts{{
    {"Developer", "categoryDeveloper"},
    {"Apps", "categoryApps"},
    {"Video & audio", "categoryVideoAudio"},
    {"Photos & images", "categoryPhotosImages"},
    {"Documents", "categoryDocuments"},
    {"Installers & archives", "categoryInstallersArchives"},
    {"Other", "categoryOther"},
    {"System", "categorySystem"},
}};

// The index is not checked, so the raw value must lie between 0 and 7.
const CategoryText& textOf(Tarnwick::ItemCategory category) {
    return categoryTexts[static_cast<size_t>(Tarnwick::rawValue(category))];
}

} // namespace

QString displayName(Tarnwick::ItemCategory category) {
    return QCoreApplication::translate("Sondrel::ItemCategory", textOf(category).name);
}

std::string_view colorName(Tarnwick::ItemCategory category) { return textOf(category).colorName; }

QColor color(Tarnwick::ItemCategory category, const Theme& theme) { return theme.named(colorName(category)); }

} // namespace Sondrel
