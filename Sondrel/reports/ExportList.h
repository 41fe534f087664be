#pragma once

#include <vector>

#include <QString>

#include "Sondrel/insights/InsightRow.h"

namespace Sondrel {

// The list on screen as "Export List as CSV…" writes it: its title and its rows in order.
struct ExportList {
    QString title;
    std::vector<InsightRow> rows;

    bool operator==(const ExportList&) const = default;
};

} // namespace Sondrel
