#include "Tarnwick/insights/LargestFileList.h"

#include <algorithm>
#include <iterator>

#include "Tarnwick/model/ScanTree.h"

namespace Tarnwick {

LargestFileList::LargestFileList(const ScanTree& tree, int32_t limit) : tree_(&tree), limit_(limit) {
    entries_.reserve(static_cast<size_t>(std::max(limit, 0)) + 1);
}

const std::string& LargestFileList::pathOf(Entry& entry) {
    // A full path is never empty: it begins with the root path.
    if (entry.path.empty()) entry.path = tree_->fullPath(entry.node);
    return entry.path;
}

void LargestFileList::insert(int32_t node, uint64_t size) {
    // Entries larger than `size` come first; the equal ones follow in path order.
    auto position = std::partition_point(entries_.begin(), entries_.end(),
                                         [&](const Entry& entry) { return entry.size > size; });
    std::string path;
    if (position != entries_.end() && position->size == size) {
        path = tree_->fullPath(node);
        // std::string compares bytes as unsigned values, a proper prefix first: the path order.
        while (position != entries_.end() && position->size == size && pathOf(*position) <= path) ++position;
    }
    if (std::distance(entries_.begin(), position) >= limit_) return;
    entries_.insert(position, Entry{size, node, std::move(path)});
    if (static_cast<int32_t>(entries_.size()) > limit_) entries_.pop_back();
}

std::vector<int32_t> LargestFileList::nodes() const {
    std::vector<int32_t> nodes;
    nodes.reserve(entries_.size());
    for (const Entry& entry : entries_) nodes.push_back(entry.node);
    return nodes;
}

} // namespace Tarnwick
