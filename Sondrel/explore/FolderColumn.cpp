/*
 * Translates a folder table column into its stored identifier, its header title and its sort key,
 * and an identifier back into its column. Identifiers are plain untranslated text, so that saved
 * state can be read under any interface language, while titles go through Qt's translation.
 */
#include "Sondrel/explore/FolderColumn.h"

#include <QCoreApplication>

namespace Sondrel {

using Tarnwick::SizeMode;
using Tarnwick::SortKey;

std::string_view identifier(FolderColumn column) {
    switch (column) {
    case FolderColumn::name: return "name";
    case FolderColumn::size: return "size";
    case FolderColumn::percent: return "percent";
    case FolderColumn::items: return "items";
    case FolderColumn::modified: return "modified";
    case FolderColumn::kind: return "kind";
    case FolderColumn::added: return "added";
    case FolderColumn::lastOpened: return "lastOpened";
    }
    return {};
}

// Searches by calling identifier() on each column, so the two cannot drift apart, but a column
// left out of allFolderColumns would not be found. The match is case-sensitive: "lastOpened" is
// found, "lastopened" is not.
std::optional<FolderColumn> folderColumn(std::string_view text) {
    for (FolderColumn column : allFolderColumns)
        if (identifier(column) == text) return column;
    return std::nullopt;
}

QString baseTitle(FolderColumn column) {
    switch (column) {
    case FolderColumn::name: return QCoreApplication::translate("FolderColumn", "Name");
    case FolderColumn::size: return QCoreApplication::translate("FolderColumn", "Size");
    case FolderColumn::percent: return QCoreApplication::translate("FolderColumn", "% of parent");
    case FolderColumn::items: return QCoreApplication::translate("FolderColumn", "Items");
    case FolderColumn::modified: return QCoreApplication::translate("FolderColumn", "Modified");
    case FolderColumn::kind: return QCoreApplication::translate("FolderColumn", "Kind");
    case FolderColumn::added: return QCoreApplication::translate("FolderColumn", "Date added");
    case FolderColumn::lastOpened: return QCoreApplication::translate("FolderColumn", "Last opened");
    }
    return {};
}

// Only the size column depends on the mode; in a mode other than allocated or cloud it keeps the
// base title "Size".
QString title(FolderColumn column, SizeMode mode) {
    if (column == FolderColumn::size) {
        if (mode == SizeMode::allocated) return QCoreApplication::translate("FolderColumn", "On disk");
        if (mode == SizeMode::cloud) return QCoreApplication::translate("FolderColumn", "In the cloud");
    }
    return baseTitle(column);
}

std::optional<SortKey> sortKey(FolderColumn column) {
    switch (column) {
    case FolderColumn::name: return SortKey::name;
    case FolderColumn::size: return SortKey::size;
    case FolderColumn::items: return SortKey::items;
    case FolderColumn::modified: return SortKey::modified;
    case FolderColumn::kind: return SortKey::kind;
    case FolderColumn::added: return SortKey::added;
    // Listed explicitly rather than left to the final return, so that the switch names every
    // column.
    case FolderColumn::percent:
    case FolderColumn::lastOpened: return std::nullopt;
    }
    return std::nullopt;
}

} // namespace Sondrel
