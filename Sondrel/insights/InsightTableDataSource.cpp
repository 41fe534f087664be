#include "Sondrel/insights/InsightTableDataSource.h"

#include <algorithm>
#include <numeric>

#include "Sondrel/insights/DisplayText.h"
#include "Sondrel/model/ByteCountFormat.h"
#include "Sondrel/model/Executor.h"
#include "Tarnwick/support/UserHome.h"
#include "Tarnwick/text/CanonicalText.h"
#include "Tarnwick/text/LocalizedCompare.h"

namespace Sondrel {

namespace {

using Tarnwick::text::byteCompare;

// A text's collation key, as a span of one shared arena: a million names make one allocation, not a
// million.
struct KeySpan {
    uint32_t offset = 0;
    uint32_t length = 0;
};

struct SortEntry {
    const InsightRow* row;
    // The first eight bytes of the sort key, big-endian: most comparisons end here, without touching
    // the arena.
    uint64_t prefix = 0;
    KeySpan name;
    KeySpan location;
};

uint64_t prefixOf(std::string_view key) {
    uint64_t prefix = 0;
    for (size_t index = 0; index < 8; ++index)
        prefix = (prefix << 8) | (index < key.size() ? uint8_t(key[index]) : 0);
    return prefix;
}

class SectionSorter {
public:
    SectionSorter(const std::vector<InsightRow>& rows, const InsightSort& sort, std::string_view home)
        : sort_(sort) {
        collate(rows, 0, rows.size(), home);
    }

    void collate(const std::vector<InsightRow>& rows, size_t begin, size_t end, std::string_view home) {
        entries_.reserve(end - begin);
        if (sort_.key == InsightSort::Key::location) locations_.reserve(end - begin);
        for (size_t index = begin; index < end; ++index) {
            const InsightRow& row = rows[index];
            SortEntry entry{&row, 0, append(row.name), {}};
            entry.prefix = prefixOf(key(entry.name));
            if (sort_.key == InsightSort::Key::location) {
                locations_.push_back(InsightTableDataSource::locationText(row, home));
                entry.location = append(locations_.back());
                entry.prefix = prefixOf(key(entry.location));
            }
            entries_.push_back(entry);
        }
    }

    void sortInto(std::vector<InsightTableItem>& items) {
        if (sort_.key == InsightSort::Key::location) {
            // The location texts are indexed by position; sort positions so they stay reachable.
            std::vector<uint32_t> order(entries_.size());
            std::iota(order.begin(), order.end(), 0u);
            std::sort(order.begin(), order.end(), [this](uint32_t a, uint32_t b) { return locationBefore(a, b); });
            for (uint32_t index : order) items.push_back(InsightTableItem::makeRow(*entries_[index].row));
            return;
        }
        std::sort(entries_.begin(), entries_.end(), [this](const SortEntry& a, const SortEntry& b) {
            return before(a, b);
        });
        for (const SortEntry& entry : entries_) items.push_back(InsightTableItem::makeRow(*entry.row));
    }

private:
    KeySpan append(std::string_view text) {
        const size_t start = arena_.size();
        Tarnwick::text::appendCollationKey(text, arena_);
        return {uint32_t(start), uint32_t(arena_.size() - start)};
    }

    std::string_view key(KeySpan span) const { return std::string_view(arena_).substr(span.offset, span.length); }

    // The name-then-path order: the collation keys, the names' bytes where the collator sees no
    // difference, then the paths in canonical form.
    std::strong_ordering nameThenPath(const SortEntry& a, const SortEntry& b) const {
        if (sort_.key != InsightSort::Key::location && a.prefix != b.prefix) return a.prefix <=> b.prefix;
        if (const auto keys = byteCompare(key(a.name), key(b.name)); keys != 0) return keys;
        if (const auto names = byteCompare(a.row->name, b.row->name); names != 0) return names;
        if (a.row->path == b.row->path) return std::strong_ordering::equal;
        return byteCompare(Tarnwick::text::canonicalForm(a.row->path), Tarnwick::text::canonicalForm(b.row->path));
    }

    static bool directed(std::strong_ordering order, bool ascending) { return ascending ? order < 0 : order > 0; }

    bool before(const SortEntry& a, const SortEntry& b) const {
        if (sort_.key == InsightSort::Key::name) return directed(nameThenPath(a, b), sort_.ascending);
        const uint64_t left = a.row->size.allocated;
        const uint64_t right = b.row->size.allocated;
        if (left != right) return sort_.ascending ? left < right : left > right;
        return nameThenPath(a, b) < 0;
    }

    bool locationBefore(uint32_t ia, uint32_t ib) const {
        const SortEntry& a = entries_[ia];
        const SortEntry& b = entries_[ib];
        auto order = a.prefix <=> b.prefix;
        if (order == 0) order = byteCompare(key(a.location), key(b.location));
        if (order == 0) order = byteCompare(locations_[ia], locations_[ib]);
        if (order != 0) return directed(order, sort_.ascending);
        return nameThenPath(a, b) < 0;
    }

    InsightSort sort_;
    std::string arena_;
    std::vector<SortEntry> entries_;
    std::vector<std::string> locations_;
};

} // namespace

InsightTableDataSource::InsightTableDataSource(int backgroundThreshold, Executor& background, Executor& gui)
    : home(Tarnwick::UserHome::path()), backgroundThreshold_(backgroundThreshold), background_(background),
      gui_(gui) {}

size_t InsightTableDataSource::rowCount() const {
    size_t count = 0;
    for (const InsightTableSection& section : sections) count += section.rowCount();
    return count;
}

std::vector<InsightTableItem> InsightTableDataSource::makeItems(const std::vector<InsightTableSection>& sections,
                                                                const std::optional<InsightSort>& sort,
                                                                std::string_view home) {
    size_t total = 0;
    for (const InsightTableSection& section : sections) total += section.rowCount() + (section.title ? 1 : 0);
    std::vector<InsightTableItem> items;
    items.reserve(total);
    for (const InsightTableSection& section : sections) {
        if (section.title) items.push_back(InsightTableItem::makeHeader(*section.title));
        if (!section.rows) continue;
        if (sort && section.rows->size() > 1) {
            SectionSorter(*section.rows, *sort, home).sortInto(items);
            continue;
        }
        for (const InsightRow& row : *section.rows) items.push_back(InsightTableItem::makeRow(row));
    }
    return items;
}

void InsightTableDataSource::install(std::vector<InsightTableItem> items, std::vector<InsightTableSection> from) {
    items_ = std::move(items);
    itemSections_ = std::move(from);
}

void InsightTableDataSource::resort(bool clearing) {
    const int64_t number = ++request_;
    inFlight_.reset();
    const size_t count = rowCount();
    if (count <= size_t(std::max(backgroundThreshold_, 0))) {
        isSorting_ = false;
        if (count > 0) ++sortsOnMain_;
        install(makeItems(sections, sort, home), sections);
        return;
    }
    isSorting_ = true;
    if (clearing) install({}, {});
    inFlight_ = number;
    running_.insert(number);
    background_.run([&gui = gui_, weak = weak_from_this(), number, sections = sections, sort = sort,
                     home = home]() mutable {
        auto items = makeItems(sections, sort, home);
        gui.run([weak = std::move(weak), number, items = std::move(items), sections = std::move(sections)]() mutable {
            const auto self = weak.lock();
            if (!self) return;
            self->running_.erase(number);
            if (self->request_ != number) return;
            self->install(std::move(items), std::move(sections));
            self->isSorting_ = false;
            self->inFlight_.reset();
            if (self->onReady) self->onReady();
        });
    });
}

void InsightTableDataSource::toggleSort(InsightSort::Key key) {
    if (!sort || sort->key != key)
        sort = InsightSort{key, key != InsightSort::Key::size};
    else
        sort->ascending = !sort->ascending;
    resort(false);
}

std::string InsightTableDataSource::locationText(const InsightRow& row, std::string_view home) {
    std::string_view path = row.path;
    if (path.empty()) return {};
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    const size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) return {};
    const std::string_view parent = slash == 0 ? std::string_view("/") : path.substr(0, slash);
    // With no home known nothing is shortened: an empty home would otherwise match every path.
    return home.empty() ? std::string(parent) : Tarnwick::UserHome::abbreviate(parent, home);
}

QString InsightTableDataSource::cellText(InsightColumn column, const InsightRow& row, bool useBinaryUnits,
                                        std::string_view home) {
    switch (column) {
    case InsightColumn::name: return displayText(row.name);
    case InsightColumn::location: return displayText(locationText(row, home));
    case InsightColumn::size: return formatByteCount(row.size.allocated, useBinaryUnits);
    case InsightColumn::detail: return row.detail.value_or(QString());
    }
    return {};
}

} // namespace Sondrel
