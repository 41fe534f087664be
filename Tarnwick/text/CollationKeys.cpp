#include "Tarnwick/text/CollationKeys.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <thread>

#include "Tarnwick/support/WorkTeam.h"
#include "Tarnwick/text/LocalizedCompare.h"

namespace Tarnwick::text {

namespace {

// Most file names' keys are shorter; a longer one makes its block grow.
constexpr size_t typicalKeyBytes = 40;

// Runs this short are sorted by inserting, with no memory of their own.
constexpr size_t smallRun = 12;

// Sixteen bytes of a key as two big-endian numbers, zero-padded past the key's end. Keys are sorted
// one such digit at a time, so nearly every comparison is between two numbers held in the entry.
struct KeyDigit {
    uint64_t high = 0;
    uint64_t low = 0;

    static constexpr size_t width = 16;

    // The digit of `key` that starts at byte `at`.
    static KeyDigit of(std::string_view key, size_t at) {
        unsigned char bytes[width] = {};
        if (at < key.size()) std::memcpy(bytes, key.data() + at, std::min(key.size() - at, width));
        uint64_t high = 0, low = 0;
        std::memcpy(&high, bytes, 8);
        std::memcpy(&low, bytes + 8, 8);
        if constexpr (std::endian::native == std::endian::little) return {std::byteswap(high), std::byteswap(low)};
        return {high, low};
    }

    auto operator<=>(const KeyDigit&) const = default;
};

struct Entry {
    KeyDigit digit;
    uint32_t index;
};

// Threads for one list: the caller and up to one helper per further core, no more than it has pieces.
size_t helpersFor(size_t pieces) {
    const size_t cores = std::max<size_t>(std::thread::hardware_concurrency(), 1);
    return std::min(cores, pieces) - 1;
}

} // namespace

CollationKeys::CollationKeys(size_t count, const TextOf& textOf, size_t pieceSize)
    : pieceSize_(std::max<size_t>(pieceSize, 1)), pieces_((count + pieceSize_ - 1) / pieceSize_), spans_(count) {
    const auto makePiece = [&](size_t piece) {
        std::string& keys = pieces_[piece];
        const size_t begin = piece * pieceSize_, end = std::min(count, begin + pieceSize_);
        keys.reserve((end - begin) * typicalKeyBytes);
        for (size_t index = begin; index < end; ++index) {
            const size_t start = keys.size();
            appendCollationKey(textOf(index), keys);
            spans_[index] = {uint32_t(start), uint32_t(keys.size() - start)};
        }
    };
    if (pieces_.size() <= 1) {
        for (size_t piece = 0; piece < pieces_.size(); ++piece) makePiece(piece);
        return;
    }
    WorkTeam team(helpersFor(pieces_.size()));
    team.run(pieces_.size(), makePiece);
}

// Most-significant digit first: sort by one digit, then each run that shares it by the next, until the
// keys of a run end. Keys that end alike differ at most in length (zero padding hides trailing zero
// bytes), and keys that are equal leave the order to `tieBefore`.
void CollationKeys::sort(std::span<uint32_t> indices, bool ascending, const TieBefore& tieBefore) const {
    // Ties on another column come in many short runs: those are put in order in place, comparing
    // whole keys.
    if (indices.size() <= smallRun) {
        const auto before = [&](uint32_t a, uint32_t b) {
            const auto order = byteCompare((*this)[a], (*this)[b]);
            if (order != 0) return ascending ? order < 0 : order > 0;
            return tieBefore(a, b);
        };
        for (size_t i = 1; i < indices.size(); ++i) {
            const uint32_t moving = indices[i];
            size_t at = i;
            for (; at > 0 && before(moving, indices[at - 1]); --at) indices[at] = indices[at - 1];
            indices[at] = moving;
        }
        return;
    }
    std::vector<Entry> entries;
    entries.reserve(indices.size());
    for (uint32_t index : indices) entries.push_back({{}, index});
    struct Run {
        size_t begin, end, at;
    };
    std::vector<Run> work{{0, entries.size(), 0}};
    while (!work.empty()) {
        const Run run = work.back();
        work.pop_back();
        const std::span<Entry> part = std::span(entries).subspan(run.begin, run.end - run.begin);
        bool anyLeft = false;
        for (Entry& entry : part) {
            const std::string_view key = (*this)[entry.index];
            entry.digit = KeyDigit::of(key, run.at);
            anyLeft = anyLeft || key.size() > run.at;
        }
        if (!anyLeft) {
            std::stable_sort(part.begin(), part.end(), [&](const Entry& a, const Entry& b) {
                const uint32_t lengthA = spans_[a.index].length, lengthB = spans_[b.index].length;
                if (lengthA != lengthB) return ascending ? lengthA < lengthB : lengthA > lengthB;
                return tieBefore(a.index, b.index);
            });
            continue;
        }
        std::sort(part.begin(), part.end(),
                  [ascending](const Entry& a, const Entry& b) { return ascending ? a.digit < b.digit : b.digit < a.digit; });
        for (size_t begin = 0; begin < part.size();) {
            size_t end = begin + 1;
            while (end < part.size() && part[end].digit == part[begin].digit) ++end;
            if (end - begin > 1) work.push_back({run.begin + begin, run.begin + end, run.at + KeyDigit::width});
            begin = end;
        }
    }
    for (size_t i = 0; i < entries.size(); ++i) indices[i] = entries[i].index;
}

} // namespace Tarnwick::text
