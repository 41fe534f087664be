#pragma once

#include <string_view>

#include <QColor>
#include <QString>

#include "Sondrel/shell/style/Theme.h"
#include "Tarnwick/model/values/ItemCategory.h"

// Name and colour of each file category, the same on the storage bar and its legend, the folder
// table, the treemap and the scanning screen's live map. Defined for the eight categories only.
namespace Sondrel {

// "Developer", "Video & audio", …, translated at the time of the call.
QString displayName(Tarnwick::ItemCategory category);
// The category's entry in the Theme table: "categoryDeveloper", "categoryVideoAudio", …
std::string_view colorName(Tarnwick::ItemCategory category);
QColor color(Tarnwick::ItemCategory category, const Theme& theme);

} // namespace Sondrel
