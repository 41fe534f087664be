#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QString>

#include "Sondrel/insights/ItemTag.h"
#include "Tarnwick/model/SizePair.h"

namespace Sondrel {

// One item of an insight list, or one copy in a duplicate group. `id`, `name` and `path` keep the exact
// bytes of the tree, so that the row can be looked up again; widgets show them through displayText.
struct InsightRow {
    std::string id;
    std::string name;
    std::string path; // empty: the row stands for no item on disk
    uint64_t generation = 0;
    Tarnwick::SizePair size;
    std::vector<ItemTag> tags;
    std::optional<QString> detail;

    bool operator==(const InsightRow&) const = default;
};

} // namespace Sondrel
