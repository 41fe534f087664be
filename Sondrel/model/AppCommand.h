#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <QKeyCombination>
#include <QString>

#include "Sondrel/model/base/InsightKind.h"
#include "Tarnwick/classify/FileKind.h"

namespace Sondrel {

class AppModel;

// The menus of the menu bar, in the order the bar shows them; filterByType is the "Filter by Type"
// submenu.
enum class CommandMenuID : uint8_t { app, file, edit, view, go, help, filterByType };

inline constexpr std::array<CommandMenuID, 7> allCommandMenuIDs{
    CommandMenuID::app,  CommandMenuID::file, CommandMenuID::edit,         CommandMenuID::view,
    CommandMenuID::go,   CommandMenuID::help, CommandMenuID::filterByType,
};

// What a command needs from the user before it runs: a line of text (the palette asks for it with
// `prompt` as the placeholder), or a folder, which the command asks for itself.
struct CommandArgument {
    enum class Case : uint8_t { text, folder };

    Case kind = Case::folder;
    QString prompt;

    static CommandArgument text(QString prompt) { return {Case::text, std::move(prompt)}; }
    static CommandArgument folder() { return {Case::folder, {}}; }

    bool operator==(const CommandArgument&) const = default;
};

// One user command. It holds no state: its tests and actions are handed the model each time they
// run, GUI thread only, so copies behave like the registered value. A command is known by its id.
struct AppCommand {
    using Test = std::function<bool(AppModel&)>;
    using Action = std::function<void(AppModel&)>;
    using TextAction = std::function<void(AppModel&, const QString&)>;

    std::string id;
    QString title{};
    // A symbol of the Icons table.
    std::string symbol{};
    std::optional<QKeyCombination> shortcut{};
    Test isEnabled{};
    Action perform{};
    std::optional<CommandArgument> argument{};
    // Only for a command whose argument is text: the action, given the text typed.
    TextAction performText{};
    CommandMenuID menu = CommandMenuID::file;

    bool enabled(AppModel& model) const { return !isEnabled || isEnabled(model); }
    void run(AppModel& model) const {
        if (perform) perform(model);
    }

    // "Filter by Type: <kind>", which filters Explore's focus folder by that kind.
    static AppCommand filterByType(Tarnwick::FileKind kind, Test isEnabled);
    // Shows the insight list of that kind.
    static AppCommand goInsight(InsightKind kind);

    bool operator==(const AppCommand& other) const { return id == other.id; }
};

// How shortcuts are compared: the decimal value of the modifier set, "-", the key code. Two shortcuts
// clash exactly when their signatures are equal.
std::string shortcutSignature(QKeyCombination shortcut);

} // namespace Sondrel
