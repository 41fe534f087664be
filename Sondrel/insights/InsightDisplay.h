#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "Sondrel/insights/ClutterGroup.h"
#include "Sondrel/insights/InsightRow.h"
#include "Sondrel/model/base/InsightKind.h"
#include "Sondrel/model/base/InsightTotal.h"
#include "Tarnwick/insights/InsightsReport.h"

namespace Sondrel {

// What one insights pass gives the screens: the rows of every list but duplicates, the clutter groups and
// the headline totals, with the reports they were made from.
struct InsightDisplay {
    struct LeftOut {
        int64_t count = 0;
        uint64_t bytes = 0;
        bool operator==(const LeftOut&) const = default;
    };

    Tarnwick::InsightsReport report; // after the include areas of the settings
    // As the engine gave it; shared, never copied: the report of a whole disk is large, and every
    // display mapped again from it (settings changed) holds the same one.
    std::shared_ptr<const Tarnwick::InsightsReport> all;
    std::map<InsightKind, SharedRows> rows; // every kind but duplicates
    SharedRows emptyFiles;
    SharedClutterGroups clutterGroups;
    std::map<InsightKind, InsightTotal> totals; // every kind but duplicates
    LeftOut largestLeftOut; // largest files of the whole report that lie in system areas

    // Takes the storage of every list of `shown` that holds the same rows as this display's. Run where
    // the display is made, off the GUI thread, so that the model finds the storage it already holds and
    // compares nothing row by row there.
    void keepEqualListsOf(const InsightDisplay& shown);
};

} // namespace Sondrel
