#include "Tarnwick/model/ChildSorter.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>

#include "Tarnwick/model/NameTable.h"
#include "Tarnwick/model/ScanTree.h"
#include "Tarnwick/text/CanonicalText.h"
#include "Tarnwick/text/LocalizedCompare.h"
#include "Tarnwick/text/Utf8.h"

namespace Tarnwick::ChildSorter {

namespace {

std::weak_ordering weak(std::strong_ordering order) {
    if (order < 0) return std::weak_ordering::less;
    if (order > 0) return std::weak_ordering::greater;
    return std::weak_ordering::equivalent;
}

// The order of two texts that the collator leaves equal.
std::weak_ordering compareCollatorEqual(std::string_view a, std::string_view b) {
    if (a == b || text::canonicallyEqual(a, b)) return std::weak_ordering::equivalent;
    return weak(text::byteCompare(a, b));
}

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
        KeyDigit digit;
        for (size_t i = 0; i < 8; ++i) digit.high = digit.high << 8 | bytes[i];
        for (size_t i = 8; i < width; ++i) digit.low = digit.low << 8 | bytes[i];
        return digit;
    }

    auto operator<=>(const KeyDigit&) const = default;
};

// The name order of the children at positions of the input slice. Collation keys are made once per
// child and only for the children that need them: every child for the key name, only the children
// that tie on their key otherwise.
class NameOrder {
public:
    NameOrder(const NameTable& names, std::span<const int32_t> children)
        : names_(names), children_(children), keyStart_(children.size(), unset), keyLength_(children.size(), 0) {}

    // Puts `positions` in name order, ascending or descending; positions whose names are the same
    // text keep their order.
    void sort(std::span<uint32_t> positions, bool ascending) {
        keys_.reserve(keys_.size() + positions.size() * typicalKeyBytes);
        std::vector<Entry> entries;
        entries.reserve(positions.size());
        for (uint32_t position : positions) {
            prepare(position);
            entries.push_back({{}, position});
        }
        sortByKeys(entries, ascending);
        for (size_t i = 0; i < entries.size(); ++i) positions[i] = entries[i].position;
    }

private:
    static constexpr size_t unset = ~size_t(0);
    static constexpr size_t typicalKeyBytes = 32;

    struct Entry {
        KeyDigit digit;
        uint32_t position;
    };

    void prepare(uint32_t position) {
        if (keyStart_[position] != unset) return;
        const size_t start = keys_.size();
        text::appendCollationKey(text(position), keys_);
        keyStart_[position] = start;
        keyLength_[position] = static_cast<uint32_t>(keys_.size() - start);
    }

    std::string_view key(uint32_t position) const { return {keys_.data() + keyStart_[position], keyLength_[position]}; }

    // Most-significant digit first: sort by one digit, then each run that shares it by the next, until
    // the keys of a run end. Keys that end alike differ at most in length (zero padding hides
    // trailing zero bytes), and keys that are equal leave the order to the texts, then the input.
    void sortByKeys(std::span<Entry> entries, bool ascending) {
        struct Run {
            size_t begin, end, at;
        };
        std::vector<Run> work{{0, entries.size(), 0}};
        while (!work.empty()) {
            const Run run = work.back();
            work.pop_back();
            const std::span<Entry> part = entries.subspan(run.begin, run.end - run.begin);
            bool anyLeft = false;
            for (Entry& entry : part) {
                const std::string_view entryKey = key(entry.position);
                entry.digit = KeyDigit::of(entryKey, run.at);
                anyLeft = anyLeft || entryKey.size() > run.at;
            }
            if (!anyLeft) {
                finishTies(part, ascending);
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
    }

    // Entries whose keys are equal up to zero padding.
    // "Same text, else bytes" is not transitive for every set of names a disk can hold, so this
    // uses a merge sort, which stays within bounds whatever the comparison answers.
    void finishTies(std::span<Entry> entries, bool ascending) {
        std::stable_sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
            std::weak_ordering order = keyLength_[a.position] <=> keyLength_[b.position];
            if (order == 0) order = compareCollatorEqual(text(a.position), text(b.position));
            if (order != 0) return ascending ? order < 0 : order > 0;
            return a.position < b.position;
        });
    }

    // The name as text: its bytes, or, when they are not valid UTF-8, the repaired text made once.
    std::string_view text(uint32_t position) const {
        const std::string_view raw = names_.rawName(children_[position]);
        if (text::isAscii(raw)) return raw;
        if (const auto found = repaired_.find(position); found != repaired_.end()) return found->second;
        if (text::isValidUtf8(raw)) return raw;
        return repaired_.emplace(position, text::repairedUtf8(raw)).first->second;
    }

    const NameTable& names_;
    std::span<const int32_t> children_;
    std::vector<size_t> keyStart_;
    std::vector<uint32_t> keyLength_;
    std::string keys_;
    mutable std::unordered_map<uint32_t, std::string> repaired_;
};

std::vector<uint32_t> sortedByName(NameOrder& names, size_t count, bool ascending) {
    std::vector<uint32_t> positions(count);
    for (uint32_t i = 0; i < count; ++i) positions[i] = i;
    names.sort(positions, ascending);
    return positions;
}

// Positions ordered by `values` (indexed by position) in the given direction, ties by name
// ascending, then by input order. Sorting by value and then each run of equal values by name gives
// the order of the combined comparison while making collation keys only for the ties.
template <typename Value>
void sortByValue(std::vector<uint32_t>& positions, const std::vector<Value>& values, bool ascending, NameOrder& names) {
    struct Entry {
        Value value;
        uint32_t position;
    };
    std::vector<Entry> entries;
    entries.reserve(positions.size());
    for (uint32_t position : positions) entries.push_back({values[position], position});
    std::sort(entries.begin(), entries.end(), [ascending](const Entry& a, const Entry& b) {
        if (a.value < b.value) return ascending;
        if (b.value < a.value) return !ascending;
        return a.position < b.position;
    });
    for (size_t i = 0; i < entries.size(); ++i) positions[i] = entries[i].position;
    for (size_t start = 0; start < entries.size();) {
        size_t end = start + 1;
        while (end < entries.size() && !(entries[start].value < entries[end].value) &&
               !(entries[end].value < entries[start].value))
            ++end;
        if (end - start > 1) names.sort(std::span(positions).subspan(start, end - start), true);
        start = end;
    }
}

// Ranks of the kind texts: equal ranks for texts the collator leaves equal, so kinds compare as
// numbers.
std::vector<uint32_t> kindRanks(std::span<const int32_t> children, const KindText& kindText) {
    std::vector<uint32_t> distinctOf(children.size());
    std::unordered_map<std::string, uint32_t> distinct;
    std::vector<std::string> texts;
    for (size_t i = 0; i < children.size(); ++i) {
        std::string text = kindText(children[i]);
        auto [it, inserted] = distinct.try_emplace(std::move(text), uint32_t(texts.size()));
        if (inserted) texts.push_back(it->first);
        distinctOf[i] = it->second;
    }
    std::vector<std::string> keys(texts.size());
    for (size_t i = 0; i < texts.size(); ++i) text::appendCollationKey(texts[i], keys[i]);
    std::vector<uint32_t> order(texts.size());
    for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return text::byteCompare(keys[a], keys[b]) < 0; });
    std::vector<uint32_t> rank(texts.size());
    for (size_t i = 0; i < order.size(); ++i)
        rank[order[i]] = i == 0 ? 0 : rank[order[i - 1]] + (keys[order[i - 1]] != keys[order[i]] ? 1 : 0);
    std::vector<uint32_t> ranks(children.size());
    for (size_t i = 0; i < children.size(); ++i) ranks[i] = rank[distinctOf[i]];
    return ranks;
}

template <typename Value, typename ValueOf>
std::vector<uint32_t> sortedByColumn(std::span<const int32_t> children, bool ascending, NameOrder& names, ValueOf valueOf) {
    std::vector<Value> values(children.size());
    std::vector<uint32_t> positions(children.size());
    for (uint32_t i = 0; i < children.size(); ++i) {
        values[i] = valueOf(children[i]);
        positions[i] = i;
    }
    sortByValue(positions, values, ascending, names);
    return positions;
}

// Known dates by date in the given direction; unknown dates after them, by name.
std::vector<uint32_t> sortedByAdded(std::span<const int32_t> children, const ScanTree& tree, bool ascending,
                                    NameOrder& names) {
    std::vector<FileTimestamp> values(children.size());
    std::vector<uint32_t> known, unknown;
    for (uint32_t i = 0; i < children.size(); ++i) {
        const auto added = tree.added(children[i]);
        if (!added) {
            unknown.push_back(i);
            continue;
        }
        values[i] = *added;
        known.push_back(i);
    }
    sortByValue(known, values, ascending, names);
    names.sort(unknown, true);
    known.insert(known.end(), unknown.begin(), unknown.end());
    return known;
}

} // namespace

std::weak_ordering compareNames(std::string_view a, std::string_view b) {
    std::string keyA, keyB;
    text::appendCollationKey(a, keyA);
    text::appendCollationKey(b, keyB);
    if (const auto order = text::byteCompare(keyA, keyB); order != 0) return weak(order);
    return compareCollatorEqual(a, b);
}

std::vector<int32_t> sortedChildren(std::span<const int32_t> children, const ScanTree& tree, SortKey key,
                                    bool ascending, SizeMode mode, const KindText& kindText) {
    if (children.empty()) return {};
    NameOrder names(tree.names(), children);
    std::vector<uint32_t> positions;
    switch (key) {
    case SortKey::name: positions = sortedByName(names, children.size(), ascending); break;
    case SortKey::size:
        positions = sortedByColumn<uint64_t>(children, ascending, names,
                                             [&](int32_t node) { return tree.sizeInMode(node, mode); });
        break;
    case SortKey::allocated:
        positions = sortedByColumn<uint64_t>(children, ascending, names,
                                             [&](int32_t node) { return tree.size(node).allocated; });
        break;
    case SortKey::items:
        positions = sortedByColumn<uint32_t>(children, ascending, names,
                                             [&](int32_t node) { return tree.itemCount(node); });
        break;
    case SortKey::modified:
        positions = sortedByColumn<FileTimestamp>(children, ascending, names,
                                                  [&](int32_t node) { return tree.modified(node); });
        break;
    case SortKey::added: positions = sortedByAdded(children, tree, ascending, names); break;
    case SortKey::kind: {
        const std::vector<uint32_t> ranks = kindRanks(children, kindText);
        positions.resize(children.size());
        for (uint32_t i = 0; i < children.size(); ++i) positions[i] = i;
        sortByValue(positions, ranks, ascending, names);
        break;
    }
    }
    std::vector<int32_t> sorted(positions.size());
    for (size_t i = 0; i < positions.size(); ++i) sorted[i] = children[positions[i]];
    return sorted;
}

} // namespace Tarnwick::ChildSorter
