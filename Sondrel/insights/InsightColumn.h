#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "Sondrel/insights/InsightSort.h"

namespace Sondrel {

// The columns of an insight table, in order. Their identifiers are "name", "location", "size" and
// "detail"; the first three are the sortable ones.
enum class InsightColumn : uint8_t { name, location, size, detail };

inline constexpr std::array<InsightColumn, 4> allInsightColumns{InsightColumn::name, InsightColumn::location,
                                                                InsightColumn::size, InsightColumn::detail};

std::string_view identifier(InsightColumn column);
// The column of an identifier; nothing for any other text.
std::optional<InsightColumn> insightColumn(std::string_view identifier);
// The sort key a header click on the column asks for; nothing for Details.
std::optional<InsightSort::Key> sortKey(InsightColumn column);

} // namespace Sondrel
