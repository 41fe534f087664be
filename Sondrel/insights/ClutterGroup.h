#pragma once

#include <memory>
#include <utility>
#include <vector>

#include <QString>

#include "Sondrel/insights/InsightRow.h"
#include "Tarnwick/rules/ClutterRule.h"

namespace Sondrel {

// The rows one developer-clutter rule matched, under the rule's heading.
struct ClutterGroup {
    QString rule;
    Tarnwick::ClutterLabel label{};
    QString explanation;
    std::vector<InsightRow> rows;

    bool operator==(const ClutterGroup&) const = default;
};

// The groups made once and handed on without copying, like the rows of the other lists.
using SharedClutterGroups = std::shared_ptr<const std::vector<ClutterGroup>>;

inline SharedClutterGroups sharedGroups(std::vector<ClutterGroup> groups) {
    return std::make_shared<const std::vector<ClutterGroup>>(std::move(groups));
}

} // namespace Sondrel
