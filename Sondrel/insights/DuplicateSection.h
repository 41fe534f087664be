#pragma once

#include <vector>

#include <QString>

#include "Sondrel/insights/DuplicateGroupDisplay.h"

namespace Sondrel {

// One section of the duplicates list: "Identical files" or the possible duplicates, with their cards
// in display order. The title tells the two apart.
struct DuplicateSection {
    QString title;
    std::vector<DuplicateGroupDisplay> groups;

    bool operator==(const DuplicateSection&) const = default;
};

} // namespace Sondrel
