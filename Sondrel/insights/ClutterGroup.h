#pragma once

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

} // namespace Sondrel
