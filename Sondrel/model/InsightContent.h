#pragma once

#include <cstdint>
#include <optional>

#include "Sondrel/insights/InsightRow.h"
#include "Sondrel/scanning/EmptyStateKind.h"
#include "Tarnwick/duplicates/DuplicateProgress.h"

namespace Sondrel {

// What an insight screen shows: the running duplicates check, an empty state, the rows, or a
// placeholder while the list is still being worked out.
struct InsightContent {
    enum class Case : uint8_t { checking, empty, rows, computing };

    Case kind = Case::computing;
    Tarnwick::DuplicateProgress progress; // checking
    std::optional<EmptyStateKind> state;  // empty
    SharedRows rows;                      // rows: the model's own list, empty when only a second list has rows

    static InsightContent checking(Tarnwick::DuplicateProgress progress) { return {Case::checking, progress, std::nullopt, {}}; }
    static InsightContent empty(EmptyStateKind state) { return {Case::empty, {}, state, {}}; }
    static InsightContent ofRows(SharedRows rows) { return {Case::rows, {}, std::nullopt, std::move(rows)}; }
    static InsightContent computing() { return {}; }

    // Lists compare by their storage.
    bool operator==(const InsightContent&) const = default;
};

} // namespace Sondrel
