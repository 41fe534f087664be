#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Tarnwick {

class ScanTree;

// The largest files of a tree, kept sorted as they are offered: allocated size descending, then
// full path ascending by bytes. Paths are built only to break ties of equal size, and each entry's
// path at most once.
class LargestFileList {
public:
    LargestFileList(const ScanTree& tree, int32_t limit);

    // Most offers are refused by one comparison with the last entry of a full list.
    void offer(int32_t node, uint64_t size) {
        if (size == 0 || limit_ < 1) return;
        if (static_cast<int32_t>(entries_.size()) == limit_ && size < entries_.back().size) return;
        insert(node, size);
    }

    std::vector<int32_t> nodes() const;

private:
    struct Entry {
        uint64_t size;
        int32_t node;
        std::string path; // empty until a tie needs it
    };

    void insert(int32_t node, uint64_t size);
    const std::string& pathOf(Entry& entry);

    const ScanTree* tree_;
    int32_t limit_;
    std::vector<Entry> entries_;
};

} // namespace Tarnwick
