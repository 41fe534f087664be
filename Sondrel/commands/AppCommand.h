#pragma once

#include <functional>
#include <string>
#include <utility>

#include <QString>

namespace Sondrel {

class AppModel;

// One command of the command registry, known by its id: its title and symbol, whether it can run on
// the model now, and what it does. GUI thread only.
struct AppCommand {
    // A command made from its id alone has no title, symbol or action yet.
    AppCommand(std::string id = {}, QString title = {}, std::string symbol = {},
               std::function<bool(const AppModel&)> isEnabled = {}, std::function<void(AppModel&)> perform = {})
        : id(std::move(id)), title(std::move(title)), symbol(std::move(symbol)), isEnabled(std::move(isEnabled)),
          perform(std::move(perform)) {}

    std::string id;
    QString title;
    std::string symbol;
    std::function<bool(const AppModel&)> isEnabled;
    std::function<void(AppModel&)> perform;

    // Commands are told apart by their ids.
    bool operator==(const AppCommand& other) const { return id == other.id; }
};

} // namespace Sondrel
