#pragma once

#include <string>

namespace Sondrel {

// One command of the command registry, known by its id.
struct AppCommand {
    std::string id;

    bool operator==(const AppCommand&) const = default;
};

} // namespace Sondrel
