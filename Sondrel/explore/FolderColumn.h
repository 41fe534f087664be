#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include <QString>

#include "Tarnwick/model/values/SizeMode.h"
#include "Tarnwick/model/SortKey.h"

namespace Sondrel {

// The folder table's columns, in their order on screen. Their identifiers name the header sections in
// saved column state, so they never change.
enum class FolderColumn : uint8_t { name, size, percent, items, modified, kind, added, lastOpened };

inline constexpr std::array<FolderColumn, 8> allFolderColumns{
    FolderColumn::name,     FolderColumn::size, FolderColumn::percent, FolderColumn::items,
    FolderColumn::modified, FolderColumn::kind, FolderColumn::added,   FolderColumn::lastOpened,
};

// "name", "size", "percent", "items", "modified", "kind", "added", "lastOpened".
std::string_view identifier(FolderColumn column);
// The column with exactly this identifier; nothing for any other text.
std::optional<FolderColumn> folderColumn(std::string_view identifier);

// The title whatever the size mode: "Size" for the size column.
QString baseTitle(FolderColumn column);
// The header's title: the size column reads "On disk" in allocated mode and "In the cloud" in cloud mode.
QString title(FolderColumn column, Tarnwick::SizeMode mode);
// The key a header click sorts by; percent and lastOpened have none. No column sorts by `allocated`:
// the size column sorts by the size of the current mode.
std::optional<Tarnwick::SortKey> sortKey(FolderColumn column);

} // namespace Sondrel
