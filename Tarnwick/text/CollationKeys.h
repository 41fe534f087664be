#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Tarnwick::text {

// The collation keys (appendCollationKey) of a list of texts, each made once and kept in a few large
// blocks rather than one allocation per text. Long lists are split into pieces whose keys are made on
// several threads at once: making keys is most of the cost of sorting a million names.
class CollationKeys {
public:
    // The text at an index of the list. Called once per index, from several threads at once for a
    // long list, so it must only read.
    using TextOf = std::function<std::string_view(size_t index)>;

    // Lists longer than one piece are shared among threads.
    static constexpr size_t defaultPieceSize = 32 * 1024;

    CollationKeys() = default;
    CollationKeys(size_t count, const TextOf& textOf, size_t pieceSize = defaultPieceSize);

    size_t size() const { return spans_.size(); }
    std::string_view operator[](size_t index) const {
        const Span span = spans_[index];
        return {pieces_[index / pieceSize_].data() + span.offset, span.length};
    }

    // Puts `indices` in the order of their keys, ascending or descending. Indices whose keys are
    // equal are ordered by `tieBefore`, which must be a strict weak order (it is given the direction
    // to apply itself); they are sorted by a merge sort, which stays within bounds whatever it answers.
    using TieBefore = std::function<bool(uint32_t a, uint32_t b)>;
    void sort(std::span<uint32_t> indices, bool ascending, const TieBefore& tieBefore) const;

private:
    struct Span {
        uint32_t offset = 0;
        uint32_t length = 0;
    };

    size_t pieceSize_ = defaultPieceSize;
    std::vector<std::string> pieces_;
    std::vector<Span> spans_;
};

} // namespace Tarnwick::text
