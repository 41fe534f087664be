#pragma once

#include <functional>
#include <string>

#include <QString>

namespace Sondrel {

class AppModel;

// One command of the command registry, known by its id: its title and symbol, whether it can run on
// the model now, and what it does. GUI thread only.
struct AppCommand {
    std::string id;
    QString title;
    std::string symbol;
    std::function<bool(const AppModel&)> isEnabled;
    std::function<void(AppModel&)> perform;

    // Commands are told apart by their ids.
    bool operator==(const AppCommand& other) const { return id == other.id; }
};

} // namespace Sondrel
