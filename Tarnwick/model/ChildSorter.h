#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Tarnwick/model/values/SizeMode.h"
#include "Tarnwick/model/SortKey.h"

namespace Tarnwick {

class ScanTree;

// Orders a folder's children for the folder table. The order is total and repeatable: ties on any key
// go to the name order, ascending, and names that are the same text keep their input order.
namespace ChildSorter {

// The name order of two names given as text (valid UTF-8): the collator's numeric-aware order; text
// it leaves equal is the same when canonically equivalent, else ordered by its UTF-8 bytes.
std::weak_ordering compareNames(std::string_view a, std::string_view b);

// The kind text of a node, for the key kind.
using KindText = std::function<std::string(int32_t node)>;

// `children` (node ids of `tree`) in the order of `key`. `mode` is read by the key size only;
// `kindText` is called by the key kind only, once per child, in input order, before any comparison.
std::vector<int32_t> sortedChildren(std::span<const int32_t> children, const ScanTree& tree, SortKey key,
                                    bool ascending, SizeMode mode, const KindText& kindText);

} // namespace ChildSorter

} // namespace Tarnwick
