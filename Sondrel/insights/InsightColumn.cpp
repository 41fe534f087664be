/*
 * Ties table columns to their text identifiers and to the sort keys of their headers.
 */
#include "Sondrel/insights/InsightColumn.h"

namespace Sondrel {

namespace {

// Must stay in the order of the enum, whose value is the index: size is 2 and gives the third
// entry.
constexpr std::array<std::string_view, 4> identifiers{"name", "location", "size", "detail"};

} // namespace

std::string_view identifier(InsightColumn column) { return identifiers[static_cast<size_t>(column)]; }

std::optional<InsightColumn> insightColumn(std::string_view text) {
    for (InsightColumn column : allInsightColumns)
        if (identifier(column) == text) return column;
    return std::nullopt;
}

std::optional<InsightSort::Key> sortKey(InsightColumn column) {
    switch (column) {
    case InsightColumn::name: return InsightSort::Key::name;
    case InsightColumn::location: return InsightSort::Key::location;
    case InsightColumn::size: return InsightSort::Key::size;
    case InsightColumn::detail: return std::nullopt;
    }
    return std::nullopt;
}

} // namespace Sondrel
