#pragma once

#include <cstdint>
#include <vector>

#include <QKeyCombination>
#include <QString>

#include "Sondrel/model/AppCommand.h"
#include "Sondrel/model/base/PlatformWording.h"

namespace Sondrel {

// How the help window writes a shortcut: as the desktop writes it ("Ctrl+Shift+O"), or as the design's
// symbols ("⇧⌘O") read from keys as the reference table holds them.
enum class KeyStyle : uint8_t { native, symbols };

// What the help window shows: its topics and the keyboard list of the registered commands. Everything
// is made afresh on each call, in the language of the moment. GUI thread.
namespace HelpContent {

struct Topic {
    QString title;
    std::vector<QString> lines;

    bool operator==(const Topic&) const = default;
};

struct Shortcut {
    QString title;
    QString keys;

    bool operator==(const Shortcut&) const = default;
};

// The five topics, in order, with the application's name and the keys of Scan Folder… and Move to Bin…
// as `commands` have them.
std::vector<Topic> topics(const PlatformWording& wording, const std::vector<AppCommand>& commands, KeyStyle style);
// The program's topics: the desktop's words and the shared registry's keys.
std::vector<Topic> topics();

// One row for each command that has a shortcut, in the commands' order.
std::vector<Shortcut> shortcuts(const std::vector<AppCommand>& commands, KeyStyle style = KeyStyle::native);

// A shortcut as symbols: the modifiers in the order ⌃ ⌥ ⇧ ⌘, then the key ("Space", arrows, "↩", "⎋",
// "⌫", else the key's character upper-cased). Keys are read as the reference table writes them: Ctrl
// for the command key, Alt for option, Meta for control, Backspace for delete.
QString keysText(QKeyCombination shortcut);
QString keysText(QKeyCombination shortcut, KeyStyle style);

} // namespace HelpContent

} // namespace Sondrel
