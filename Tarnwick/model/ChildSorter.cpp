#include "Tarnwick/model/ChildSorter.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>

#include "Tarnwick/model/values/BirthTime.h"
#include "Tarnwick/model/NameTable.h"
#include "Tarnwick/model/ScanTree.h"
#include "Tarnwick/text/CanonicalText.h"
#include "Tarnwick/text/CollationKeys.h"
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

// The name order of the children at positions of the input slice. Collation keys are made once per
// child and only for the children that need them: every child for the key name, only the children
// that tie on their key otherwise. They are made all at once, in slice order, so that the names are
// read one after the other and long slices share the work among threads.
class NameOrder {
public:
    NameOrder(const NameTable& names, std::span<const int32_t> children) : names_(names), children_(children) {}

    // Makes the keys of the positions marked in `wanted` (indexed by position); call once, before sorting.
    void makeKeys(const std::vector<bool>& wanted) {
        slots_.assign(children_.size(), 0);
        for (uint32_t position = 0; position < wanted.size(); ++position) {
            if (!wanted[position]) continue;
            slots_[position] = uint32_t(keyed_.size());
            keyed_.push_back(position);
        }
        // Invalid UTF-8 is repaired by the key itself, so the raw bytes serve.
        keys_ = text::CollationKeys(keyed_.size(), [this](size_t slot) { return names_.rawName(children_[keyed_[slot]]); });
    }

    void makeAllKeys() { makeKeys(std::vector<bool>(children_.size(), true)); }

    // Puts `positions` (all with keys) in name order, ascending or descending; positions whose names
    // are the same text keep their order.
    void sort(std::span<uint32_t> positions, bool ascending) {
        for (uint32_t& position : positions) position = slots_[position];
        keys_.sort(positions, ascending, [&](uint32_t a, uint32_t b) {
            const std::weak_ordering order = compareCollatorEqual(text(keyed_[a]), text(keyed_[b]));
            if (order != 0) return ascending ? order < 0 : order > 0;
            return a < b;
        });
        for (uint32_t& position : positions) position = keyed_[position];
    }

private:
    // The name as text: its bytes, or, when they are not valid UTF-8, the repaired text made once.
    // Only texts whose keys are equal are read so.
    std::string_view text(uint32_t position) const {
        const std::string_view raw = names_.rawName(children_[position]);
        if (text::isAscii(raw)) return raw;
        if (const auto found = repaired_.find(position); found != repaired_.end()) return found->second;
        if (text::isValidUtf8(raw)) return raw;
        return repaired_.emplace(position, text::repairedUtf8(raw)).first->second;
    }

    const NameTable& names_;
    std::span<const int32_t> children_;
    std::vector<uint32_t> keyed_; // positions with keys, ascending
    std::vector<uint32_t> slots_; // by position: its index in keyed_
    text::CollationKeys keys_;
    mutable std::unordered_map<uint32_t, std::string> repaired_;
};

std::vector<uint32_t> sortedByName(NameOrder& names, size_t count, bool ascending) {
    std::vector<uint32_t> positions(count);
    for (uint32_t i = 0; i < count; ++i) positions[i] = i;
    names.makeAllKeys();
    names.sort(positions, ascending);
    return positions;
}

// The runs of equal values in `positions`, already ordered by value, as [begin, end) pairs of at least two.
template <typename Value>
std::vector<std::pair<size_t, size_t>> tieRuns(const std::vector<uint32_t>& positions, const std::vector<Value>& values) {
    std::vector<std::pair<size_t, size_t>> runs;
    for (size_t start = 0; start < positions.size();) {
        size_t end = start + 1;
        while (end < positions.size() && !(values[positions[start]] < values[positions[end]]) &&
               !(values[positions[end]] < values[positions[start]]))
            ++end;
        if (end - start > 1) runs.emplace_back(start, end);
        start = end;
    }
    return runs;
}

// Orders `positions` by `values` (indexed by position) in the given direction, ties by input order.
template <typename Value>
void orderByValue(std::vector<uint32_t>& positions, const std::vector<Value>& values, bool ascending) {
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
}

void markRuns(const std::vector<uint32_t>& positions, const std::vector<std::pair<size_t, size_t>>& runs,
              std::vector<bool>& wanted) {
    for (const auto& [begin, end] : runs)
        for (size_t i = begin; i < end; ++i) wanted[positions[i]] = true;
}

void sortRunsByName(std::vector<uint32_t>& positions, const std::vector<std::pair<size_t, size_t>>& runs,
                    NameOrder& names) {
    for (const auto& [begin, end] : runs) names.sort(std::span(positions).subspan(begin, end - begin), true);
}

// Positions ordered by `values` (indexed by position) in the given direction, ties by name
// ascending, then by input order. Sorting by value and then each run of equal values by name gives
// the order of the combined comparison while making collation keys only for the ties.
template <typename Value>
void sortByValue(std::vector<uint32_t>& positions, const std::vector<Value>& values, bool ascending, NameOrder& names) {
    orderByValue(positions, values, ascending);
    const auto runs = tieRuns(positions, values);
    std::vector<bool> wanted(values.size(), false);
    markRuns(positions, runs, wanted);
    names.makeKeys(wanted);
    sortRunsByName(positions, runs, names);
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
        const auto added = knownBirthTime(tree.added(children[i]));
        if (!added) {
            unknown.push_back(i);
            continue;
        }
        values[i] = *added;
        known.push_back(i);
    }
    orderByValue(known, values, ascending);
    const auto runs = tieRuns(known, values);
    std::vector<bool> wanted(children.size(), false);
    markRuns(known, runs, wanted);
    for (uint32_t position : unknown) wanted[position] = true;
    names.makeKeys(wanted);
    sortRunsByName(known, runs, names);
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
