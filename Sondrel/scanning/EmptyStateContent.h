#pragma once

#include <optional>

#include <QString>

namespace Sondrel {

// What an empty or failure state shows: a symbol (a name of the Icons table), a title, an explanation
// and the title of its one button, when the state can be fixed from where it is shown.
struct EmptyStateContent {
    QString symbol;
    QString title;
    QString explanation;
    std::optional<QString> action;

    bool operator==(const EmptyStateContent&) const = default;
};

} // namespace Sondrel
