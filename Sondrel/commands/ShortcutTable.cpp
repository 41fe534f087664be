/*
 * Gives the key combination of a command by its id, from one of two fixed tables. Each table
 * starts as a fresh copy of the shared keys and then adds its own keys for the same four commands,
 * so both answer for the same ids and hold 18 entries. A table doesn't change once built.
 */
#include "Sondrel/commands/ShortcutTable.h"

namespace Sondrel {

namespace {

using Keys = std::map<std::string, QKeyCombination, std::less<>>;

constexpr QKeyCombination ctrl(Qt::Key key) { return QKeyCombination(Qt::ControlModifier, key); }

// The keys both tables share.
Keys common() {
    return {
        {"openInFinder", ctrl(Qt::Key_O)},
        {"showInFinder", ctrl(Qt::Key_R)},
        {"quickLook", QKeyCombination(Qt::Key_Space)},
        {"info", ctrl(Qt::Key_I)},
        {"rescanFolder", QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_R)},
        {"scanFolder", QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_O)},
        {"copyPath", QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_C)},
        {"find", ctrl(Qt::Key_F)},
        {"viewMap", ctrl(Qt::Key_1)},
        {"viewSplit", ctrl(Qt::Key_2)},
        {"viewList", ctrl(Qt::Key_3)},
        {"commandBar", ctrl(Qt::Key_K)},
        {"zoomIn", ctrl(Qt::Key_Down)},
        {"zoomOut", ctrl(Qt::Key_Up)},
    };
}

} // namespace

ShortcutTable ShortcutTable::linux() {
    // emplace leaves an entry that is already there as it is, so an id that common() held would
    // keep its shared key here. The ids added below must stay out of that list.
    Keys keys = common();
    // Delete alone, as the desktop's file managers move to the Bin; the Meta key belongs to the
    // desktop; "[" needs AltGr on many layouts, so history takes the desktop's own keys.
    keys.emplace("moveToBin", QKeyCombination(Qt::Key_Delete));
    keys.emplace("copyPathForTerminal",
                 QKeyCombination(Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier, Qt::Key_C));
    keys.emplace("back", QKeyCombination(Qt::AltModifier, Qt::Key_Left));
    keys.emplace("forward", QKeyCombination(Qt::AltModifier, Qt::Key_Right));
    return ShortcutTable(std::move(keys));
}

ShortcutTable ShortcutTable::reference() {
    Keys keys = common();
    keys.emplace("moveToBin", ctrl(Qt::Key_Backspace));
    keys.emplace("copyPathForTerminal",
                 QKeyCombination(Qt::MetaModifier | Qt::ControlModifier | Qt::AltModifier, Qt::Key_C));
    keys.emplace("back", ctrl(Qt::Key_BracketLeft));
    keys.emplace("forward", ctrl(Qt::Key_BracketRight));
    return ShortcutTable(std::move(keys));
}

std::optional<QKeyCombination> ShortcutTable::shortcut(std::string_view id) const {
    // std::less<> lets the map compare a string_view with its keys directly, without building a
    // std::string. The match is exact, and an id without a key gives nullopt.
    const auto found = keys_.find(id);
    if (found == keys_.end()) return std::nullopt;
    return found->second;
}

} // namespace Sondrel
