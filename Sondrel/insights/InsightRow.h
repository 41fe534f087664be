#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Sondrel/insights/ItemTagList.h"
#include "Sondrel/insights/RowDetail.h"
#include "Tarnwick/model/values/SizePair.h"

namespace Sondrel {

// One item of an insight list, or one copy in a duplicate group. `name` and `path` keep the exact bytes
// of the tree, so that the row can be looked up again; widgets show them through displayText.
struct InsightRow {
    std::string name;
    std::string path; // empty: the row stands for no item on disk
    uint64_t generation = 0;
    Tarnwick::SizePair size;
    ItemTagList tags;
    RowDetail detail;

    // What tells rows apart: the item's path, or the name of a row that stands for no item (a kind of
    // file). Not kept apart from them: lists hold millions of rows, and a second copy of every path
    // would be a third of their memory.
    const std::string& id() const { return path.empty() ? name : path; }

    bool operator==(const InsightRow&) const = default;
};

// A list of rows made once and handed on without copying: a table tells an unchanged list by its storage.
using SharedRows = std::shared_ptr<const std::vector<InsightRow>>;

inline SharedRows sharedRows(std::vector<InsightRow> rows) {
    return std::make_shared<const std::vector<InsightRow>>(std::move(rows));
}

} // namespace Sondrel
