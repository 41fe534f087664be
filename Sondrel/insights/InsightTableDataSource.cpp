/*
 * Turns sections of rows into the flat run of headers and rows that a table shows, sorted within
 * each section. Short lists are sorted at once; longer ones go to the background executor and come
 * back through the GUI executor. Each request takes a new number, and a result is installed only
 * if its number is still the latest. The installed items and the sections they came from are
 * replaced together, so they always match.
 */
#include "Sondrel/insights/InsightTableDataSource.h"

#include <algorithm>
#include <numeric>

#include "Sondrel/model/base/DisplayText.h"
#include "Sondrel/model/base/ByteCountFormat.h"
#include "Sondrel/model/base/Executor.h"
#include "Tarnwick/support/UserHome.h"
#include "Tarnwick/text/CanonicalText.h"
#include "Tarnwick/text/CollationKeys.h"
#include "Tarnwick/text/LocalizedCompare.h"

namespace Sondrel {

namespace {

using Tarnwick::text::byteCompare;

// One section's rows in the order of a sort. Each text is collated once (the keys of a long list made
// on several threads), and rows are compared by their keys, never by collating again.
class SectionSorter {
public:
    SectionSorter(const std::vector<InsightRow>& rows, const InsightSort& sort, std::string_view home)
        : rows_(rows), sort_(sort),
          names_(rows.size(), [&rows](size_t index) { return std::string_view(rows[index].name()); }) {
        // Only a location sort needs the location texts and their keys; for the other columns both
        // stay empty.
        if (sort_.key != InsightSort::Key::location) return;
        // All texts are in place before the keys are made, since the keys are built from views
        // into these strings.
        locations_.reserve(rows.size());
        for (const InsightRow& row : rows) locations_.push_back(InsightTableDataSource::locationText(row, home));
        locationKeys_ = Tarnwick::text::CollationKeys(locations_.size(),
                                                      [this](size_t index) { return std::string_view(locations_[index]); });
    }

    void sortInto(std::vector<InsightTableItem>& items) const {
        // Sorting moves 32-bit row indices rather than the rows themselves, which are read in the
        // final order at the end.
        std::vector<uint32_t> order(rows_.size());
        std::iota(order.begin(), order.end(), 0u);
        switch (sort_.key) {
        case InsightSort::Key::name:
            names_.sort(order, sort_.ascending, [this](uint32_t a, uint32_t b) {
                return directed(namesThenPaths(a, b), sort_.ascending);
            });
            break;
        case InsightSort::Key::location:
            locationKeys_.sort(order, sort_.ascending, [this](uint32_t a, uint32_t b) {
                // Different locations can share a collation key; comparing their bytes keeps rows
                // of one location together before names decide.
                if (const auto texts = byteCompare(locations_[a], locations_[b]); texts != 0)
                    return directed(texts, sort_.ascending);
                return nameThenPath(a, b) < 0;
            });
            break;
        case InsightSort::Key::size: sortBySize(order); break;
        }
        for (uint32_t index : order) items.push_back(InsightTableItem::makeRow(rows_[index]));
    }

private:
    static bool directed(std::strong_ordering order, bool ascending) { return ascending ? order < 0 : order > 0; }

    // Sizes in the sort's direction; each run of equal sizes by name, then path, ascending.
    void sortBySize(std::vector<uint32_t>& order) const {
        const auto size = [this](uint32_t index) { return rows_[index].size.allocated; };
        std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
            if (size(a) != size(b)) return sort_.ascending ? size(a) < size(b) : size(a) > size(b);
            // Equal sizes fall back to the index, which gives a definite order; the pass below
            // then puts each such run in name order.
            return a < b;
        });
        // Walks the runs of equal size. Sizes 9, 5, 5, 2 give runs of one, two and one, and only
        // the middle run is sorted by name.
        for (size_t begin = 0; begin < order.size();) {
            size_t end = begin + 1;
            while (end < order.size() && size(order[end]) == size(order[begin])) ++end;
            if (end - begin > 1)
                names_.sort(std::span(order).subspan(begin, end - begin), true,
                            [this](uint32_t a, uint32_t b) { return namesThenPaths(a, b) < 0; });
            begin = end;
        }
    }

    // For rows whose names' keys are equal: the names' bytes, then the paths in canonical form.
    std::strong_ordering namesThenPaths(uint32_t a, uint32_t b) const {
        const InsightRow& rowA = rows_[a];
        const InsightRow& rowB = rows_[b];
        if (const auto names = byteCompare(rowA.name(), rowB.name()); names != 0) return names;
        if (rowA.path() == rowB.path()) return std::strong_ordering::equal;
        return byteCompare(Tarnwick::text::canonicalForm(rowA.path()), Tarnwick::text::canonicalForm(rowB.path()));
    }

    // The name-then-path order: the collation keys, the names' bytes where the collator sees no
    // difference, then the paths in canonical form.
    std::strong_ordering nameThenPath(uint32_t a, uint32_t b) const {
        if (const auto keys = byteCompare(names_[a], names_[b]); keys != 0) return keys;
        return namesThenPaths(a, b);
    }

    // A reference, not a copy: the rows must outlive the sorter.
    const std::vector<InsightRow>& rows_;
    InsightSort sort_;
    Tarnwick::text::CollationKeys names_;
    std::vector<std::string> locations_;
    Tarnwick::text::CollationKeys locationKeys_;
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

// Works from its arguments alone, which lets the background task call it without touching the data
// source. Sections keep their own order; the sort applies inside each one.
std::vector<InsightTableItem> InsightTableDataSource::makeItems(const std::vector<InsightTableSection>& sections,
                                                                const std::optional<InsightSort>& sort,
                                                                std::string_view home) {
    size_t total = 0;
    // A titled section takes one more item for its header.
    for (const InsightTableSection& section : sections) total += section.rowCount() + (section.title ? 1 : 0);
    std::vector<InsightTableItem> items;
    items.reserve(total);
    for (const InsightTableSection& section : sections) {
        if (section.title) items.push_back(InsightTableItem::makeHeader(*section.title));
        // A section without a row list still keeps the header added above.
        if (!section.rows) continue;
        if (sort && section.rows->size() > 1) {
            SectionSorter(*section.rows, *sort, home).sortInto(items);
            continue;
        }
        for (const InsightRow& row : *section.rows) items.push_back(InsightTableItem::makeRow(row));
    }
    return items;
}

// The sections are those the items were built from. While a background sort is on its way they can
// differ from the current ones.
void InsightTableDataSource::install(std::vector<InsightTableItem> items, std::vector<InsightTableSection> from) {
    items_ = std::move(items);
    itemSections_ = std::move(from);
}

// Rebuilds the items after the sections or the sort change. A background result is delivered
// through a weak pointer, so the object must be owned by a shared pointer; otherwise the result is
// dropped.
void InsightTableDataSource::resort(bool clearing) {
    // Raising the number makes every earlier request stale, including one whose sort is still
    // running.
    const int64_t number = ++request_;
    inFlight_.reset();
    const size_t count = rowCount();
    // A negative threshold counts as 0, which sends any list with rows to the background. An empty
    // list is always handled here.
    if (count <= size_t(std::max(backgroundThreshold_, 0))) {
        // An older background sort may have left this set, and its stale result will not clear it.
        isSorting_ = false;
        if (count > 0) ++sortsOnMain_;
        install(makeItems(sections, sort, home), sections);
        return;
    }
    isSorting_ = true;
    // Without clearing, the previous items stay on show until the new ones arrive.
    if (clearing) install({}, {});
    inFlight_ = number;
    running_.insert(number);
    // The task takes its own copies of the sections, the sort and the home path, so later changes
    // to the members do not reach it. The GUI executor is held by reference and must outlive the
    // task.
    background_.run([&gui = gui_, weak = weak_from_this(), number, sections = sections, sort = sort,
                     home = home]() mutable {
        auto items = makeItems(sections, sort, home);
        gui.run([weak = std::move(weak), number, items = std::move(items), sections = std::move(sections)]() mutable {
            const auto self = weak.lock();
            if (!self) return;
            // Comes before the number check, so that a stale task is also taken off the running
            // set.
            self->running_.erase(number);
            // If request 5 was made while 4 was sorting, the result of 4 finds 5 here and is
            // discarded, leaving the sorting flag set for 5.
            if (self->request_ != number) return;
            self->install(std::move(items), std::move(sections));
            self->isSorting_ = false;
            self->inFlight_.reset();
            // Called last, when items and flags are settled. A sort done at once returns without
            // this call.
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

// The folder the row lies in: "/a/b/" gives "/a", and "/a" gives "/". A path without a slash, like
// an empty one, gives an empty text.
std::string InsightTableDataSource::locationText(const InsightRow& row, std::string_view home) {
    std::string_view path = row.path();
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
    case InsightColumn::name: return displayText(row.name());
    case InsightColumn::location: return displayText(locationText(row, home));
    // The allocated size is also the one the size column sorts by, so the figures shown agree with
    // the order.
    case InsightColumn::size: return formatByteCount(row.size.allocated, useBinaryUnits);
    case InsightColumn::detail: return row.detail.value_or(QString());
    }
    return {};
}

} // namespace Sondrel
