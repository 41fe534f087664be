#pragma once

#include <memory>

#include "Sondrel/insights/InsightRow.h"

namespace Sondrel {

// One copy line of a duplicate group's card: the copy, and whether it is the one suggested to keep.
// The row is the one the insight mapping delivered, sharing the group list's storage: tens of
// thousands of cards are made on every re-sort, and copying each copy's path and tags was most of it.
struct DuplicateCopyDisplay {
    std::shared_ptr<const InsightRow> row;
    bool isSuggestedKeep = false;

    // By the rows' contents, as values.
    friend bool operator==(const DuplicateCopyDisplay& a, const DuplicateCopyDisplay& b) {
        if (a.isSuggestedKeep != b.isSuggestedKeep) return false;
        return a.row == b.row || (a.row && b.row && *a.row == *b.row);
    }
};

} // namespace Sondrel
