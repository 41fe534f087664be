#pragma once

#include <optional>
#include <vector>

#include <QString>

#include "Sondrel/insights/InsightDisplay.h"
#include "Sondrel/model/base/InsightKind.h"

namespace Sondrel {

// One section of an insight table: an optional title line, then its rows in the mapping's order. The
// rows are shared with the mapper and the model, never copied, so an unchanged list is told by its
// storage.
struct InsightTableSection {
    std::optional<QString> title;
    SharedRows rows;

    size_t rowCount() const { return rows ? rows->size() : 0; }

    // The sections of one list: for empty folders "Empty folders · N", then "Empty files · N" when
    // there are empty files; for every other kind one section without a title.
    static std::vector<InsightTableSection> sections(InsightKind kind, SharedRows rows, SharedRows emptyFiles);
    // Whether two section lists are the same input: equal titles and the very same row storage, pair
    // by pair. Rows are never compared one by one, so an equal copy is not the same.
    static bool same(const std::vector<InsightTableSection>& a, const std::vector<InsightTableSection>& b);
};

} // namespace Sondrel
