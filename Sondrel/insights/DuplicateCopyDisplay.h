#pragma once

#include "Sondrel/insights/InsightRow.h"

namespace Sondrel {

// One copy line of a duplicate group's card: the copy, and whether it is the one suggested to keep.
struct DuplicateCopyDisplay {
    InsightRow row;
    bool isSuggestedKeep = false;

    bool operator==(const DuplicateCopyDisplay&) const = default;
};

} // namespace Sondrel
