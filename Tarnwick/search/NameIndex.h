#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Tarnwick/model/ScanTree.h"
#include "Tarnwick/model/ScanTreeColumn.h"
#include "Tarnwick/search/NameSearchResults.h"

namespace Tarnwick {

// Finds the items of one finished tree whose names contain a typed fragment, whatever its case,
// accents or character width, biggest first.
//
// Every name is folded once (text::searchFolded) and laid end to end in one buffer, each followed by
// a zero byte; a query is folded the same way and looked for as plain bytes in one forward pass, so
// there is nothing to keep in step with the tree but the tree itself. Where each name begins is kept
// for one node in `stride` only: the separators give the rest, and a table per node would add a
// fifth to the index of short names. Immutable once made: any number of threads may search one
// index at the same time.
class NameIndex {
public:
    // Offsets into the folded names are 32-bit.
    static constexpr uint64_t maxFoldedBytes = 4'294'967'295;
    // One node in this many has its start kept.
    static constexpr size_t stride = 16;

    // Folds every name of the tree. A tree whose folded names with their separators would pass
    // `foldedLimit` bytes (or maxFoldedBytes) gets no index: never a partial one.
    static std::optional<NameIndex> make(std::shared_ptr<const ScanTree> tree, uint64_t foldedLimit = maxFoldedBytes);

    NameIndex(NameIndex&&) noexcept = default;
    NameIndex& operator=(NameIndex&&) noexcept = default;
    NameIndex(const NameIndex&) = delete;
    NameIndex& operator=(const NameIndex&) = delete;

    // The items whose folded name contains the folded query (blanks at either end removed, U+0000
    // ignored): at most `limit` folders (packages among them) and at most `limit` other items.
    // A blank query or a limit below 1 finds nothing.
    NameSearchResults search(std::string_view query, int64_t limit) const;

    // The generation of the tree it was made from; an index is current only while that tree is shown.
    uint64_t generation() const { return generation_; }
    const ScanTree& tree() const { return *tree_; }
    const std::shared_ptr<const ScanTree>& sharedTree() const { return tree_; }

    // Every folded name in node order, each followed by a zero byte; the root contributes only its zero.
    std::span<const uint8_t> folded() const { return folded_; }
    // Every start in node order, made on demand: one more entry than nodes, the last the length of folded().
    std::vector<uint32_t> starts() const;
    // Each node's place in the depth-first order of paths, siblings by the bytes of their names.
    std::span<const uint32_t> pathRank() const { return pathRank_; }

private:
    NameIndex() = default;

    bool foldNames(uint64_t foldedLimit);
    void appendFolded(std::string_view name, std::string& scratch);
    void rankPaths();

    uint64_t generation_ = 0;
    std::shared_ptr<const ScanTree> tree_;
    // Columns of millions of elements: their pages are backed a stretch at a time, not one fault each.
    ScanTreeColumn<uint8_t> folded_;
    std::vector<uint32_t> strideStarts_; // entry k: where node k * stride begins
    ScanTreeColumn<uint32_t> pathRank_;
};

} // namespace Tarnwick
