#pragma once

#include <memory>
#include <vector>

namespace Sondrel {

// Lists made once and handed on as shared storage, so that large results are neither copied nor
// compared row by row on the GUI thread.

// The list, or an empty one for none: stored lists are never null, so that readers need not ask.
template <typename Row>
std::shared_ptr<const std::vector<Row>> orEmpty(std::shared_ptr<const std::vector<Row>> list) {
    return list ? std::move(list) : std::make_shared<const std::vector<Row>>();
}

// Whether two lists are the same storage, or both empty (or none).
template <typename Row>
bool sameStorage(const std::shared_ptr<const std::vector<Row>>& one, const std::shared_ptr<const std::vector<Row>>& other) {
    return one == other || ((!one || one->empty()) && (!other || other->empty()));
}

// Whether `now` holds the rows `previous` holds: the storage is compared first, and only lists in
// storage of their own are compared row by row.
template <typename Row>
bool sameRows(const std::shared_ptr<const std::vector<Row>>& previous, const std::shared_ptr<const std::vector<Row>>& now) {
    return sameStorage(previous, now) || (previous && now && *previous == *now);
}

} // namespace Sondrel
