#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include <QString>

#include "Sondrel/insights/DuplicateGroupRow.h"

namespace Sondrel {

// The orders the duplicates screen offers; the raw value is what the settings store.
enum class DuplicateSort : uint8_t { spaceFreed, sizePerCopy, copies, name, modified };

inline constexpr std::array<DuplicateSort, 5> allDuplicateSorts{DuplicateSort::spaceFreed, DuplicateSort::sizePerCopy,
                                                                DuplicateSort::copies, DuplicateSort::name,
                                                                DuplicateSort::modified};

std::string_view rawValue(DuplicateSort sort);
// Exact match only: "Name" is not a sort.
std::optional<DuplicateSort> duplicateSortFromRawValue(std::string_view raw);
QString title(DuplicateSort sort);

// True when `a` comes before `b`. Ties fall to the names as people order them (numbers by value), then
// to the ids in byte order, so the order is total and never depends on the order the groups came in.
bool precedes(DuplicateSort sort, const DuplicateGroupRow& a, const DuplicateGroupRow& b);

} // namespace Sondrel
