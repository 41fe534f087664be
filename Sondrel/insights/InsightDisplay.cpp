/*
 * Swaps newly made lists for the ones already shown when their rows are equal, so unchanged lists
 * keep their storage.
 */
#include "Sondrel/insights/InsightDisplay.h"

#include "Sondrel/model/base/SharedLists.h"

namespace Sondrel {

namespace {

template <typename Row>
void keepIfEqual(const std::shared_ptr<const std::vector<Row>>& held, std::shared_ptr<const std::vector<Row>>& made) {
    if (held && sameRows(held, made)) made = held;
}

} // namespace

void InsightDisplay::keepEqualListsOf(const InsightDisplay& shown) {
    // A kind that is missing from shown, or null there, keeps its new list.
    for (auto& [kind, list] : rows)
        if (const auto held = shown.rows.find(kind); held != shown.rows.end()) keepIfEqual(held->second, list);
    keepIfEqual(shown.emptyFiles, emptyFiles);
    keepIfEqual(shown.clutterGroups, clutterGroups);
}

} // namespace Sondrel
