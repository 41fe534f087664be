#pragma once

#include <optional>

#include <QString>
#include <string>
#include <vector>

#include "Sondrel/scanning/EmptyStateKind.h"

namespace Sondrel {

// A user action that failed: shown to the user and logged. Paths are exact bytes.
struct ActionProblem {
    EmptyStateKind state = EmptyStateKind::Case::itemChanged;
    std::optional<QString> message;
    // A folder whose rescan would bring the scan up to date with the disk.
    std::optional<std::string> rescanPath;
    std::vector<std::string> paths;
    // What the diagnostics log writes in place of `message` when the message names an item by its
    // name alone: the sentence with the item's full path, which the log redacts like every path.
    std::optional<std::string> logMessage = std::nullopt;

    bool operator==(const ActionProblem&) const = default;
};

} // namespace Sondrel
